// The process around the frames: windows, start-up, the paced frame loop, the snapshot, shut-down.
#include <cstdio>

#include "app/app.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"
#include "scenes/scenes.h"

// At most one frame per 16 ms, and after a stall the next frame is 16 ms after this one, not sooner.
constexpr uint32_t FRAME_INTERVAL_MS = 16;

static bool FrameLimitReached(int64_t framesRun) {
    return run_options.frames >= 0 && framesRun >= run_options.frames;
}

// The crosshair stands for the system pointer only in play with the mouse; everywhere else (title,
// result, editor, the pause veil, keyboard-and-pad play) the pointer shows.
void PointerVisibilityUpdate() {
    PlatformPointerShow(!(current_scene == SCENE_ID_GAME && input_mode && !game_paused));
}

// A terminal signal ends the loop as a confirmed close would, with the shell's code for it.
static bool SignalQuit() {
    const int32_t signal = PlatformSignalReceived();
    if (signal == 0) return false;
    PlatformQuitPost(128 + signal);
    return true;
}

static void FrameRun(int64_t& framesRun) {
    ReplayDeliver(frame_counter);
    if (PlatformQuitPending() || SignalQuit()) return;
    FrameTick();
    PointerVisibilityUpdate();
    PlatformFrameDone();
    framesRun += 1;
    if (FrameLimitReached(framesRun)) PlatformQuitPost(0);
}

// The box's own sentence, then the system's reason in English, so that a player who started the game
// from the desktop learns what is missing (a GL library, a display) without a terminal.
static const char* WindowsCreateFailureText() {
    static char text[384];
    const char* reason = PlatformWindowsCreateFailure();
    if (reason[0] == '\0') return "ウィンドウを作成できませんでした。";
    snprintf(text, sizeof text, "ウィンドウを作成できませんでした。\n\ncannot create the game window: %s", reason);
    return text;
}

static bool WindowsCreate() {
    while (!PlatformWindowsCreate()) {
        // Headless answers Retry on its own, which would retry for ever.
        if (run_options.headless) return false;
        PLATFORM_MSGBOX_ANSWER answer =
            PlatformMessageBox(WindowsCreateFailureText(), "kakunin", PLATFORM_MSGBOX_RETRYCANCEL);
        if (answer != PLATFORM_MSGBOX_ANSWER_RETRY || PlatformSignalReceived()) return false;
    }
    return true;
}

// Frames run since the loop started, against the --frames limit.
static int64_t app_frames_run;

// The windows and StartUp: -1 to go on to the frames, else the exit status.
static int AppStart() {
    // The game process answers terminal signals itself; programs that only drive frames (tests,
    // fuzzers) keep their own handling.
    PlatformSignalsInstall();
    if (!PlatformInit(app_platform_callbacks)) {
        PlatformShutdown();
        return 1;
    }
    SettingsLoad();
    ReplaySettingsRecord();
    if (!WindowsCreate()) {
        PlatformShutdown();
        return run_options.headless ? 1 : 0;
    }
    PlatformShowWindow(PLATFORM_WINDOW_GAME, true);
    InputClear();
    StartUp();

    app_frames_run = 0;
    if (FrameLimitReached(app_frames_run)) PlatformQuitPost(0);
    return -1;
}

// Takes every event waiting, one at a time; false once the run is over (a quit or a terminal signal).
static bool AppEventsTake() {
    while (!PlatformQuitPending() && !SignalQuit()) {
        if (!PlatformPumpOne()) return true;
    }
    return false;
}

// The step every loop repeats: the waiting events, then one frame; false once the run is over.
static bool AppFrameStep() {
    if (!AppEventsTake()) return false;
    FrameRun(app_frames_run);
    return !PlatformQuitPending();
}

// The run's files, closed once the process is done with them: a file that could not be written whole
// fails the run, as a missing state snapshot does.
static int AppFilesClose(int status) {
    if (!RenderScreenshotsReport()) status = 2;
    if (!TraceClose()) {
        fprintf(stderr, "velmora: cannot write the trace file %s\n", run_options.tracePath);
        status = 2;
    }
    if (run_options.recordPath && !PlatformRecordClose()) {
        fprintf(stderr, "velmora: cannot write the record file %s\n", run_options.recordPath);
        status = 2;
    }
    ReplayUnload();
    return status;
}

// After the last frame: the state snapshot, ShutDown and the settings, then the run's files.
static int AppFinish() {
    int status = PlatformExitCode();
    if (run_options.stateOutPath && !StateSnapshotWrite(run_options.stateOutPath)) {
        fprintf(stderr, "velmora: cannot write the state snapshot %s\n", run_options.stateOutPath);
        status = 2;
    }
    ShutDown();
    SettingsSave();
    PlatformShutdown();
    return AppFilesClose(status);
}

int AppRun() {
    const int started = AppStart();
    if (started >= 0) return AppFilesClose(started);
    // A platform with a loop of its own (the browser's) calls the frames from there, and the end.
    if (PlatformFrameLoopRun(AppFrameStep, AppFinish)) return 0;
    uint32_t last = PlatformTicks();
    while (AppEventsTake()) {
        if (!run_options.headless) {
            uint32_t now = PlatformTicks();
            uint32_t elapsed = now - last;
            if (elapsed < FRAME_INTERVAL_MS) {
                PlatformWaitEvents(FRAME_INTERVAL_MS - elapsed);
                continue;
            }
            last = now;
        }
        FrameRun(app_frames_run);
    }
    return AppFinish();
}
