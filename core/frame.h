// Frame services every subsystem uses: the frame counters, scene ids, the one screen fade and scene
// change, the update gate, the sound request queue and the easing curves (kept by app/).
#pragma once

#include <cstdint>

#include "core/types.h"

enum SCENE_ID : int32_t {
    SCENE_ID_NONE = -1,
    SCENE_ID_TITLE = 0,
    SCENE_ID_GAME = 1,
    SCENE_ID_RESULT = 2,
    SCENE_ID_EDITOR = 3,
};

typedef void (*FADE_CALLBACK)();
typedef float (*EASING_FUNC)(float);

// Run-wide flow state owned by the frame driver.
extern SCENE_ID current_scene;
extern uint32_t frame_counter;
extern int32_t object_update_count;
extern int32_t object_update_delay;
extern SCENE_ID pending_scene;
extern int32_t pending_scene_updates;

bool ScreenFadeRequest(FADE_CALLBACK onMidpoint, EASING_FUNC easing, int32_t frames);
bool ScreenFadeIsActive();
bool SceneChangeRequest(int32_t scene);
void SceneEnterTitle();
void SceneEnterGame();
void SceneEnterResult();
void SceneEnterEditor();

// The update gate, written by gameplay and scene code only through these.
void ObjectUpdateDelaySet(int32_t frames);  // -1 stops updates, n > 0 freezes n frames, 0 runs
void PendingSceneSet(SCENE_ID scene, int32_t updates);
void ObjectUpdateCountReset();

void SoundRequest(int32_t soundId, float volume);

// The seed of a game that starts: --seed, else the seed the replay recorded for it, else calendar
// time plus processor clock. Written to the --record file, so a recording deals the same blocks.
uint32_t GameSeedChoose();

float EaseInSine(float t);
float EaseInOutSine(float t);
float EaseOutBack(float t);
float EaseOutElastic(float t);
float EaseOutBounce(float t);
