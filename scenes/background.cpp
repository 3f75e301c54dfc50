// The background under everything: the shimmering tile field of the scenes, black before the first one.
#include <cmath>

#include "render/render.h"
#include "scenes/scenes.h"

int32_t background_variant;

static TEXTURE_RECORD background_plain_texture;
static TEXTURE_RECORD background_tile_texture;

static constexpr int BACKGROUND_ROWS = 12;
static constexpr int BACKGROUND_COLUMNS = 20;
static constexpr float BACKGROUND_TILE = 96.0f;
// Until this many update passes the lighter rows sit one row up, then they settle on their own rows.
static constexpr int32_t BACKGROUND_ROW_SHIFT_UPDATES = 65;

void BackgroundInit() {
    BackgroundSelect(BACKGROUND_VARIANT_BLACK);
    background_plain_texture = texture_records[TEXTURE_ID_GRAY];
    background_tile_texture = texture_records[TEXTURE_ID_BLOCK_GENERAL];
}

void BackgroundSelect(int32_t variant) {
    background_variant = variant;
    ObjectUpdateCountReset();
}

void BackgroundDraw() {
    if (background_variant != BACKGROUND_VARIANT_FIELD) {
        const COLOR4 black = {0.0f, 0.0f, 0.0f, 1.0f};
        SpriteDraw(0.0f, 0.0f, 1920.0f, 1080.0f, 0.0f, black, background_plain_texture.slot, FLOAT2{0.0f, 0.0f},
                   FLOAT2{1.0f, 1.0f});
        return;
    }
    // The shimmer runs on update passes, so it stands still while the world is frozen or paused.
    const double phase = static_cast<double>(static_cast<float>(object_update_count) / 25.0f);
    const int32_t rowShift = object_update_count < BACKGROUND_ROW_SHIFT_UPDATES ? 1 : 0;
    // One cell of the 6 x 6 block atlas.
    const FLOAT2 uvOffset = {1.0f / 6.0f, 0.0f};
    const FLOAT2 uvScale = {1.0f / 6.0f, 1.0f / 6.0f};
    for (int i = 0; i < BACKGROUND_ROWS; i++) {
        for (int j = 0; j < BACKGROUND_COLUMNS; j++) {
            const double v = (std::sin(std::cos(static_cast<double>(i + j)) + phase) + 0.25) * 0.2;
            float r = static_cast<float>(v + 0.4);
            float b = static_cast<float>(v + 0.2);
            if (j % 4 == 0 || (i + rowShift) % 3 == 0) {
                r += 0.4f;
                b += 0.4f;
            }
            const COLOR4 color = {r, r, b, 1.0f};
            SpriteDraw(BACKGROUND_TILE * static_cast<float>(j) - 912.0f, BACKGROUND_TILE * static_cast<float>(i) - 480.0f,
                       BACKGROUND_TILE, BACKGROUND_TILE, 0.0f, color, background_tile_texture.slot, uvOffset, uvScale);
        }
    }
}
