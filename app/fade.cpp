// The one full-screen fade through which every scene change passes.
#include "app/app.h"
#include "render/render.h"
#include "scenes/scenes.h"

// Runs a fade as a progress value that climbs to 1, calls the midpoint callback, then falls back
// to 0. ScreenFadeRequest arms a free entry, ScreenFadeAdvance steps it once a frame and
// ScreenFadeDraw turns progress into the rectangle's opacity. ScreenFadesReset must run first,
// because a request does not set the rectangle.
SCREEN_FADE screen_fades[SCREEN_FADE_COUNT];

void ScreenFadesReset() {
    for (SCREEN_FADE& fade : screen_fades) {
        fade = SCREEN_FADE{};
        fade.x = 0.0f;
        fade.y = 0.0f;
        fade.width = static_cast<float>(LOGICAL_SCREEN_WIDTH);
        fade.height = static_cast<float>(LOGICAL_SCREEN_HEIGHT);
        fade.progress = 0.0f;
        fade.state = SCREEN_FADE_STATE_IDLE;
        fade.active = false;
    }
}

// Returns false, changing nothing, while the single entry is busy. That includes requests made
// from inside a midpoint callback.
bool ScreenFadeRequest(FADE_CALLBACK onMidpoint, EASING_FUNC easing, int32_t frames) {
    for (SCREEN_FADE& fade : screen_fades) {
        if (fade.active) continue;
        fade.onMidpoint = onMidpoint;
        fade.easing = easing;
        fade.state = SCREEN_FADE_STATE_OUT;
        fade.progress = 0.0f;
        fade.active = true;
        fade.speed = 0.1f;
        fade.color = COLOR4{0.0f, 0.0f, 0.0f, 0.0f};
        // The speed applies to each half: 20 frames give 0.05 a tick, so about 20 ticks out and 20
        // back. Zero or less keeps 0.1, about ten each way.
        if (frames > 0) fade.speed = 1.0f / static_cast<float>(frames);
        return true;
    }
    return false;
}

bool ScreenFadeIsActive() {
    for (const SCREEN_FADE& fade : screen_fades) {
        if (fade.active) return true;
    }
    return false;
}

// A paused game holds the fade where it is; the midpoint may enter a scene that lifts or sets the pause.
void ScreenFadeAdvance() {
    for (SCREEN_FADE& fade : screen_fades) {
        if (game_paused || !fade.active) continue;
        if (fade.state == SCREEN_FADE_STATE_OUT) {
            fade.progress += fade.speed;
            if (fade.progress >= 1.0f) {
                fade.state = SCREEN_FADE_STATE_IN;
                fade.progress = 1.0f;
                if (fade.onMidpoint) fade.onMidpoint();
            }
        } else if (fade.state == SCREEN_FADE_STATE_IN) {
            fade.progress -= fade.speed;
            if (fade.progress <= 0.0f) {
                fade.state = SCREEN_FADE_STATE_IDLE;
                fade.progress = 0.0f;
                fade.active = false;
            }
        }
    }
}

void ScreenFadeDraw() {
    for (SCREEN_FADE& fade : screen_fades) {
        if (!fade.active) continue;
        // Easing shapes only the opacity; progress itself stays linear, so the way back retraces
        // the same curve.
        fade.color.a = fade.easing ? fade.easing(fade.progress) : fade.progress;
        SpriteDrawRect(fade.x, fade.y, fade.width, fade.height, fade.color);
    }
}
