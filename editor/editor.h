// Map editor: enumeration name tables, the control window, the editor scene, the map source generator.
#pragma once

#include <cstdint>

extern const char* block_type_names[128];
extern const char* game_object_type_names[128];

// The editor scene.
void EditorEnter();
void EditorUpdate();
void EditorDraw();
void EditorLeave();
void EditorMapListRefresh();

// Writes data/gameMap_dataFile.h and .cpp from the editor's maps.
void MapSourceGenerate();
