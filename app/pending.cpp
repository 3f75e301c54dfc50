// Placeholder definitions of every cross-subsystem function and global while the subsystems are being
// brought up in parallel. Each is weak: the subsystem's own definition replaces it at link time.
// This file goes away once every subsystem defines its part.
#include <cstdarg>

#include "app/app.h"
#include "audio/audio.h"
#include "editor/editor.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "render/render.h"
#include "scenes/scenes.h"

// Lets the program link while subsystems are incomplete, by giving each symbol a definition that
// yields to an ordinary one of the same name. The functions do no work: they return a fixed answer
// or, for the easings, their argument. The variables are mostly zero-filled, with explicit values
// where zero would mean something else. Signatures must match the headers exactly, since a
// differing parameter list defines a separate overload and leaves the declared function undefined.
#define PENDING __attribute__((weak))

// Frame driver.
PENDING SCENE_ID current_scene = SCENE_ID_NONE;
PENDING uint32_t frame_counter;
PENDING int32_t object_update_count;
// Zero lets ObjectUpdateGate go straight to its pass; a positive value would count down first and
// -1 would hold the objects stopped.
PENDING int32_t object_update_delay;
PENDING SCENE_ID pending_scene = SCENE_ID_NONE;
PENDING int32_t pending_scene_updates;
// Zero-filled means inactive and SCREEN_FADE_STATE_IDLE, so there is no fade to advance or draw.
PENDING SCREEN_FADE screen_fades[SCREEN_FADE_COUNT];
PENDING SOUND_REQUEST sound_requests[SOUND_REQUEST_COUNT];
// False is the answer a busy fade gives too: the request was not taken and the callback will not
// run.
PENDING bool ScreenFadeRequest(FADE_CALLBACK, EASING_FUNC, int32_t) { return false; }
PENDING bool ScreenFadeIsActive() { return false; }
PENDING bool SceneChangeRequest(int32_t) { return false; }
// The scene entries must exist even when empty, because the frame driver's scene table stores
// their addresses as midpoint callbacks.
PENDING void SceneEnterTitle() {}
PENDING void SceneEnterGame() {}
PENDING void SceneEnterResult() {}
PENDING void SceneEnterEditor() {}
PENDING void SoundRequest(int32_t, float) {}
PENDING void ObjectUpdateDelaySet(int32_t) {}
PENDING void PendingSceneSet(SCENE_ID, int32_t) {}
PENDING void ObjectUpdateCountReset() {}
PENDING float EaseInSine(float t) { return t; }
PENDING float EaseInOutSine(float t) { return t; }
PENDING float EaseOutBack(float t) { return t; }
PENDING float EaseOutElastic(float t) { return t; }
PENDING float EaseOutBounce(float t) { return t; }

// Platform.
PENDING RUN_OPTIONS run_options;
// Drops the line without reading the variable arguments, though callers still evaluate them.
PENDING void TraceWrite(const char*, ...) {}
PENDING void* PlatformWindowHandle(PLATFORM_WINDOW) { return nullptr; }
PENDING void PlatformShowWindow(PLATFORM_WINDOW, bool) {}
PENDING bool PlatformWindowIsForeground(PLATFORM_WINDOW) { return true; }
// Answers at once without showing anything. The choice depends on the buttons alone, so a question
// that defaults to Cancel is declined rather than confirmed.
PENDING PLATFORM_MSGBOX_ANSWER PlatformMessageBox(const char*, const char*, PLATFORM_MSGBOX_BUTTONS buttons) {
    if (buttons == PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL) return PLATFORM_MSGBOX_ANSWER_CANCEL;
    // WindowsCreate in the main loop takes Retry as a reason to attempt the windows again.
    if (buttons == PLATFORM_MSGBOX_RETRYCANCEL) return PLATFORM_MSGBOX_ANSWER_RETRY;
    return PLATFORM_MSGBOX_ANSWER_OK;
}

// Input.
PENDING uint32_t key_live[8];
PENDING MOUSE_STATE mouse_live;
PENDING MOUSE_STATE mouse_snapshot;
PENDING int32_t mouse_left, mouse_middle, mouse_right;
PENDING int32_t key_counters[INPUT_KEY_COUNT];
PENDING PAD_STATE pad_state;
PENDING int32_t pad_counters[INPUT_PAD_COUNT];
// True selects mouse play, one of the conditions under which PointerVisibilityUpdate hides the
// system pointer in the game scene.
PENDING bool input_mode = true;
PENDING void InputClear() {}
PENDING void InputUpdate() {}
PENDING void KeyboardProcessMessage(uint32_t, uint64_t, int64_t) {}
PENDING void MouseProcessMessage(uint32_t, uint64_t, int64_t) {}
PENDING int16_t InputAsyncKeyState(int) { return 0; }

// Rendering.
PENDING void RenderRecordStart() {}
PENDING void RenderRecordStop() {}
// A count of zero agrees with the null from RenderRecorded: a loop bounded by it never asks for an
// entry.
PENDING int32_t RenderRecordedCount() { return 0; }
PENDING const RECORDED_SPRITE* RenderRecorded(int32_t) { return nullptr; }
PENDING TEXTURE_RECORD texture_records[TEXTURE_ID_MAX];
PENDING TEXTURE_RECORD number_texture;
// The two render initialisers report success although nothing was set up, so start-up is not
// stopped by a renderer still to come.
PENDING bool RenderDeviceInit() { return true; }
PENDING bool RenderPipelineInit() { return true; }
// Every path yields the same id 0, so textures cannot be told apart by id here.
PENDING int32_t TextureLoad(const char*) { return 0; }
PENDING void TextureTableInit() {}
PENDING void SpriteQuadInit() {}
PENDING void RenderClear() {}
PENDING void SpriteMatrixApply(SPRITE_MATRIX&, float, float, float, float, float) {}
PENDING void SpriteDrawMatrix(const SPRITE_MATRIX&, const COLOR4&, int32_t, FLOAT2, FLOAT2, int32_t) {}
PENDING void SpriteDraw(float, float, float, float, float, const COLOR4&, int32_t, FLOAT2, FLOAT2) {}
PENDING void SpriteDrawRect(float, float, float, float, const COLOR4&) {}
PENDING void SpriteDrawNumber(int32_t, FLOAT2, FLOAT2, int32_t, const COLOR4&, float, bool) {}
PENDING void SpriteDrawWorld(const SPRITE_DRAW_PARAM&, bool) {}
PENDING void RenderPresent() {}
PENDING void RenderScreenshotRequest(const char*) {}
PENDING void TextureTableRelease() {}
PENDING void RenderShutdown() {}

// Audio.
PENDING int32_t sound_ids[SOUND_ID_MAX];
PENDING int32_t sound_count;
PENDING int32_t sound_voice_slot[SOUND_ID_MAX];
// Reports success, like the render initialisers, while SoundLoadWav below returns -1 instead of an
// index into the sound tables.
PENDING bool AudioInit() { return true; }
PENDING void SoundTableInit() {}
PENDING int32_t SoundLoadWav(const char*) { return -1; }
PENDING void SoundPlay(int32_t, float, bool) {}
PENDING void SoundStop(int32_t) {}
PENDING void SoundSetVolume(int32_t, float) {}
PENDING void AudioShutdown() {}

// Objects.
PENDING GAME_OBJECT game_objects[GAME_OBJECT_COUNT];
PENDING GAME_OBJECT game_object_templates[GAME_OBJECT_TYPE_MAX];
PENDING GAME_OBJECT_VISUAL object_visuals[GAME_OBJECT_TYPE_MAX];
PENDING float damage_rate_table[DAMAGE_RATE_COUNT];
PENDING void DamageRateTableBuild() {}
PENDING void GameObjectReset(GAME_OBJECT&) {}
PENDING void ObjectVisualsBuild() {}
PENDING void GameObjectTemplatesBuild() {}
// Null means no object was made, and the pool stays as it was; EffectSpawn and AfterimageSpawn
// answer the same way.
PENDING GAME_OBJECT* GameObjectSpawn(GAME_OBJECT&) { return nullptr; }
PENDING bool GameObjectDestroy(int32_t) { return false; }
PENDING bool GameObjectIsOnScreen(const GAME_OBJECT&) { return false; }
// Agrees with GameObjectSpawn: since nothing is spawned, no index is reported live.
PENDING bool GameObjectIsLive(int32_t) { return false; }
PENDING void NoOp(int32_t) {}
PENDING void ObjectUpdatePass() {}
PENDING void ObjectDrawPass() {}
PENDING void SpriteLayerReset(SPRITE_LAYER&) {}
PENDING void VisualReset(GAME_OBJECT_VISUAL&) {}
PENDING void VisualAnimate(GAME_OBJECT_VISUAL&) {}
PENDING void PlayerUpdate(int32_t) {}
PENDING void PlayerEveryPass(int32_t) {}
PENDING void PlayerDraw(int32_t) {}
PENDING void PlayerHitTaken(int32_t, GAME_OBJECT_DAMAGE_RESULT) {}
PENDING void PlayerDefeated(int32_t) {}
PENDING void AttackEveryPass(int32_t) {}
PENDING void AttackUpdate(int32_t) {}
PENDING void AttackHitGiven(int32_t, GAME_OBJECT_DAMAGE_RESULT) {}
PENDING void DummyFirstUpdate(int32_t) {}
PENDING void DummyEveryPass(int32_t) {}
PENDING void DummyUpdate(int32_t) {}
PENDING GAME_OBJECT* EffectSpawn(int32_t) { return nullptr; }
PENDING GAME_OBJECT* AfterimageSpawn(const GAME_OBJECT&, COLOR4) { return nullptr; }

// Puzzle.
PENDING MAP_CELL map_cells[MAP_CELL_COUNT];
PENDING MAP_CELL map_cell_presets[BLOCK_TYPE_MAX];
PENDING void MapCellReset(MAP_CELL&) {}
PENDING void MapCellPresetsBuild() {}
PENDING void GameMapPlace() {}
// FrameDraw calls this only for cells whose state is 1, which zero-filled map_cells do not
// contain.
PENDING void MapCellDraw(const MAP_CELL&) {}
PENDING void MapCellsClear() {}
// SceneEnter calls a scene's enter routine without a null test, so this needs a body even when
// there is nothing to set up.
PENDING void GameSetUp() {}
PENDING void GameTearDown() {}
PENDING void PlayerSpawn() {}
PENDING void BlockManagerCreate(int32_t) {}
PENDING void BlockManagerUpdate(int32_t) {}
PENDING void BlockManagerDraw(int32_t) {}
// Returns false and leaves the caller's structure unwritten, so its contents mean nothing after
// this answer.
PENDING bool BlockManagerStateGet(BLOCK_MANAGER_STATE&) { return false; }
PENDING void BlockCreate(int32_t) {}
PENDING void BlockFirstUpdate(int32_t) {}
PENDING void BlockUpdate(int32_t) {}
PENDING void BlockBreak(int32_t) {}
PENDING void NeighbourScan(int32_t) {}

// Scenes.
PENDING CAMERA camera;
PENDING int32_t score;
PENDING int32_t score_gain;
// Starts at -1, the value SoundLoadWav returns here, because 0 could be a real sound index.
PENDING int32_t bgm_sound = -1;
// False keeps the fade, the camera and the object gate moving, as each of them is skipped while
// the game is paused.
PENDING bool game_paused;
PENDING void GameSceneFlowReset() {}
PENDING void HudInit() {}
PENDING void OverlayInit() {}
PENDING void BackgroundInit() {}
PENDING void BackgroundSelect(int32_t) {}
PENDING void CameraReset() {}
PENDING void CameraUpdate() {}
PENDING void CameraShake(float, int32_t) {}
PENDING void ScreenFlash(COLOR4) {}
PENDING void CameraFocusStart(int32_t, float, float, EASING_FUNC) {}
PENDING void CameraFocusStop(float) {}
PENDING void CameraPlace(float, float, float) {}
PENDING void FlashOverlayDraw() {}
PENDING void GameSceneUpdate() {}
PENDING void TitleEnter() {}
PENDING void TitleUpdate() {}
PENDING void ResultEnter() {}
PENDING void ResultUpdate() {}
PENDING void HudUpdate() {}
PENDING void BackgroundDraw() {}
PENDING void OverlayDraw() {}
PENDING void PauseOverlayDraw() {}
PENDING void TitleDraw() {}
PENDING void ResultDraw() {}
PENDING void HudDraw() {}
PENDING void HudReset() {}
PENDING int32_t highscores[HIGHSCORE_COUNT];
PENDING void HighscoreLoad() {}
PENDING void HighscoreSave() {}

// Editor.
PENDING const char* block_type_names[128];
// The entries are null pointers rather than empty strings until they are filled.
PENDING const char* game_object_type_names[128];
PENDING void EditorEnter() {}
PENDING void EditorUpdate() {}
PENDING void EditorDraw() {}
// SceneEnter runs this when the editor is the scene being left, before the next scene's entry.
PENDING void EditorLeave() {}
PENDING void EditorMapListRefresh() {}
// False reports that no source was generated.
PENDING bool MapSourceGenerate() { return false; }
PENDING void EditorWindowProcessEvent(const void*) {}
PENDING void EditorWindowDraw() {}
