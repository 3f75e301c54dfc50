// Board cells: the live cell table, the per-kind presets, placing a map onto the board, drawing a cell.
#include <cmath>
#include <cstdlib>

#include "core/frame.h"
#include "data/gameMap_dataFile.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"

MAP_CELL map_cells[MAP_CELL_COUNT];
MAP_CELL map_cell_presets[BLOCK_TYPE_MAX];

void MapCellReset(MAP_CELL& cell) {
    cell = MAP_CELL{};
    cell.size = {WELL_CELL, WELL_CELL};
    SpriteLayerReset(cell.layer);
}

void MapCellsClear() {
    for (int32_t i = 0; i < MAP_CELL_COUNT; ++i) {
        map_cells[i].state = 0;
        BroadPhaseCellUpdate(i);
    }
}

void MapCellsRemoveBelow(float y) {
    for (int32_t i = 0; i < MAP_CELL_COUNT; ++i) {
        MAP_CELL& cell = map_cells[i];
        if (cell.state != 0 && cell.pos.y > y) {
            cell.state = 0;
            BroadPhaseCellUpdate(i);
        }
    }
}

struct CELL_PRESET_ROW {
    TEXTURE_ID texture;
    uint32_t frame;
};
#define CELL_PRESET_ROW_OF(name, texture, frame) {texture, frame},
static const CELL_PRESET_ROW cell_preset_rows[BLOCK_TYPE_MAX] = {BLOCK_TYPE_TABLE(CELL_PRESET_ROW_OF)};
#undef CELL_PRESET_ROW_OF

void MapCellPresetsBuild() {
    for (int32_t kind = 0; kind < BLOCK_TYPE_MAX; ++kind) {
        MAP_CELL& preset = map_cell_presets[kind];
        MapCellReset(preset);
        preset.state = 1;
        preset.kind = kind;

        const uint32_t frame = cell_preset_rows[kind].frame;
        preset.layer.texture = texture_records[cell_preset_rows[kind].texture];
        preset.layer.columns = 6;
        preset.layer.rows = 6;
        preset.layer.frame = frame;
        preset.layer.enabled = true;
        preset.layer.hidden = false;
        preset.layer.size = preset.size;
    }
}

// Stores a copy of the preset of `kind` centred on (x, y) into the lowest free cell; a full table drops it.
static void MapCellPlace(int32_t kind, float x, float y) {
    if (kind < 0 || kind >= BLOCK_TYPE_MAX) return;
    for (int32_t i = 0; i < MAP_CELL_COUNT; ++i) {
        MAP_CELL& cell = map_cells[i];
        if (cell.state != 0) continue;
        cell = map_cell_presets[kind];
        cell.pos = {x, y};
        cell.state = 1;
        BroadPhaseCellUpdate(i);
        return;
    }
}

void GameMapPlace() {
    GAME_MAP map = GameMapDataLoad(GAME_MAP_DATA_ID_PAZZLE_MAP);

    // Cells go first, so an object placed on a cell finds it solid on its first update.
    if (map.blockDat.blocks != nullptr) {
        for (int32_t i = 0; i < map.blockDat.count; ++i) {
            const GAME_MAP_BLOCK_DAT& dat = map.blockDat.blocks[i];
            MapCellPlace(dat.block, static_cast<float>(dat.x), static_cast<float>(dat.y));
        }
    }
    if (map.objDat.objects != nullptr) {
        for (int32_t i = 0; i < map.objDat.count; ++i) {
            const GAME_MAP_OBJ_DAT& dat = map.objDat.objects[i];
            if (dat.obj < 0 || dat.obj >= GAME_OBJECT_TYPE_MAX) continue;
            GAME_OBJECT prepared = game_object_templates[dat.obj];
            prepared.pos = {static_cast<float>(dat.x), static_cast<float>(dat.y), 0.0f};
            GameObjectSpawn(prepared);
        }
    }

    free(map.blockDat.blocks);
    free(map.objDat.objects);
}

void MapCellDraw(const MAP_CELL& cell) {
    SPRITE_LAYER layer = cell.layer;
    if (layer.hidden) return;

    // Every cell pulses in step with the frame counter; the stored layer keeps its own colour.
    const float pulse = (std::sin(static_cast<float>(frame_counter) / 40.0f) + 1.0f) * 0.5f + 0.5f;
    layer.color.r += pulse;
    layer.color.g += pulse;
    layer.color.b += pulse;

    SPRITE_DRAW_PARAM param = {};
    param.position = cell.pos;
    param.size = layer.size;
    param.rotation = layer.rotation;
    param.color = layer.color;
    param.textureSlot = layer.texture.slot;
    param.drawMode = SPRITE_DRAW_MODE_NORMAL;
    // A zeroed cell has no atlas grid and is drawn as a single cell.
    SpriteLayerAtlasCell(layer, &param.uvOffset, &param.uvScale);
    param.parentPosition = {0.0f, 0.0f};
    param.parentRotation = 0.0f;
    param.parentScale = {1.0f, 1.0f};
    SpriteDrawWorld(param, false);
}
