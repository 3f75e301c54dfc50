// The command line: the only run-time configuration, read once into run_options.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "platform/platform.h"

// Reads the arguments once, left to right, into a local copy that CommandLineParse assigns to
// run_options only after the last check. A rejected line therefore leaves these defaults standing.
// ParseUnsigned vets the numbers, and CommandLineError turns a bad option into exit status 2. The
// parse has to come before the run's files are opened, since main takes their paths from
// run_options. Those paths point into argv rather than being copied; only the screenshot names are
// copied.
RUN_OPTIONS run_options = {false, false, -1, false, 0, nullptr, nullptr, nullptr, nullptr, 0, {}};

static const char* const command_line_usage =
    "usage: velmora [options]\n"
    "  --editor              start in the map editor instead of the title\n"
    "  --headless            no window, no sound device, frames back to back\n"
    "  --frames N            stop after N frames (required with --headless)\n"
    "  --replay FILE         feed the input events of FILE instead of live input\n"
    "  --record FILE         write every live input event to FILE\n"
    "  --seed N              seed the block generator with N\n"
    "  --trace FILE          write sound calls, message boxes, scene entries and saves to FILE\n"
    "  --state-out FILE      write a JSON snapshot of the game state at exit\n"
    "  --screenshot N:FILE   write the screen after frame N as a PNG (repeatable)\n"
    "  --help, --version\n";

// Accepts decimal digits only, from 0 up to and including max. On failure *value is left
// untouched. "12x" fails because parsing stops at the x, and "4294967296" fails against a max of
// UINT32_MAX.
static bool ParseUnsigned(const char* text, uint64_t max, uint64_t* value) {
    // strtoull itself would skip leading blanks and accept a sign, turning "-1" into a huge
    // number, so the first character must be a digit.
    if (!text || !text[0] || text[0] < '0' || text[0] > '9') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = strtoull(text, &end, 10);
    if (errno != 0 || *end != 0 || parsed > max) return false;
    *value = parsed;
    return true;
}

static int CommandLineError(const char* what, const char* option) {
    fprintf(stderr, "velmora: %s %s (see --help)\n", what, option);
    return 2;
}

int CommandLineParse(int argc, char** argv) {
    // A negative frames means no limit, which keeps it distinct from --frames 0, a run that stops
    // before its first frame.
    RUN_OPTIONS options = {false, false, -1, false, 0, nullptr, nullptr, nullptr, nullptr, 0, {}};
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            fputs(command_line_usage, stdout);
            return 0;
        }
        if (strcmp(arg, "--version") == 0) {
            puts("velmora 1.0");
            return 0;
        }
        if (strcmp(arg, "--editor") == 0) {
            options.editor = true;
            continue;
        }
        if (strcmp(arg, "--headless") == 0) {
            options.headless = true;
            continue;
        }
        bool takesValue = strcmp(arg, "--frames") == 0 || strcmp(arg, "--replay") == 0 ||
                          strcmp(arg, "--record") == 0 || strcmp(arg, "--seed") == 0 ||
                          strcmp(arg, "--trace") == 0 || strcmp(arg, "--state-out") == 0 ||
                          strcmp(arg, "--screenshot") == 0;
        if (!takesValue) return CommandLineError("unknown option", arg);
        // An empty argument counts as missing. A following option is not recognised as one:
        // "--trace --editor" names a trace file "--editor".
        if (i + 1 >= argc || !argv[i + 1][0]) return CommandLineError("missing value after", arg);
        const char* value = argv[++i];
        uint64_t number = 0;
        if (strcmp(arg, "--frames") == 0) {
            if (!ParseUnsigned(value, INT32_MAX, &number)) return CommandLineError("--frames needs a count, not", value);
            options.frames = static_cast<int64_t>(number);
        } else if (strcmp(arg, "--seed") == 0) {
            if (!ParseUnsigned(value, UINT32_MAX, &number))
                return CommandLineError("--seed needs a number 0..4294967295, not", value);
            options.hasSeed = true;
            options.seed = static_cast<uint32_t>(number);
        } else if (strcmp(arg, "--replay") == 0) {
            options.replayPath = value;
        } else if (strcmp(arg, "--record") == 0) {
            options.recordPath = value;
        } else if (strcmp(arg, "--trace") == 0) {
            options.tracePath = value;
        } else if (strcmp(arg, "--state-out") == 0) {
            options.stateOutPath = value;
        } else {
            // The first colon splits the value, so the file name may hold more of them:
            // "5:C:/a.png" gives frame 5 and "C:/a.png".
            const char* colon = strchr(value, ':');
            char frameText[16] = {};
            size_t frameLength = colon ? static_cast<size_t>(colon - value) : 0;
            // At most 15 characters are copied into the zero-filled frameText, so a terminating
            // NUL remains behind them.
            if (!colon || frameLength == 0 || frameLength >= sizeof(frameText) || !colon[1])
                return CommandLineError("--screenshot needs N:FILE.png, not", value);
            memcpy(frameText, value, frameLength);
            if (!ParseUnsigned(frameText, UINT32_MAX, &number))
                return CommandLineError("--screenshot needs a frame number before ':', not", value);
            if (strlen(colon + 1) >= sizeof(options.screenshots[0].path))
                return CommandLineError("--screenshot file name too long:", value);
            if (options.screenshotCount >= RUN_SCREENSHOT_MAX)
                return CommandLineError("too many --screenshot options, at", value);
            RUN_SCREENSHOT& shot = options.screenshots[options.screenshotCount++];
            shot.frame = static_cast<uint32_t>(number);
            strcpy(shot.path, colon + 1);
        }
    }
    // Checked after the loop because --frames may follow --headless on the line.
    if (options.headless && options.frames < 0) {
        fprintf(stderr, "velmora: --headless needs --frames N (see --help)\n");
        return 2;
    }
    // The files themselves are compared, not their names: ./mine.replay and a link to it are one file.
    if (options.replayPath) {
        const struct {
            const char* option;
            const char* path;
        } outputs[] = {{"--record", options.recordPath},
                       {"--trace", options.tracePath},
                       {"--state-out", options.stateOutPath}};
        // Also left until the options are complete, since --replay may come before or after the
        // outputs. It must precede main opening the trace and the recording.
        for (const auto& output : outputs) {
            if (!output.path) continue;
            if (strcmp(output.path, options.replayPath) == 0 || PlatformFileSame(output.path, options.replayPath)) {
                fprintf(stderr, "velmora: %s would overwrite the --replay file %s\n", output.option, options.replayPath);
                return 2;
            }
        }
    }
    // A later occurrence of an option has replaced the earlier one by now, while screenshots have
    // accumulated.
    run_options = options;
    return -1;
}
