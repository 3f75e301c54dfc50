// Cost of a frame drawn through WebGL 2 in the browser: the full well over its background, and a late
// game drawn whole, the scenes draw_bench builds on Linux, so that bench/web_bench.py can set one
// against the other. Each timed frame ends with glFinish, so the software renderer's work is counted.
// Results go to the page as its title "velmora bench NAME MS NAME MS ..." (milliseconds per frame).
#include <GLES3/gl3.h>
#include <emscripten.h>

#include <cstdio>

#include "app/app.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "render/render.h"
#include "scenes/scenes.h"

// The page's title carries the figures (or why there are none) to whoever drives the page.
EM_JS(void, BenchTitleSet, (const char* text), { document.title = UTF8ToString(text); });

namespace {

// The shipped well filled to the brim: 110 blocks of every colour, as draw_bench fills it.
void FullWellBuild() {
    GameWorldBuild();
    GameMapPlace();
    for (int32_t row = 0; row < 11; ++row) {
        for (int32_t column = 0; column < WELL_COLUMNS; ++column) {
            const int32_t type = GAME_OBJECT_TYPE_BLOCK_RED + (row * 3 + column) % BLOCK_KIND_COUNT;
            GAME_OBJECT prepared = game_object_templates[type];
            prepared.pos = {WellColumnX(column), 436.0f - 88.0f * row, 0.0f};
            GAME_OBJECT* block = GameObjectSpawn(prepared);
            if (block) block->visual.outlineColor = BlockOutlineColor(block->visual.visualId, row * 10 + column);
        }
    }
    CameraReset();
    CameraPlace(0.0f, 32.0f, 1.05f);
}

void FullWellDraw() {
    FrameDraw(FRAME_LAYER_BACKGROUND | FRAME_LAYER_WORLD);
    RenderPresent();
}

// A game late in its run, as draw_bench's: the game scene entered and run a little, the well filled
// and effects about it, drawn with every layer.
void LateGameBuild() {
    GameWorldBuild();
    HudInit();
    OverlayInit();
    CameraReset();
    SceneEnterGame();
    for (int32_t pass = 0; pass < 30; ++pass) ObjectUpdatePass();
    for (int32_t row = 0; row < 11; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            const int32_t type = GAME_OBJECT_TYPE_BLOCK_RED + (row * 3 + column) % 8;
            GAME_OBJECT prepared = game_object_templates[type];
            prepared.pos = {-432.0f + 96.0f * column, 436.0f - 88.0f * row, 0.0f};
            GAME_OBJECT* block = GameObjectSpawn(prepared);
            if (block) block->visual.outlineColor = BlockOutlineColor(block->visual.visualId, row * 10 + column);
        }
    }
    const int32_t kinds[] = {EFFECT_KIND_FLASH, EFFECT_KIND_RING, EFFECT_KIND_TWINKLE, EFFECT_KIND_SPARK};
    for (int32_t i = 0; i < 24; ++i) {
        const FLOAT3 at = {-400.0f + 35.0f * i, 300.0f - 25.0f * (i % 9), 0.0f};
        EffectSpawnAt(kinds[i % 4], at, FLOAT2{1, 1}, 15.0f * i, 1000000);
    }
    ObjectUpdatePass();
}

void LateGameDraw() {
    FrameDraw();
    RenderPresent();
}

// Milliseconds per frame: the first frames left out (programs, masks, and the software renderer's
// code for each new drawing state, made on first use), then frames until a second has passed and at
// least 5 were drawn.
double FrameMilliseconds(void (*draw)()) {
    for (int32_t warm = 0; warm < 3; ++warm) {
        draw();
        glFinish();
    }
    const double start = emscripten_get_now();
    int32_t frames = 0;
    double now = start;
    while (frames < 5 || now - start < 1000.0) {
        draw();
        glFinish();
        frames += 1;
        now = emscripten_get_now();
    }
    return (now - start) / frames;
}

}  // namespace

int main() {
    char message[2 * FILES_PATH_MAX + 128];
    if (!FilesLocate(message, sizeof message) || !PlatformInit(app_platform_callbacks) || !PlatformWindowsCreate()) {
        BenchTitleSet("velmora bench failed: no rom or no canvas");
        return 1;
    }
    RenderDeviceInit();
    RenderPipelineInit();
    if (!RenderDeviceActive()) {
        BenchTitleSet("velmora bench failed: no WebGL 2");
        return 1;
    }
    TextureTableInit();
    SpriteQuadInit();
    GameWorldBuild();
    BackgroundInit();
    BackgroundSelect(4);

    FullWellBuild();
    const double full_well = FrameMilliseconds(FullWellDraw);
    LateGameBuild();
    const double late_game = FrameMilliseconds(LateGameDraw);
    GameTearDown();

    char title[160];
    std::snprintf(title, sizeof title, "velmora bench full_well %.3f late_game %.3f", full_well, late_game);
    BenchTitleSet(title);
    return 0;
}
