// The null renderer: draws nothing, optionally records every sprite it is given, for tests and replays.
#include <cstdio>

#include "render/renderBackend.h"

// Only the entries below null_recorded_count belong to the current recording; later ones may be
// left from an earlier one.
static RECORDED_SPRITE null_recorded[RECORDED_SPRITE_MAX];
static int32_t null_recorded_count;
static bool null_recording;

// Resetting the count is enough to drop the last recording, as new sprites overwrite its entries
// from index 0.
void RenderRecordStart() {
    null_recorded_count = 0;
    null_recording = true;
}

// Count and entries stay, so a recording can be read after it is stopped.
void RenderRecordStop() { null_recording = false; }

int32_t RenderRecordedCount() { return null_recorded_count; }

// The pointer leads into the static array, so a later recording overwrites what it shows.
const RECORDED_SPRITE* RenderRecorded(int32_t i) {
    if (i < 0 || i >= null_recorded_count) return nullptr;
    return &null_recorded[i];
}

static bool NullDeviceInit(void*) { return true; }
static bool NullPipelineInit() { return true; }
static void NullQuadInit() {}

// The image is not read, and every texture shares handle 1, so handles cannot tell textures apart.
static bool NullTextureCreate(const TGA_IMAGE&, uint32_t* handle) {
    *handle = 1;
    return true;
}

static void NullTextureRelease(uint32_t) {}
static void NullClear() {}

static void NullSpriteDraw(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS&) {
    // A full array drops further sprites silently: the count stays at 65536.
    if (!null_recording || null_recorded_count >= RECORDED_SPRITE_MAX) return;
    null_recorded[null_recorded_count++] = sprite;
}

static void NullFlush() {}

static bool NullScreenshot(const char* path) {
    fprintf(stderr, "velmora: screenshot %s not written: no GL window to draw into\n", path);
    return false;
}

static void NullPresent() {}
static void NullShutdown() {}
static void* NullGLContext() { return nullptr; }
static uint32_t NullTextureSizeMax() { return TGA_SIDE_MAX; }

// C++ requires these designated initialisers to follow the order in which RENDER_BACKEND declares
// its members.
const RENDER_BACKEND render_null_backend = {
    .deviceInit = NullDeviceInit,
    .pipelineInit = NullPipelineInit,
    .quadInit = NullQuadInit,
    .textureCreate = NullTextureCreate,
    .textureRelease = NullTextureRelease,
    .clear = NullClear,
    .spriteDraw = NullSpriteDraw,
    // The copies are recorded, one entry each, as tests and replays expect.
    .outlineDraw = nullptr,
    .flush = NullFlush,
    .screenshot = NullScreenshot,
    .present = NullPresent,
    .shutdown = NullShutdown,
    .glContext = NullGLContext,
    .quadRelease = nullptr,
    .textureSizeMax = NullTextureSizeMax,
    .textureReserve = nullptr,
    .deviceFailedCall = nullptr,
    .deviceFailedReason = nullptr,
    .textureLateTexels = 0,
};
