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

bool SceneChangeRequest(int32_t scene) {
    switch (scene) {
    case SCENE_ID_TITLE: return ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0);
    case SCENE_ID_GAME: return ScreenFadeRequest(SceneEnterGame, EaseInOutSine, 0);
    case SCENE_ID_RESULT: return ScreenFadeRequest(SceneEnterResult, EaseInOutSine, 0);
    case SCENE_ID_EDITOR: return ScreenFadeRequest(SceneEnterEditor, EaseInOutSine, 0);
    default: return false;
    }
}

// Leaving the game also drops a hand-over still pending, so quitting during the game-over countdown
// returns cleanly to the title instead of arming the result scene there.
static void SceneLeave() {
    if (current_scene == SCENE_ID_GAME) {
        GameTearDown();
        pending_scene = SCENE_ID_NONE;
        pending_scene_updates = 0;
    } else if (current_scene == SCENE_ID_EDITOR) {
        EditorLeave();
    }
}

static void SceneSet(SCENE_ID scene) {
    current_scene = scene;
    TraceWrite("scene %d", static_cast<int>(scene));
}

void SceneEnterTitle() {
    SceneLeave();
    SceneSet(SCENE_ID_TITLE);
    TitleEnter();
}

void SceneEnterGame() {
    SceneLeave();
    SceneSet(SCENE_ID_GAME);
    GameSetUp();
}

void SceneEnterResult() {
    SceneLeave();
    SceneSet(SCENE_ID_RESULT);
    ResultEnter();
}

void SceneEnterEditor() {
    SceneLeave();
    SceneSet(SCENE_ID_EDITOR);
    EditorEnter();
}

static void SceneUpdate() {
    switch (current_scene) {
    case SCENE_ID_TITLE: TitleUpdate(); break;
    case SCENE_ID_GAME: GameSceneUpdate(); break;
    case SCENE_ID_RESULT: ResultUpdate(); break;
    case SCENE_ID_EDITOR: EditorUpdate(); break;
    default: break;
    }
}

// The game scene draws nothing of its own: its world is the cells and objects drawn before it.
static void SceneDraw() {
    switch (current_scene) {
    case SCENE_ID_TITLE: TitleDraw(); break;
    case SCENE_ID_RESULT: ResultDraw(); break;
    case SCENE_ID_EDITOR: EditorDraw(); break;
    default: break;
    }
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

    CameraViewApply();
    RenderClear();
    BackgroundDraw();
    for (const MAP_CELL& cell : map_cells) {
        if (cell.state == 1) MapCellDraw(cell);
    }
    ObjectDrawPass();
    OverlayDraw();
    SceneDraw();
    HudDraw();
    ScreenFadeDraw();
    RenderPresent();
}
