// Application frame: the process around the frames, start-up and shut-down, the frame driver and the
// state behind the frame services of core/frame.h (the fade record, the sound request queue).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame.h"
#include "core/types.h"

enum SCREEN_FADE_STATE : int32_t {
    SCREEN_FADE_STATE_IDLE = 0,
    SCREEN_FADE_STATE_OUT = 1,
    SCREEN_FADE_STATE_IN = 2,
};

struct SCREEN_FADE {
    float x, y, width, height;
    COLOR4 color;
    float progress;
    float speed;
    SCREEN_FADE_STATE state;
    bool active;
    FADE_CALLBACK onMidpoint;
    EASING_FUNC easing;
};

struct SOUND_REQUEST {
    bool pending;
    int32_t soundId;
    float volume;
};

constexpr int SCREEN_FADE_COUNT = 1;
constexpr int SOUND_REQUEST_COUNT = 64;

extern SCREEN_FADE screen_fades[SCREEN_FADE_COUNT];
extern SOUND_REQUEST sound_requests[SOUND_REQUEST_COUNT];

// Start-up and shut-down, in the order the process runs them.
bool StartUpFilesFind();  // false: no rom/ anywhere, already reported
void StartUp();
void GameInitialise();
// The part of GameInitialise that builds the object world: the damage table, the pool, the looks and
// templates, the board cells and their presets.
void GameWorldBuild();
void ShutDown();

// One frame: input, fade, camera and update gate, scene, HUD, sound flush, then drawing.
void FrameTick();

// The layers of a drawn frame, back to front. The frame draws them all; the draw benchmark and the
// picture tests draw a few, in the frame's own order.
enum FRAME_LAYER : uint32_t {
    FRAME_LAYER_BACKGROUND = 1u << 0,
    FRAME_LAYER_WORLD = 1u << 1,  // the board's cells, then the objects
    FRAME_LAYER_OVERLAY = 1u << 2,
    FRAME_LAYER_SCENE = 1u << 3,
    FRAME_LAYER_HUD = 1u << 4,
    FRAME_LAYER_FADE = 1u << 5,
};
constexpr uint32_t FRAME_LAYERS_ALL = 0x3F;
// The drawing half of FrameTick: the camera's view, the cleared target, then the layers asked for.
// The caller presents, so that a test can ask for a screenshot of what was drawn.
void FrameDraw(uint32_t layers = FRAME_LAYERS_ALL);

// ---- Pieces of FrameTick, in the order it runs them (also driven directly by tests).
void ScreenFadeAdvance();
void ObjectUpdateGate();
void SoundRequestFlush();
void ScreenFadeDraw();
void ScreenFadesReset();  // the entry cleared, rectangle the whole screen
void SoundRequestsClear();

// ---- The process around the frames: command line, trace, replay, state snapshot, main loop.
// CommandLineParse fills run_options; it returns -1 to go on, else the exit status (0 --help, 2 bad).
int CommandLineParse(int argc, char** argv);
bool TraceOpen(const char* path);
bool TraceClose();  // false when the trace could not be written whole
void TraceAbandon();  // a run that does not start: the trace goes, an earlier one of that name stays
const char* TraceWritingPath();  // the file the lines go to until the close moves it into place

struct PLATFORM_EVENT;

// Replay: loaded whole at start; its events for a frame are delivered just before that frame.
// On failure message holds one line naming the file and the line.
bool ReplayLoad(const char* path, char* message, int messageSize);
void ReplayDeliver(uint32_t frame);
void ReplayUnload();
// Writes the volume and mute the run starts with to the recording, once they are settled.
void ReplaySettingsRecord();

bool StateSnapshotWrite(const char* path);

// The main window procedure: the close confirmation, then the input handlers.
int64_t MainWindowProc(uint32_t message, uint64_t wParam, int64_t lParam);
// What the platform layer calls up into: the window procedure and the few pieces of the game it needs.
struct PLATFORM_CALLBACKS;
extern const PLATFORM_CALLBACKS app_platform_callbacks;

// Creates the windows, runs StartUp, the paced frame loop and ShutDown, then closes the run's files
// (screenshots, trace, recording, replay); returns the exit status.
int AppRun();
// After each frame: the system pointer hides over the game window only while the crosshair stands for it.
void PointerVisibilityUpdate();

// ---- Settings: the player's volume, mute and window, kept beside the high scores in a small text
// file, one key=value a line. Read once before the windows open; at exit the values this run changed
// are written into the file as it is then, every other line kept as it was.
constexpr const char* SETTINGS_PATH = "settings.txt";
constexpr size_t SETTINGS_FILE_MAX = 64 * 1024;  // a larger file is not ours: defaults are used
constexpr int32_t SETTINGS_WINDOW_MIN_WIDTH = 320;
constexpr int32_t SETTINGS_WINDOW_MIN_HEIGHT = 180;
constexpr int32_t SETTINGS_WINDOW_MAX_SIDE = 16384;

enum PLATFORM_FILE_RESULT : int32_t;

struct SETTINGS {
    int32_t volume;  // master level, 0 ... 100
    bool mute;
    bool fullscreen;
    int32_t windowWidth, windowHeight;  // the game window's client area
};

extern SETTINGS settings;  // as loaded, then as saved

SETTINGS SettingsDefaults();
bool SettingsEqual(const SETTINGS& a, const SETTINGS& b);
// One bit per key of the file (volume, mute, fullscreen, window_width, window_height).
constexpr uint32_t SETTINGS_KEYS_ALL = 0x1F;
// The keys whose values differ between a and b.
uint32_t SettingsChanged(const SETTINGS& a, const SETTINGS& b);
// Fills out from the text, key by key; every unknown or bad line is skipped with one stderr line
// naming `name` and the line. A leading byte order mark (UTF-8 or UTF-16) is passed over, and a line
// ends at LF, CR LF or CR. Returns the number of lines skipped.
int32_t SettingsParse(const char* text, size_t length, const char* name, SETTINGS& out);
// Every key's line, as a new file has them, into out (NUL-terminated); returns its length.
constexpr size_t SETTINGS_TEXT_MAX = 256;
size_t SettingsFormat(const SETTINGS& s, char out[SETTINGS_TEXT_MAX]);
// Anything but PLATFORM_FILE_OK leaves out as it was; a file with bad lines still reads OK.
PLATFORM_FILE_RESULT SettingsReadFile(const char* path, SETTINGS& out);
// Sets the keys of `keys` to their values in s in the file as it is now: the last line of each such key
// gets the new value, a key the file lacks gets a line at its end, every other line and byte stays, in
// the file's own text form and line ends. Replaced through a temporary file and one rename; on failure
// the old file stays.
PLATFORM_FILE_RESULT SettingsWriteFile(const char* path, const SETTINGS& s, uint32_t keys = SETTINGS_KEYS_ALL);
// Start-up, before the windows: the file (or the defaults) into settings, the level into the audio.
void SettingsLoad();
// Exit, after shut-down: the level and window the run changed into the file, under its lock so that
// another game ending at once cannot lose them. A replay or a headless run keeps the file as it is.
void SettingsSave();
// A replay's volume and mute, taken by SettingsLoad in place of the file's (replaying false: the file's).
void SettingsReplayAudioSet(bool replaying, int32_t volume, bool mute);
