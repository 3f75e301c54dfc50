// Scenes and presentation: camera, game scene flow, background, overlays and HUD, result, title.
#pragma once

#include <cstdint>

#include "app/app.h"

struct CAMERA {
    float x, y;
    float rotation;
    float scaleX, scaleY;
    float zoom;
    float shakeMagnitude;
    int32_t shakeCounter;
    int32_t shakeDuration;
    int32_t flashRemaining;
    int32_t flashDuration;
    COLOR4 flashColor;
    bool focusOn;
    int32_t focusObject;
    int32_t focusSerial;
    float focusX, focusY;
    float focusValue;
    float focusSpeed;
    float focusZoom;
    EASING_FUNC focusEasing;
};

extern CAMERA camera;

// Game scene flow state.
extern int32_t score;
extern int32_t score_gain;
extern int32_t bgm_sound;
extern bool game_paused;

// Game initialisation pieces, in the order it runs them.
void GameSceneFlowReset();  // game_paused, score_gain, score
void HudInit();             // cleared, label texture assigned
void OverlayInit();         // pause caption and help panel textures
void BackgroundInit();      // variant 0, its textures
void BackgroundSelect(int32_t variant);  // also restarts object_update_count, the background's clock

// Camera and screen effects.
void CameraReset();
void CameraUpdate();
void CameraShake(float magnitude, int32_t frames);
void ScreenFlash(COLOR4 color);
void CameraFocusStart(int32_t index, float speed, float zoom, EASING_FUNC easing);
void CameraFocusStop(float speed);
void FlashOverlayDraw();

// Scene updates, in frame order.
void GameSceneUpdate();
void TitleEnter();
void TitleUpdate();
void ResultEnter();
void ResultUpdate();
void HudUpdate();

// Drawing, in frame order.
void BackgroundDraw();
void OverlayDraw();
void PauseOverlayDraw();
void TitleDraw();
void ResultDraw();
void HudDraw();
void HudReset();

// The high-score file, best first.
constexpr int HIGHSCORE_COUNT = 5;
extern int32_t highscores[HIGHSCORE_COUNT];
void HighscoreLoad();
void HighscoreSave();
