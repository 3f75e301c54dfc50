// The --state-out snapshot: the run-wide state, the board cells and the live objects as JSON.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

// Whole numbers print as integers (1, not 1.000000); JSON has no NaN or infinity, so those are null.
static void JsonFloat(FILE* f, float value) {
    if (!std::isfinite(value)) {
        fputs("null", f);
        return;
    }
    // Nine significant digits are enough to read the same float back: 0.1f comes out as
    // 0.100000001. From 1e9 up the exponent form appears (1e+09), which JSON accepts too.
    fprintf(f, "%.9g", static_cast<double>(value));
}

// Both results are string literals, so several calls can feed one fprintf without sharing a
// buffer.
static const char* JsonBool(bool value) { return value ? "true" : "false"; }

// False when the output cannot be opened; otherwise the answer is that of PlatformOutputClose.
bool StateSnapshotWrite(const char* path) {
    // Through a temporary file: a snapshot that cannot be written whole leaves an earlier one as it was.
    PLATFORM_OUTPUT output;
    if (!PlatformOutputOpen(&output, path)) return false;
    FILE* f = static_cast<FILE*>(output.file);
    fprintf(f, "{ \"frame_counter\": %u, \"current_scene\": %d, \"score\": %d, \"score_gain\": %d,\n", frame_counter,
            static_cast<int>(current_scene), score, score_gain);
    fprintf(f, "  \"object_update_count\": %d, \"object_update_delay\": %d, \"pending_scene\": %d,\n",
            object_update_count, object_update_delay, static_cast<int>(pending_scene));
    fprintf(f, "  \"pending_scene_updates\": %d, \"game_paused\": %s, \"input_mode\": %s,\n", pending_scene_updates,
            JsonBool(game_paused), JsonBool(input_mode));
    fputs("  \"highscores\": [", f);
    for (int i = 0; i < HIGHSCORE_COUNT; i++) fprintf(f, "%s%d", i ? "," : "", highscores[i]);
    // Each float is written by its own call between pieces of literal text, since it may turn into
    // null and so cannot sit in a shared format string.
    fputs("],\n  \"camera\": {\"x\":", f);
    JsonFloat(f, camera.x);
    fputs(",\"y\":", f);
    JsonFloat(f, camera.y);
    fputs(",\"zoom\":", f);
    JsonFloat(f, camera.zoom);
    fputs("},\n  \"block_manager\": ", f);
    // The fields are printed only when the getter succeeds; otherwise the value is null, which a
    // reader can tell from a manager at level 0.
    BLOCK_MANAGER_STATE manager = {};
    if (BlockManagerStateGet(manager)) {
        fprintf(f, "{\"level\":%d,\"dropNumber\":%d,\"dropTimer\":%d,\"gameOver\":%s}", manager.level,
                manager.dropNumber, manager.dropTimer, JsonBool(manager.gameOver));
    } else {
        fputs("null", f);
    }

    fputs(",\n  \"map_cells\": [", f);
    // The comma depends on what has been written, not on i, because cells are skipped: if only
    // cells 4 and 9 qualify, 4 gets no comma and 9 gets one.
    bool first = true;
    for (int i = 0; i < MAP_CELL_COUNT; i++) {
        const MAP_CELL& cell = map_cells[i];
        // Cells in any other state are left out, so a reader must place a cell by its "index", not
        // by its position in the array.
        if (cell.state != 1) continue;
        fprintf(f, "%s\n    {\"index\":%d,\"kind\":%d,\"x\":", first ? "" : ",", i, cell.kind);
        JsonFloat(f, cell.pos.x);
        fputs(",\"y\":", f);
        JsonFloat(f, cell.pos.y);
        fputc('}', f);
        first = false;
    }

    fputs(" ],\n  \"objects\": [", f);
    // Without this reset the objects array would open with a comma whenever a cell had been
    // written above.
    first = true;
    for (int i = 0; i < GAME_OBJECT_COUNT; i++) {
        const GAME_OBJECT& object = game_objects[i];
        // Inactive slots leave gaps in "index", which is the slot in game_objects.
        if (!object.active) continue;
        fprintf(f, "%s\n    {\"index\":%d,\"type\":%d,\"spawnStamp\":%d,\"x\":", first ? "" : ",", i, object.type,
                object.spawnStamp);
        JsonFloat(f, object.pos.x);
        fputs(",\"y\":", f);
        JsonFloat(f, object.pos.y);
        fputs(",\"z\":", f);
        JsonFloat(f, object.pos.z);
        fprintf(f, ",\"hp\":%d,\"hpMax\":%d,\"team\":%d,\"scaleX\":", object.hp, object.hpMax, object.team);
        JsonFloat(f, object.scale.x);
        fputs(",\"scaleY\":", f);
        JsonFloat(f, object.scale.y);
        fprintf(f, ",\"landed\":%s,\"vanishing\":%s,\"releaseDelay\":%d}", JsonBool(object.landed),
                JsonBool(object.vanishing), static_cast<int>(object.releaseDelay));
        first = false;
    }
    // When a loop wrote nothing, its array closes as "[ ]", which is still valid JSON.
    fputs(" ] }\n", f);
    return PlatformOutputClose(&output, true);
}
