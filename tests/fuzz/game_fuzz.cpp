// Plays the real game, headless, on a short replay made from the input bytes: title, games, pause,
// quit boxes and the editor all run under the fuzzer's sanitizers.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "editor/editor.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "platform/platform.h"
#include "tests/fuzz/randomReplay.h"

// The game writes highscore.dat and may save maps: it plays in a scratch folder that sees rom/.
static std::string fuzz_folder;

static bool GameFuzzFolderEnter() {
    if (!fuzz_folder.empty()) return true;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return false;
    char pattern[] = "/tmp/velmora_game_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    fuzz_folder = pattern;
    std::string rom = std::string(here) + "/rom";
    if (symlink(rom.c_str(), (fuzz_folder + "/rom").c_str()) != 0) return false;
    return chdir(fuzz_folder.c_str()) == 0;
}

// The fuzzer's own options that name files or folders; its bare arguments are corpus folders or inputs.
static const char* const fuzz_path_options[] = {
    "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=", "-features_dir=",
    "-mutation_graph_file=", "-data_flow_trace=", "-dump_coverage_dir=",
};

// A path relative to the folder the fuzzer was started in, made absolute; an absolute one as it is.
static std::string GameFuzzAbsolute(const std::string& here, const char* path) {
    if (path[0] == '/' || path[0] == '\0') return path;
    return here + "/" + path;
}

// Every input plays in the scratch folder, so corpus folders, artifacts and dictionaries named
// relative to where the fuzzer was started are resolved before the first input changes folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return 0;
    // Kept for the whole run: libFuzzer holds on to the argument vector it is handed back.
    static std::vector<std::string> resolved;
    static std::vector<char*> pointers;
    resolved.assign(*argv, *argv + *argc);
    bool artifactsPlaced = false;
    for (int i = 1; i < *argc; i++) {
        std::string& argument = resolved[i];
        if (argument[0] != '-') {
            argument = GameFuzzAbsolute(here, argument.c_str());
            continue;
        }
        for (const char* option : fuzz_path_options) {
            const size_t length = std::strlen(option);
            if (argument.compare(0, length, option) == 0 && argument.size() > length) {
                argument = option + GameFuzzAbsolute(here, argument.c_str() + length);
            }
        }
        artifactsPlaced = artifactsPlaced || argument.rfind("-artifact_prefix=", 0) == 0 ||
                          argument.rfind("-exact_artifact_path=", 0) == 0;
    }
    // A crash is written where libFuzzer stands when it happens, which is the scratch folder: by
    // default it goes where the fuzzer was started instead, as with every other target.
    if (!artifactsPlaced) resolved.push_back(std::string("-artifact_prefix=") + here + "/");
    pointers.clear();
    for (std::string& argument : resolved) pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
    *argc = static_cast<int>(resolved.size());
    *argv = pointers.data();
    return 0;
}

// Decoding the rom's pictures costs far more than a short game, so the process starts up once,
// as the game does, and every input then plays from a fresh GameInitialise.
static void GameFuzzStartUp() {
    static bool started;
    if (started) return;
    started = true;
    PlatformReplayCommandsSet(&editor_command_table);
    const char* argv[] = {"velmora", "--headless", "--frames", "1", nullptr};
    if (CommandLineParse(4, const_cast<char**>(argv)) >= 0) abort();
    if (!PlatformInit(app_platform_callbacks) || !PlatformWindowsCreate()) abort();
    InputClear();
    StartUp();
}

// Takes the world down as shut-down does before it releases the rom.
static void GameFuzzWorldLeave() {
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; i++) {
        if (game_objects[i].active) GameObjectDestroy(i);
    }
    if (current_scene == SCENE_ID_GAME) {
        GameTearDown();
    } else if (current_scene == SCENE_ID_EDITOR) {
        EditorLeave();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    if (!GameFuzzFolderEnter()) abort();
    GameFuzzStartUp();

    // The first bytes choose the seed, the length (at most 568 frames) and the starting scene.
    uint32_t seed = data[0] | (data[1] << 8);
    uint32_t frames = 60 + (data[2] & 0x7F) * 4;
    bool editor = (data[2] & 0x80) != 0;
    RANDOM_REPLAY_SOURCE source = RandomReplaySourceBytes(data + 3, size - 3);
    // frame_counter keeps counting across runs in one process; the replay starts where it stands.
    std::string text = RandomReplayText(source, frame_counter, frame_counter + frames, editor);
    FILE* file = fopen("input.replay", "wb");
    if (!file) abort();
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);

    std::string seedText = std::to_string(seed);
    std::string framesText = std::to_string(frames);
    const char* argv[] = {"velmora", "--headless", "--frames", framesText.c_str(), "--seed", seedText.c_str(),
                          "--replay", "input.replay", editor ? "--editor" : nullptr, nullptr};
    int argc = editor ? 9 : 8;
    if (CommandLineParse(argc, const_cast<char**>(argv)) >= 0) abort();
    char message[1024];
    // Every replay the generator writes is one the reader accepts.
    if (!ReplayLoad("input.replay", message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        abort();
    }
    // A fresh platform state (no quit posted, the window active), fresh input, a fresh run.
    if (!PlatformInit(app_platform_callbacks)) abort();
    InputClear();
    GameInitialise();
    for (uint32_t i = 0; i < frames; i++) {
        ReplayDeliver(frame_counter);
        if (PlatformQuitPending()) break;
        FrameTick();
        PlatformFrameDone();
    }
    GameFuzzWorldLeave();
    ReplayUnload();
    return 0;
}
