// Start-up, game initialisation and shut-down, in the orders the subsystems depend on.
#include <cstdio>

#include "app/app.h"
#include "audio/audio.h"
#include "editor/editor.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "render/render.h"
#include "scenes/scenes.h"

// rom/ is found before any window opens, so a game without its data says so once, with the folders
// it looked in, instead of a message box for every file.
bool StartUpFilesFind() {
    char message[2 * FILES_PATH_MAX + 128];
    if (FilesLocate(message, sizeof message)) return true;
    fprintf(stderr, "velmora: %s\n", message);
    return false;
}

// A failing piece reports itself with its own message box and falls back; start-up goes on.
void StartUp() {
    // A map save that a kill cut short is finished before anything else looks at data/.
    if (MapSourceTreePresent()) MapSourceRecover("data");
    RenderDeviceInit();
    RenderPipelineInit();
    AudioInit();
    SoundTableInit();
    TextureTableInit();
    VolumeIndicatorLoad();
    HudNoticeLoad();
    SpriteQuadInit();
    GameInitialise();
}

void GameWorldBuild() {
    DamageRateTableBuild();
    for (GAME_OBJECT& object : game_objects) GameObjectReset(object);
    ObjectVisualsBuild();
    GameObjectTemplatesBuild();
    for (MAP_CELL& cell : map_cells) MapCellReset(cell);
    MapCellPresetsBuild();
    // The pool and the cells were reset wholesale; the broad phase forgets what it had registered.
    BroadPhaseSync();
}

void GameInitialise() {
    object_update_delay = 0;
    pending_scene = SCENE_ID_NONE;
    pending_scene_updates = 0;
    GameSceneFlowReset();
    SoundRequestsClear();
    HudInit();
    CameraReset();
    OverlayInit();
    GameWorldBuild();
    BackgroundInit();
    ScreenFadesReset();
    current_scene = SCENE_ID_NONE;
    ScreenFadeRequest(run_options.editor ? SceneEnterEditor : SceneEnterTitle, EaseInOutSine, 0);
    InputModeSet(true);
}

void ShutDown() {
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; i++) {
        if (game_objects[i].active) GameObjectDestroy(i);
    }
    if (current_scene == SCENE_ID_GAME) {
        GameTearDown();
    } else if (current_scene == SCENE_ID_EDITOR) {
        EditorLeave();
    }
    SpriteQuadRelease();
    TextureTableRelease();
    AudioShutdown();
    RenderShutdown();
}
