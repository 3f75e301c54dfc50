// The full-screen overlays over the world: the colour flash, the pause veil and caption, the help panel.
#include <cmath>

#include "input/input.h"
#include "render/render.h"
#include "scenes/scenes.h"

static TEXTURE_RECORD pause_caption_texture;
static TEXTURE_RECORD help_keyboard_texture;
static TEXTURE_RECORD help_mouse_texture;

void OverlayInit() {
    pause_caption_texture = texture_records[TEXTURE_ID_PAUSE_TEXT];
    help_keyboard_texture = texture_records[TEXTURE_ID_GAME_HELP];
    help_mouse_texture = texture_records[TEXTURE_ID_GAME_HELP_2];
}

static void OverlayQuad(float x, float y, float w, float h, const COLOR4& color, int32_t slot) {
    SPRITE_MATRIX world = SpriteMatrixIdentity();
    SpriteMatrixApply(world, x, y, 0.0f, w, h);
    SpriteDrawMatrix(world, color, slot, FLOAT2{0.0f, 0.0f}, FLOAT2{1.0f, 1.0f}, SPRITE_DRAW_MODE_NORMAL);
}

void PauseOverlayDraw() {
    if (!game_paused) return;
    // The strongly negative colour saturates to black: a half-transparent dark veil over the screen.
    OverlayQuad(SCREEN_VEIL_RECT.x, SCREEN_VEIL_RECT.y, SCREEN_VEIL_RECT.width, SCREEN_VEIL_RECT.height,
                COLOR4{-10.0f, -10.0f, -10.0f, 0.5f}, 0);
    const float bob = 20.0f * std::sin(static_cast<float>(frame_counter) / 60.0f);
    OverlayQuad(768.0f, 432.0f + bob, 400.0f, 400.0f, COLOR4{1.0f, 1.0f, 1.0f, 1.0f}, pause_caption_texture.slot);
}

void OverlayDraw() {
    FlashOverlayDraw();
    if (game_paused) {
        PauseOverlayDraw();
    } else if (current_scene == SCENE_ID_GAME) {
        const int32_t slot = input_mode ? help_mouse_texture.slot : help_keyboard_texture.slot;
        OverlayQuad(768.0f, 486.0f, 360.0f, 360.0f, COLOR4{1.0f, 1.0f, 1.0f, 0.75f}, slot);
    }
}
