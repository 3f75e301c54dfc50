// The frame driver: one FrameTick is one logic frame and one drawn frame; scenes change at fade midpoints.
#include "app/app.h"
#include "editor/editor.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "render/render.h"
#include "scenes/scenes.h"

SCENE_ID current_scene = SCENE_ID_NONE;
uint32_t frame_counter;
int32_t object_update_count;
int32_t object_update_delay;
SCENE_ID pending_scene = SCENE_ID_NONE;
int32_t pending_scene_updates;

void ObjectUpdateDelaySet(int32_t frames) { object_update_delay = frames; }

void PendingSceneSet(SCENE_ID scene, int32_t updates) {
    pending_scene = scene;
    pending_scene_updates = updates;
}

void ObjectUpdateCountReset() { object_update_count = 0; }

// Freezes skip whole frames; an end-of-run hand-over lets its passes run out, then asks for the fade
// and leaves the objects stopped under it until the next scene's entry.
void ObjectUpdateGate() {
    if (object_update_delay == -1) return;
    if (object_update_delay > 0) {
        object_update_delay -= 1;
        return;
    }
    if (pending_scene == SCENE_ID_NONE || pending_scene_updates > 0) {
        if (pending_scene_updates > 0) pending_scene_updates -= 1;
        ObjectUpdatePass();
        object_update_count += 1;
        return;
    }
    SceneChangeRequest(pending_scene);
    object_update_delay = -1;
    pending_scene = SCENE_ID_NONE;
}

// Leaving the game also drops a hand-over still pending, so quitting during the game-over countdown
// returns cleanly to the title instead of arming the result scene there.
static void GameSceneLeave() {
    GameTearDown();
    pending_scene = SCENE_ID_NONE;
    pending_scene_updates = 0;
}

// What each scene does around the frames; the game scene draws nothing of its own, its world is the
// cells and objects drawn before it.
struct SCENE_ENTRY {
    FADE_CALLBACK fadeMidpoint;  // the scene-entry callback a change to this scene fades through
    void (*enter)();
    void (*leave)();
    void (*update)();
    void (*draw)();
};

// Indexed by SCENE_ID.
static const SCENE_ENTRY scene_table[] = {
    {.fadeMidpoint = SceneEnterTitle, .enter = TitleEnter, .leave = nullptr, .update = TitleUpdate,
     .draw = TitleDraw},
    {.fadeMidpoint = SceneEnterGame, .enter = GameSetUp, .leave = GameSceneLeave, .update = GameSceneUpdate,
     .draw = nullptr},
    {.fadeMidpoint = SceneEnterResult, .enter = ResultEnter, .leave = nullptr, .update = ResultUpdate,
     .draw = ResultDraw},
    {.fadeMidpoint = SceneEnterEditor, .enter = EditorEnter, .leave = EditorLeave, .update = EditorUpdate,
     .draw = EditorDraw},
};

constexpr int32_t SCENE_COUNT = static_cast<int32_t>(sizeof scene_table / sizeof scene_table[0]);
static_assert(SCENE_COUNT == SCENE_ID_EDITOR + 1, "one entry per scene");

static const SCENE_ENTRY* SceneEntry(int32_t scene) {
    return scene >= 0 && scene < SCENE_COUNT ? &scene_table[scene] : nullptr;
}

bool SceneChangeRequest(int32_t scene) {
    const SCENE_ENTRY* entry = SceneEntry(scene);
    if (!entry) return false;
    return ScreenFadeRequest(entry->fadeMidpoint, EaseInOutSine, 0);
}

// Every entry runs the leave routine of the scene being left, then the new scene's own entry.
static void SceneEnter(SCENE_ID scene) {
    const SCENE_ENTRY* left = SceneEntry(current_scene);
    if (left && left->leave) left->leave();
    current_scene = scene;
    TraceWrite("scene %d", static_cast<int>(scene));
    scene_table[scene].enter();
}

void SceneEnterTitle() { SceneEnter(SCENE_ID_TITLE); }

void SceneEnterGame() { SceneEnter(SCENE_ID_GAME); }

void SceneEnterResult() { SceneEnter(SCENE_ID_RESULT); }

void SceneEnterEditor() { SceneEnter(SCENE_ID_EDITOR); }

static void SceneUpdate() {
    const SCENE_ENTRY* entry = SceneEntry(current_scene);
    if (entry && entry->update) entry->update();
}

static void SceneDraw() {
    const SCENE_ENTRY* entry = SceneEntry(current_scene);
    if (entry && entry->draw) entry->draw();
}

void FrameTick() {
    InputUpdate();
    ScreenFadeAdvance();
    // Read again after the fade: its midpoint may have entered a scene.
    if (!game_paused) {
        CameraUpdate();
        ObjectUpdateGate();
    }
    SceneUpdate();
    HudUpdate();
    SoundRequestFlush();
    frame_counter += 1;

    FrameDraw();
    RenderPresent();
}

void FrameDraw(uint32_t layers) {
    CameraViewApply();
    RenderClear();
    if (layers & FRAME_LAYER_BACKGROUND) BackgroundDraw();
    if (layers & FRAME_LAYER_WORLD) {
        for (const MAP_CELL& cell : map_cells) {
            if (cell.state == 1) MapCellDraw(cell);
        }
        ObjectDrawPass();
    }
    if (layers & FRAME_LAYER_OVERLAY) OverlayDraw();
    if (layers & FRAME_LAYER_SCENE) SceneDraw();
    if (layers & FRAME_LAYER_HUD) HudDraw();
    if (layers & FRAME_LAYER_FADE) ScreenFadeDraw();
}
