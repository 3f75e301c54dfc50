// Saving the editor's maps: every map of the list written as data/gameMap_dataFile.h and .cpp.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/platform.h"

// A failed save never leaves a half-written source that would break the next build.
static bool MapSourceFileReplace(const char* path, const std::string& text) {
    return PlatformFileReplace(path, text.data(), text.size());
}

bool MapSourceGenerate() {
    // Saving is a rare user action, not part of the frame's work, so building the lists here is fine.
    std::vector<std::vector<MAP_SOURCE_SLOT>> slots;
    std::vector<MAP_SOURCE_MAP> maps;
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next) {
        slots.emplace_back();
        std::vector<MAP_SOURCE_SLOT>& list = slots.back();
        list.reserve(2 * EDITOR_CELL_COUNT);
        for (const EDITOR_CELL& cell : node->map->blocks) list.push_back({cell.used != 0, cell.x, cell.y, cell.type});
        for (const EDITOR_CELL& cell : node->map->objects) list.push_back({cell.used != 0, cell.x, cell.y, cell.type});
    }
    int32_t index = 0;
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next, ++index) {
        const MAP_SOURCE_SLOT* list = slots[index].data();
        maps.push_back({node->map->name, list, EDITOR_CELL_COUNT, list + EDITOR_CELL_COUNT, EDITOR_CELL_COUNT});
    }

    std::string header;
    std::string source;
    MapSourceBuild(maps.data(), static_cast<int32_t>(maps.size()), header, source);
    bool headerWritten = MapSourceFileReplace("data/gameMap_dataFile.h", header);
    bool sourceWritten = MapSourceFileReplace("data/gameMap_dataFile.cpp", source);
    return headerWritten && sourceWritten;
}
