// Saving the editor's maps: every map of the list written as data/gameMap_dataFile.h and .cpp.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/editor.h"
#include "platform/platform.h"

const char* const map_source_names[2] = {"gameMap_dataFile.h", "gameMap_dataFile.cpp"};

bool MapSourceTreePresent() {
    std::error_code error;
    return std::filesystem::is_directory("data", error);
}

void MapSourceRecover(const char* folder) { PlatformFilesRecover(folder, map_source_names, 2); }

bool MapSourceSave(const MAP_SOURCE_MAP* maps, int32_t mapCount, const char* folder) {
    std::string header;
    std::string source;
    MapSourceBuild(maps, mapCount, header, source);
    // The two files go in together: the next build must never see a header of one save beside the
    // source of another, nor half a file.
    const PLATFORM_FILE_PART files[2] = {
        {map_source_names[0], header.data(), header.size()},
        {map_source_names[1], source.data(), source.size()},
    };
    int32_t failed = -1;
    const PLATFORM_FILE_RESULT result = PlatformFilesReplace(folder, files, 2, &failed);
    if (result == PLATFORM_FILE_OK) return true;
    if (failed >= 0) {
        std::fprintf(stderr, "velmora: maps not saved: %s/%s: %s\n", folder, files[failed].name,
                     PlatformFileResultText(result));
    } else {
        std::fprintf(stderr, "velmora: maps not saved: %s: %s\n", folder, PlatformFileResultText(result));
    }
    return false;
}

bool MapSourceGenerate() {
    // The sources are compiled into the next build, so they only belong in a source tree; an
    // installed game run from any other folder would scatter them there.
    if (!MapSourceTreePresent()) {
        std::fprintf(stderr, "velmora: the maps are saved only into a source tree, and there is no data/ here\n");
        return false;
    }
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
    return MapSourceSave(maps.data(), static_cast<int32_t>(maps.size()), "data");
}
