// The --trace file: one line per sound call, message box, scene entry and save, frame number first.
#include <cstdarg>
#include <cstdio>

#include "app/app.h"
#include "platform/platform.h"

// Written beside the file asked for and moved over it at the end, so an earlier trace of that name
// stays whole until this one is.
static PLATFORM_OUTPUT trace_output;
static FILE* trace_file;

bool TraceOpen(const char* path) {
    TraceClose();
    if (!PlatformOutputOpen(&trace_output, path)) return false;
    trace_file = static_cast<FILE*>(trace_output.file);
    // TraceWrite flushes each line, so a run that is killed still leaves every line so far (in the
    // temporary file, which the next run's trace of that name clears away once it is a minute old).
    return true;
}

static bool TraceFinish(bool keep) {
    if (!trace_file) return true;
    trace_file = nullptr;
    return PlatformOutputClose(&trace_output, keep);
}

// False when a line could not be written or the file not closed (a full disk, say): the trace is incomplete.
bool TraceClose() { return TraceFinish(true); }

void TraceAbandon() { TraceFinish(false); }

const char* TraceWritingPath() {
    if (!trace_file) return nullptr;
    return trace_output.inPlace ? trace_output.target : trace_output.temporary;
}

void TraceWrite(const char* format, ...) {
    if (!trace_file) return;
    fprintf(trace_file, "%u ", frame_counter);
    va_list args;
    va_start(args, format);
    vfprintf(trace_file, format, args);
    va_end(args);
    fputc('\n', trace_file);
    // Each line goes out whole, so a run that is killed still leaves every line written so far.
    // (Microsoft's runtime has no line buffering and refuses a buffer size of 0 for it.)
    fflush(trace_file);
}
