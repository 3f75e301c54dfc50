// The --trace file: one line per sound call, message box, scene entry and save, frame number first.
#include <cstdarg>
#include <cstdio>

#include "app/app.h"
#include "platform/platform.h"

static FILE* trace_file;

bool TraceOpen(const char* path) {
    TraceClose();
    trace_file = fopen(path, "w");
    return trace_file != nullptr;
}

// False when a line could not be written or the file not closed (a full disk, say): the trace is incomplete.
bool TraceClose() {
    if (!trace_file) return true;
    bool ok = !ferror(trace_file);
    ok = fclose(trace_file) == 0 && ok;
    trace_file = nullptr;
    return ok;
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
