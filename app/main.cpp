// Process entry: reads the command line, opens the run's files, then runs the window shell.
#include <cstdio>

#include "app/app.h"
#include "platform/platform.h"

// Checks the command line and the game files first, then loads the replay before creating any
// output, so a bad replay leaves no new trace behind.
int main(int argc, char** argv) {
    int status = CommandLineParse(argc, argv);
    if (status >= 0) return status;
    if (!StartUpFilesFind()) return 1;

    if (run_options.replayPath) {
        char message[1024];
        if (!ReplayLoad(run_options.replayPath, message, sizeof(message))) {
            fprintf(stderr, "%s\n", message);
            return 2;
        }
    }
    if (run_options.tracePath && !TraceOpen(run_options.tracePath)) {
        fprintf(stderr, "velmora: cannot write the trace file %s\n", run_options.tracePath);
        return 2;
    }
    if (run_options.recordPath && !PlatformRecordOpen(run_options.recordPath)) {
        fprintf(stderr, "velmora: cannot write the record file %s\n", run_options.recordPath);
        // AppRun, which closes the trace, is not reached from here, so the trace already opened
        // has to be dropped.
        TraceAbandon();
        return 2;
    }
    return AppRun();
}
