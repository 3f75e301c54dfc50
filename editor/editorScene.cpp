// The editor scene: maps laid out with the mouse on a 96-pixel grid, saved as map sources.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/frame.h"
#include "data/gameMap_dataFile.h"
#include "editor/editor.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "render/render.h"
#include "scenes/scenes.h"

// Runs an editing session over a linked list of maps kept in C heap memory. Entering unpacks the
// compiled-in maps into fixed slot arrays. An update first moves the camera, then converts the
// mouse position through it and fills or frees slots of the current map. Drawing reads the same
// slots, and a save hands the whole list to the map source generator. The current map pointer only
// borrows from the list, so whatever frees the list must also reset that pointer.
EDITOR_MAP_LIST* editor_maps;
EDITOR_MAP* editor_current_map;
int32_t editor_mode;
int32_t editor_block_type;
int32_t editor_object_type;
bool editor_view_size;
int32_t editor_left_frames, editor_right_frames;
bool editor_zoom_latch;
bool editor_saved_last_frame;
uint32_t editor_foreground_frames;
int32_t editor_zoom_base;

// The editor's own copy of the live mouse, taken every update.
static MOUSE_STATE editor_mouse;

// Takes ownership of the map in either case, so a caller must not touch it after false. It is
// released with free, so it has to come from malloc or calloc.
bool EditorMapAppend(EDITOR_MAP* map) {
    EDITOR_MAP_NODE* node = editor_maps ? static_cast<EDITOR_MAP_NODE*>(std::malloc(sizeof(EDITOR_MAP_NODE))) : nullptr;
    if (!node) {
        std::free(map);
        return false;
    }
    node->map = map;
    node->next = nullptr;
    // Walking the address of the link rather than the node lets an empty list and a filled one
    // share the same code. Appending at the end matters because the saved enumerators follow list
    // order.
    EDITOR_MAP_NODE** tail = &editor_maps->first;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    return true;
}

static void EditorMapsFree() {
    if (!editor_maps) return;
    EDITOR_MAP_NODE* node = editor_maps->first;
    while (node) {
        // The link is read before the node holding it is freed.
        EDITOR_MAP_NODE* next = node->next;
        std::free(node->map);
        std::free(node);
        node = next;
    }
    std::free(editor_maps);
    editor_maps = nullptr;
}

static void EditorBoardClear() {
    MapCellsClear();
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
}

void EditorEnter() {
    EditorControlsCreate();
    // Drops a list still held from an earlier entry; with none it does nothing. The current map
    // pointer is stale from here until it is set again below.
    EditorMapsFree();
    editor_maps = static_cast<EDITOR_MAP_LIST*>(std::calloc(1, sizeof(EDITOR_MAP_LIST)));
    editor_controls.mapList.count = 0;
    editor_controls.mapList.selected = -1;

    for (int32_t id = 0; editor_maps && id < GAME_MAP_DATA_ID_MAX; ++id) {
        // Zeroed memory leaves every slot unused, so those beyond the loaded data are free for
        // placing.
        EDITOR_MAP* map = static_cast<EDITOR_MAP*>(std::calloc(1, sizeof(EDITOR_MAP)));
        if (!map) continue;
        std::snprintf(map->name, sizeof map->name, "%s", GameMapDataGetIdSring(id).c_str());
        GAME_MAP data = GameMapDataLoad(static_cast<GAME_MAP_DATA_ID>(id));
        // A map with more placements than slots keeps the first 1024 of each kind, and the rest
        // are not loaded.
        for (int32_t j = 0; j < data.blockDat.count && j < EDITOR_CELL_COUNT; ++j) {
            map->blocks[j] = {1, data.blockDat.blocks[j].x, data.blockDat.blocks[j].y, data.blockDat.blocks[j].block};
        }
        for (int32_t j = 0; j < data.objDat.count && j < EDITOR_CELL_COUNT; ++j) {
            map->objects[j] = {1, data.objDat.objects[j].x, data.objDat.objects[j].y, data.objDat.objects[j].obj};
        }
        // The loader allocates both arrays for its caller, and their contents have been copied
        // into slots by now.
        std::free(data.blockDat.blocks);
        std::free(data.objDat.objects);
        EditorListAdd(editor_controls.mapList, map->name);
        EditorMapAppend(map);
    }

    editor_current_map = (editor_maps && editor_maps->first) ? editor_maps->first->map : nullptr;
    editor_controls.mapList.selected = editor_controls.mapList.count > 0 ? 0 : -1;

    editor_controls.blockList.count = 0;
    // Names go in by ascending type number, so entry k of the list stands for type k. The object
    // list below keeps the same rule.
    for (int32_t k = 0; k < BLOCK_TYPE_MAX; ++k) EditorListAdd(editor_controls.blockList, block_type_names[k]);
    editor_controls.blockList.selected = 0;
    editor_controls.objectList.count = 0;
    for (int32_t k = 0; k < GAME_OBJECT_TYPE_MAX; ++k) {
        EditorListAdd(editor_controls.objectList, game_object_type_names[k]);
    }
    editor_controls.objectList.selected = 0;

    editor_controls.visible = true;
    PlatformShowWindow(PLATFORM_WINDOW_EDITOR, true);
    EditorMapListRefresh();
    BackgroundSelect(BACKGROUND_VARIANT_FIELD);
    EditorBoardClear();
}

// The frame's mouse position seen through the camera, with the grid's exact rounding.
static void EditorMouseWorld(float& wx, float& wy) {
    // The point (960, 540) is the screen centre and maps to the camera position. Scale and zoom
    // divide the offset: at scale 1 and zoom 2, screen x 1160 lies 200 right of the centre and
    // gives camera.x + 100.
    double screenX, screenY;
    MouseScreenPosition(&screenX, &screenY);
    float sx = static_cast<float>(screenX);
    float sy = static_cast<float>(screenY);
    wx = static_cast<float>((sx - 960.0f) * (1.0 / camera.scaleX) * (1.0 / camera.zoom) + camera.x);
    wy = static_cast<float>((sy - 540.0f) * (1.0 / camera.scaleY) * (1.0 / camera.zoom) + camera.y);
}

// The centre of the well's grid cell that holds w.
static int32_t EditorSnap(float w) {
    // With 96-pixel cells, w = 100 rounds up to 2 cells, and 192 - 48 gives centre 144. An exact
    // edge belongs to the lower cell: w = 96 gives 48 and w = 0 gives -48.
    return static_cast<int32_t>(std::ceil(w / WELL_CELL) * WELL_CELL - WELL_CELL * 0.5f);
}

static bool EditorUnderCursor(const EDITOR_CELL& cell, FLOAT2 size, float wx, float wy) {
    // The cursor counts as a box one unit wide, so a 96-wide block centred on x = 48 is hit from
    // -0.5 to 96.5.
    return std::fabs(wx - static_cast<float>(cell.x)) <= (1.0f + size.x) / 2.0f &&
           std::fabs(wy - static_cast<float>(cell.y)) <= (1.0f + size.y) / 2.0f;
}

static FLOAT2 EditorBlockSize(int32_t type) {
    // An out-of-range type must not index the presets. It gets a one-cell size instead, so such an
    // entry can still be hit and removed although drawing skips it.
    if (type < 0 || type >= BLOCK_TYPE_MAX) return {WELL_CELL, WELL_CELL};
    return map_cell_presets[type].size;
}

static FLOAT2 EditorObjectSize(int32_t type) {
    if (type < 0 || type >= GAME_OBJECT_TYPE_MAX) return {WELL_CELL, WELL_CELL};
    return game_object_templates[type].size;
}

static bool EditorRemoveFirst(EDITOR_CELL* cells, bool blocks, float wx, float wy) {
    // The lowest used slot under the cursor wins and only that one is freed, so stacked entries go
    // one per call. Nothing is shifted; the hole is refilled by a later placement.
    for (int32_t i = 0; i < EDITOR_CELL_COUNT; ++i) {
        if (!cells[i].used) continue;
        FLOAT2 size = blocks ? EditorBlockSize(cells[i].type) : EditorObjectSize(cells[i].type);
        if (EditorUnderCursor(cells[i], size, wx, wy)) {
            cells[i].used = 0;
            return true;
        }
    }
    return false;
}

static void EditorPut(EDITOR_CELL* cells, int32_t type, float wx, float wy) {
    // Takes the lowest free slot, which also decides the entry's place in the saved source. When
    // all 1024 are used, nothing is placed.
    for (int32_t i = 0; i < EDITOR_CELL_COUNT; ++i) {
        if (cells[i].used) continue;
        cells[i] = {1, EditorSnap(wx), EditorSnap(wy), type};
        return;
    }
}

static void EditorSave() {
    // The generator prints the cause of a failure on stderr; the message box tells only the
    // outcome.
    bool written = MapSourceGenerate();
    TraceWrite("save");
    if (written) {
        EditorWindowSaved();
        PlatformMessageBox("セーブしました", " ", PLATFORM_MSGBOX_OK);
    } else {
        PlatformMessageBox("セーブできませんでした", " ", PLATFORM_MSGBOX_OK);
    }
}

void EditorUpdate() {
    if (pad_counters[INPUT_PAD_START] == 1 || key_counters[INPUT_KEY_RETURN] == 1) {
        ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0);
    }

    if (InputAsyncKeyState(VK_CONTROL) != 0 && InputAsyncKeyState(VK_SHIFT) != 0 && !editor_saved_last_frame) {
        EditorSave();
        editor_saved_last_frame = true;
    } else {
        editor_saved_last_frame = false;
    }

    // The buttons come from the frame's snapshot, which equals the live mouse except that a click
    // shorter than a frame still shows as down in the frame after it.
    editor_mouse.leftButton = mouse_snapshot.leftButton;
    editor_mouse.middleButton = mouse_snapshot.middleButton;
    editor_mouse.rightButton = mouse_snapshot.rightButton;
    editor_mouse.scrollWheelValue = mouse_live.scrollWheelValue;

    // The wheel sum wraps at 32 bits, so its distance from the base wraps too rather than overflow.
    int32_t sinceBase = static_cast<int32_t>(static_cast<uint32_t>(editor_mouse.scrollWheelValue) -
                                             static_cast<uint32_t>(editor_zoom_base));
    // A wheel sum 1000 above the base gives zoom 1.3, and 120 above it gives 1.036.
    float notches = static_cast<float>(sinceBase) / 1000.0f;
    float zoom = static_cast<float>(1.0 + 0.3 * static_cast<double>(notches));

    // A reset moves the base only; this update keeps the zoom computed above, the next one shows 1.
    if (editor_mouse.middleButton && !editor_zoom_latch) {
        if (editor_foreground_frames > 5) {
            editor_zoom_base = editor_mouse.scrollWheelValue;
        }
        editor_zoom_latch = true;
    } else {
        editor_zoom_latch = false;
    }

    float camX = camera.x;
    float camY = camera.y;
    if (pad_state.thumbLX != 0 || pad_state.thumbLY != 0) {
        // Full stick deflection moves the camera about 30 units per update, whatever the zoom.
        camX += static_cast<float>(pad_state.thumbLX) / 32767.0f * 30.0f;
        camY += static_cast<float>(pad_state.thumbLY) / 32767.0f * 30.0f;
    }
    // Must come before the mouse is converted, so that this update's edits use the view just set.
    CameraPlace(camX, camY, zoom);

    float wx = 0.0f;
    float wy = 0.0f;
    EditorMouseWorld(wx, wy);
    // The foreground count rises at the end of an update, so editing opens on the seventh
    // consecutive update with the game window in front. Clicks before that change no slot.
    bool mayEdit = editor_foreground_frames > 5 && editor_current_map != nullptr;

    if (editor_mouse.leftButton) {
        if (mayEdit) {
            if (editor_mode == 0 && editor_block_type > 0) {
                // Runs on every update while the button is held, so dragging paints. Removing the
                // block under the cursor first keeps a held button from filling another slot each
                // time. Type 0 is never placed.
                EditorRemoveFirst(editor_current_map->blocks, true, wx, wy);
                EditorPut(editor_current_map->blocks, editor_block_type, wx, wy);
            } else if (editor_mode == 1 && editor_object_type > 0 && editor_left_frames == 1) {
                // The counter is still 0 on the first update of a press, so the object goes in on
                // the second, once per press.
                EditorPut(editor_current_map->objects, editor_object_type, wx, wy);
            }
        }
        // Counts even while editing is barred, so a press begun too early has passed 1 by the time
        // editing opens and places no object.
        editor_left_frames += 1;
    } else {
        editor_left_frames = 0;
    }

    if (editor_mouse.rightButton) {
        if (mayEdit) {
            if (editor_mode == 0) {
                // Blocks are erased for as long as the button is held, while an object goes only
                // on the second update of a press.
                EditorRemoveFirst(editor_current_map->blocks, true, wx, wy);
            } else if (editor_mode == 1 && editor_right_frames == 1) {
                EditorRemoveFirst(editor_current_map->objects, false, wx, wy);
            }
        }
        editor_right_frames += 1;
    } else {
        editor_right_frames = 0;
    }

    if (PlatformWindowIsForeground(PLATFORM_WINDOW_GAME)) {
        editor_foreground_frames += 1;
    } else {
        // Losing the foreground restarts the wait from zero.
        editor_foreground_frames = 0;
    }
}

static void EditorSizeOverlayDraw(int32_t x, int32_t y, FLOAT2 size, COLOR4 color) {
    SPRITE_DRAW_PARAM param = {};
    param.position = {static_cast<float>(x), static_cast<float>(y)};
    param.size = size;
    param.color = color;
    param.textureSlot = 0;
    param.drawMode = SPRITE_DRAW_MODE_NORMAL;
    param.uvScale = {1.0f, 1.0f};
    param.parentScale = {1.0f, 1.0f};
    SpriteDrawWorld(param, false);
}

void EditorDraw() {
    if (!editor_current_map) return;
    // The size overlays blink: hidden for 3 frames of every 30 and shown for the other 27.
    bool overlays = editor_view_size && frame_counter % 30 >= 3;

    for (int32_t i = 0; i < EDITOR_CELL_COUNT; ++i) {
        const EDITOR_CELL& cell = editor_current_map->blocks[i];
        if (!cell.used || cell.type < 0 || cell.type >= BLOCK_TYPE_MAX) continue;
        // Works on a copy, since the position is overwritten and the shared preset must keep its
        // own.
        MAP_CELL drawn = map_cell_presets[cell.type];
        drawn.pos = {static_cast<float>(cell.x), static_cast<float>(cell.y)};
        MapCellDraw(drawn);
        // Half-transparent blue marks block sizes; objects get yellow below.
        if (overlays) EditorSizeOverlayDraw(cell.x, cell.y, drawn.size, {0.0f, 0.0f, 1.0f, 0.5f});
    }

    for (int32_t i = 0; i < EDITOR_CELL_COUNT; ++i) {
        const EDITOR_CELL& cell = editor_current_map->objects[i];
        if (!cell.used || cell.type < 0 || cell.type >= GAME_OBJECT_TYPE_MAX) continue;
        // Drawn from a template copy; the copy never enters the pool, so nothing needs releasing.
        static GAME_OBJECT drawn;
        drawn = game_object_templates[cell.type];
        drawn.pos = {static_cast<float>(cell.x), static_cast<float>(cell.y), 0.0f};
        ObjectDraw(drawn, false, {0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
        if (overlays) EditorSizeOverlayDraw(cell.x, cell.y, drawn.size, {1.0f, 1.0f, 0.0f, 0.5f});
    }
}

void EditorLeave() {
    EditorBoardClear();
    editor_controls.visible = false;
    PlatformShowWindow(PLATFORM_WINDOW_EDITOR, false);
    // Frees the maps without saving, so edits made since the last save are gone.
    EditorMapsFree();
    // Cleared rather than left pointing into the freed list.
    editor_current_map = nullptr;
}
