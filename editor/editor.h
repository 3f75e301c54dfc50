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

// The control window (SDL backend): its native events and its per-frame drawing.
void EditorWindowProcessEvent(const void* sdlEvent);
void EditorWindowDraw();

// Writes data/gameMap_dataFile.h and .cpp from the editor's maps.
void MapSourceGenerate();
