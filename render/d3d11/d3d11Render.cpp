// Direct3D 11 backend: device, swap chain, the 1920 x 1080 target, shaders, sprite batches, screenshots.
#include "render/renderBackend.h"

static bool D3D11DeviceInit(void*) { return false; }
static bool D3D11PipelineInit() { return false; }
static void D3D11QuadInit() {}
static bool D3D11TextureCreate(const TGA_IMAGE&, uint32_t*) { return false; }
static void D3D11TextureRelease(uint32_t) {}
static void D3D11Clear() {}
static void D3D11SpriteDraw(const RECORDED_SPRITE&, const SPRITE_CONSTANTS&) {}
static void D3D11Flush() {}
static bool D3D11Screenshot(const char*) { return false; }
static void D3D11Present() {}
static void D3D11Shutdown() {}
static void* D3D11Context() { return nullptr; }
static void D3D11MakeCurrentGame() {}

const RENDER_BACKEND render_d3d11_backend = {
    D3D11DeviceInit, D3D11PipelineInit, D3D11QuadInit, D3D11TextureCreate, D3D11TextureRelease, D3D11Clear,
    D3D11SpriteDraw, D3D11Flush,        D3D11Screenshot, D3D11Present,     D3D11Shutdown,       D3D11Context,
    D3D11MakeCurrentGame,
};
