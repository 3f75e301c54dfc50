// The editor's control window where the page has no panel for it: the editor runs without its controls.
#include "editor/editor.h"

void EditorWindowProcessEvent(const void*) {}

void EditorWindowDraw() {}
