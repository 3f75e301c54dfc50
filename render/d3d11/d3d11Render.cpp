// Direct3D 11 backend: device, swap chain, the 1920 x 1080 target with its depth buffer, the fixed
// states, the compiled shader pair, batched sprites, outline rings in one quad, textures, presentation
// and screenshots.
// The game draws into its own 1920 x 1080 target; the swap chain follows the window's client area
// (resized, maximised or fullscreen), and each frame is scaled into it letterboxed, as the GL
// backend blits its framebuffer.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "render/gl/glRender.h"
#include "render/renderBackend.h"
#include "platform/win32/win32Native.h"

#include <d3d11.h>
#include <d3dcompiler.h>

struct SPRITE_VERTEX {
    float position[3];
    float color[4];
    float texcoord[2];
};
static_assert(sizeof(SPRITE_VERTEX) == 36, "the shared quad's vertex layout");

// The shared quad's buffer holds 65535 vertices; only the first four are written.
constexpr UINT D3D11_QUAD_VERTEX_CAPACITY = 65535;
// Sprites queued before they are drawn; a batch is a run of sprites with the same texture, drawn as
// instances of the quad whose constant blocks come from the instance buffer.
constexpr int32_t D3D11_SPRITE_CAPACITY = 16384;

struct D3D11_BATCH {
    int32_t slot;  // -1: no texture bound
    int32_t mask;  // not -1: outline rings drawn by the ring shaders with the mask of this texture entry
    int32_t first;
    int32_t count;
};

static HWND d3d11_window;
static ID3D11Device* d3d11_device;
static ID3D11DeviceContext* d3d11_context;
static IDXGISwapChain* d3d11_swap_chain;
// The swap chain's buffer, sized as the client area; chain width 0 until it has one.
static ID3D11Texture2D* d3d11_chain_buffer;
static ID3D11RenderTargetView* d3d11_chain_view;
static UINT d3d11_chain_width, d3d11_chain_height;
// The game's own 1920 x 1080 target, drawn into and read by screenshots, then scaled into the window.
static ID3D11Texture2D* d3d11_target_texture;
static ID3D11RenderTargetView* d3d11_target_view;
static ID3D11ShaderResourceView* d3d11_target_resource;
// The present scales with linear filtering, as the GL blit does; the sprites keep their point sampler.
static ID3D11SamplerState* d3d11_present_sampler;
static ID3D11Texture2D* d3d11_depth_texture;
static ID3D11DepthStencilView* d3d11_depth_view;
static ID3D11RasterizerState* d3d11_rasterizer;
static ID3D11BlendState* d3d11_blend;
static ID3D11DepthStencilState* d3d11_depth_state;
static ID3D11SamplerState* d3d11_sampler;
static ID3D11VertexShader* d3d11_vertex_shader;
static ID3D11PixelShader* d3d11_pixel_shader;
static ID3D11InputLayout* d3d11_input_layout;
static ID3D11Buffer* d3d11_constant_buffer;
static ID3D11Buffer* d3d11_quad_buffer;
static ID3D11Buffer* d3d11_instance_buffer;
static ID3D11Texture2D* d3d11_staging;

// Textures by handle - 1; a handle is given out once and its entry cleared on release.
static ID3D11ShaderResourceView* d3d11_textures[TEXTURE_SLOT_COUNT];
// Each texture's pixels, kept from its upload so that a lost device gets it back under the same handle.
struct D3D11_TEXTURE_COPY {
    uint32_t width, height;
    bool srgb;
    uint8_t* pixels;
};
static D3D11_TEXTURE_COPY d3d11_texture_copies[TEXTURE_SLOT_COUNT];
// Each texture's outline mask (none for a large one), made from its pixels with it, and the shape it
// was made from.
static ID3D11ShaderResourceView* d3d11_masks[TEXTURE_SLOT_COUNT];
static OUTLINE_MASK d3d11_mask_shapes[TEXTURE_SLOT_COUNT];

// The outline ring's shaders: the shared quad placed by the ring's constant block, covering what
// lies within the ring's reach of the shape in the mask, with one pixel of edge. Compiled when the
// pipeline is made; a device that refuses them draws each ring as its copies. Pixels the ring leaves
// uncovered are written with alpha 0, which keeps their colour (nothing reads the target's alpha),
// rather than discarded: Wine's compiler takes neither discard nor clip.
static const char D3D11_RING_SHADERS[] = R"(
struct QUAD_VERTEX {
    float3 position : POSITION;
    float4 color : COLOR;
    float2 texcoord : TEXCOORD0;
    float4 matrix0 : SPRITEMATRIX0;
    float4 matrix1 : SPRITEMATRIX1;
    float4 matrix2 : SPRITEMATRIX2;
    float4 matrix3 : SPRITEMATRIX3;
    float4 uvScale : UVSCALE;
    float4 uvOffset : UVOFFSET;
    float4 spriteColor : SPRITECOLOR;
    float4 secondColor : SECONDCOLOR;
};
struct RING_PIXEL {
    float4 position : SV_POSITION;
    float2 texcoord : TEXCOORD0;
    float4 color : COLOR;
    nointerpolation float2 ring : RING;
};
Texture2D ringMask : register(t0);
SamplerState ringSampler : register(s0);
RING_PIXEL RingVS(QUAD_VERTEX v) {
    RING_PIXEL o;
    float4 p = float4(v.position, 1.0);
    o.position = float4(dot(p, v.matrix0), dot(p, v.matrix1), dot(p, v.matrix2), dot(p, v.matrix3));
    o.texcoord = v.texcoord * v.uvScale.xy + v.uvOffset.xy;
    o.color = v.spriteColor;
    o.ring = v.secondColor.xy;
    return o;
}
float4 RingPS(RING_PIXEL i) : SV_TARGET {
    float distance = ringMask.Sample(ringSampler, i.texcoord).r;
    float cover = saturate((i.ring.x - distance) * i.ring.y + 0.5);
    return saturate(float4(i.color.rgb, cover * i.color.a));
}
)";
static ID3D11VertexShader* d3d11_ring_vertex_shader;
static ID3D11PixelShader* d3d11_ring_pixel_shader;

// A device lost to a driver update, a GPU reset or a change of adapter is made again at the next
// present; while that fails, again at most once a second.
constexpr ULONGLONG D3D11_REBUILD_RETRY_MS = 1000;
static bool d3d11_device_lost;
static ULONGLONG d3d11_rebuild_tried;
static int32_t d3d11_rebuild_count;
static bool d3d11_removal_simulated;

static SPRITE_CONSTANTS d3d11_sprites[D3D11_SPRITE_CAPACITY];
static D3D11_BATCH d3d11_batches[D3D11_SPRITE_CAPACITY];
static int32_t d3d11_sprite_count, d3d11_batch_count;

static uint8_t d3d11_readback[LOGICAL_SCREEN_WIDTH * LOGICAL_SCREEN_HEIGHT * 3];

template <typename T>
static void D3D11Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The client area's size; false while it has none (minimised).
static bool D3D11ClientSize(UINT* width, UINT* height) {
    RECT client = {};
    if (!d3d11_window || !GetClientRect(d3d11_window, &client)) return false;
    if (client.right <= client.left || client.bottom <= client.top) return false;
    *width = static_cast<UINT>(client.right - client.left);
    *height = static_cast<UINT>(client.bottom - client.top);
    return true;
}

// Takes the swap chain's buffer and its view, after creation or a resize.
static bool D3D11ChainViewsGet(UINT width, UINT height) {
    d3d11_swap_chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&d3d11_chain_buffer));
    if (d3d11_chain_buffer) d3d11_device->CreateRenderTargetView(d3d11_chain_buffer, nullptr, &d3d11_chain_view);
    if (!d3d11_chain_view) {
        D3D11Release(d3d11_chain_buffer);
        d3d11_chain_width = d3d11_chain_height = 0;
        return false;
    }
    d3d11_chain_width = width;
    d3d11_chain_height = height;
    return true;
}

// The buffers follow the client area: after WM_SIZE (a drag of the frame, maximising, F11) the next
// present finds the new size here. A failure keeps no buffer, and the next present tries again.
static void D3D11ChainResize(UINT width, UINT height) {
    static bool reported;
    d3d11_context->OMSetRenderTargets(0, nullptr, nullptr);
    D3D11Release(d3d11_chain_view);
    D3D11Release(d3d11_chain_buffer);
    d3d11_chain_width = d3d11_chain_height = 0;
    const HRESULT hr = d3d11_swap_chain->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, 0);
    if ((FAILED(hr) || !D3D11ChainViewsGet(width, height)) && !reported) {
        fprintf(stderr, "velmora: the swap chain cannot take the window's size %ux%u (0x%08lx)\n", width, height,
                static_cast<unsigned long>(hr));
        reported = true;
    }
    d3d11_context->OMSetRenderTargets(1, &d3d11_target_view, d3d11_depth_view);
}

// Without a device or its shaders the game cannot draw: after the box that says so (with the error
// icon) and the ones that follow it in start-up, the process ends with status 1 before any frame,
// instead of running the title unseen behind a blank window.
constexpr int32_t D3D11_START_UP_FAILED_STATUS = 1;

static void D3D11StartUpFailed() {
    win32_message_box_icon = MB_ICONERROR;
    PlatformQuitPost(D3D11_START_UP_FAILED_STATUS);
}

static void D3D11Repaint();

static bool D3D11DeviceCreate(HWND window) {
    d3d11_window = window;
    UINT chainWidth = LOGICAL_SCREEN_WIDTH, chainHeight = LOGICAL_SCREEN_HEIGHT;
    D3D11ClientSize(&chainWidth, &chainHeight);
    DXGI_SWAP_CHAIN_DESC chain = {};
    chain.BufferDesc.Width = chainWidth;
    chain.BufferDesc.Height = chainHeight;
    chain.BufferDesc.RefreshRate.Numerator = 60;
    chain.BufferDesc.RefreshRate.Denominator = 1;
    chain.BufferDesc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    chain.SampleDesc.Count = 1;
    chain.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    chain.BufferCount = 1;
    chain.OutputWindow = d3d11_window;
    chain.Windowed = TRUE;
    chain.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    HRESULT hr = D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                               D3D11_SDK_VERSION, &chain, &d3d11_swap_chain, &d3d11_device, nullptr,
                                               &d3d11_context);
    if (FAILED(hr)) {
        fprintf(stderr, "velmora: D3D11CreateDeviceAndSwapChain failed (0x%08lx)\n", static_cast<unsigned long>(hr));
        d3d11_window = nullptr;
        return false;
    }

    D3D11ChainViewsGet(chainWidth, chainHeight);
    // Alt+Enter would switch DXGI to exclusive fullscreen behind the window's back; F11 is the
    // window's own fullscreen, as on Linux.
    IDXGIFactory* factory = nullptr;
    if (SUCCEEDED(d3d11_swap_chain->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory))) &&
        factory) {
        factory->MakeWindowAssociation(d3d11_window, DXGI_MWA_NO_ALT_ENTER);
        factory->Release();
    }

    D3D11_TEXTURE2D_DESC target = {};
    target.Width = LOGICAL_SCREEN_WIDTH;
    target.Height = LOGICAL_SCREEN_HEIGHT;
    target.MipLevels = 1;
    target.ArraySize = 1;
    target.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    target.SampleDesc.Count = 1;
    target.Usage = D3D11_USAGE_DEFAULT;
    target.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    d3d11_device->CreateTexture2D(&target, nullptr, &d3d11_target_texture);
    if (d3d11_target_texture) {
        d3d11_device->CreateRenderTargetView(d3d11_target_texture, nullptr, &d3d11_target_view);
        d3d11_device->CreateShaderResourceView(d3d11_target_texture, nullptr, &d3d11_target_resource);
    }

    D3D11_TEXTURE2D_DESC depth = {};
    depth.Width = LOGICAL_SCREEN_WIDTH;
    depth.Height = LOGICAL_SCREEN_HEIGHT;
    depth.MipLevels = 1;
    depth.ArraySize = 1;
    depth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depth.SampleDesc.Count = 1;
    depth.Usage = D3D11_USAGE_DEFAULT;
    depth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    d3d11_device->CreateTexture2D(&depth, nullptr, &d3d11_depth_texture);
    if (d3d11_depth_texture) {
        D3D11_DEPTH_STENCIL_VIEW_DESC view = {};
        view.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
        view.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        d3d11_device->CreateDepthStencilView(d3d11_depth_texture, &view, &d3d11_depth_view);
    }
    d3d11_context->OMSetRenderTargets(1, &d3d11_target_view, d3d11_depth_view);
    // Black, not whatever the memory held, for a repaint before the first frame.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (d3d11_target_view) d3d11_context->ClearRenderTargetView(d3d11_target_view, black);

    D3D11_VIEWPORT viewport = {0.0f, 0.0f, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, 0.0f, 1.0f};
    d3d11_context->RSSetViewports(1, &viewport);

    // Culling off, so mirrored sprites, whose winding is reversed, are drawn like any other.
    D3D11_RASTERIZER_DESC rasterizer = {};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    d3d11_device->CreateRasterizerState(&rasterizer, &d3d11_rasterizer);
    d3d11_context->RSSetState(d3d11_rasterizer);

    // Every sprite is blended over what is drawn; the alpha left behind is the last sprite's own.
    D3D11_BLEND_DESC blend = {};
    blend.RenderTarget[0].BlendEnable = TRUE;
    blend.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
    blend.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    blend.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    blend.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    blend.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
    blend.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    blend.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    d3d11_device->CreateBlendState(&blend, &d3d11_blend);
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    d3d11_context->OMSetBlendState(d3d11_blend, factor, 0xFFFFFFFF);

    // Draw order alone decides what covers what.
    D3D11_DEPTH_STENCIL_DESC depthState = {};
    depthState.DepthEnable = FALSE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    depthState.DepthFunc = D3D11_COMPARISON_LESS;
    d3d11_device->CreateDepthStencilState(&depthState, &d3d11_depth_state);
    d3d11_context->OMSetDepthStencilState(d3d11_depth_state, 0);

    // Screenshots copy the target here and read it back; made once, not per shot.
    D3D11_TEXTURE2D_DESC staging = {};
    staging.Width = LOGICAL_SCREEN_WIDTH;
    staging.Height = LOGICAL_SCREEN_HEIGHT;
    staging.MipLevels = 1;
    staging.ArraySize = 1;
    staging.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    staging.SampleDesc.Count = 1;
    staging.Usage = D3D11_USAGE_STAGING;
    staging.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d3d11_device->CreateTexture2D(&staging, nullptr, &d3d11_staging);
    win32_game_window_repaint = D3D11Repaint;
    return true;
}

static bool D3D11DeviceInit(void* window) {
    if (D3D11DeviceCreate(static_cast<HWND>(window))) return true;
    D3D11StartUpFailed();
    return false;
}

// The compiled shader object from the rom/ that was found (beside the executable when the game is
// started from another folder), read the way the shipped game reads it; false with its message.
static ID3DBlob* D3D11ShaderRead(const char* named, const char* failText, const char* failCaption, bool starting) {
    char path[FILES_PATH_MAX];
    if (!RomPath(named, path, sizeof path)) snprintf(path, sizeof path, "%s", named);
    static wchar_t wide[FILES_PATH_MAX];
    Win32Widen(path, wide, FILES_PATH_MAX);
    ID3DBlob* blob = nullptr;
    if (FAILED(D3DReadFileToBlob(wide, &blob)) || !blob) {
        fprintf(stderr, "velmora: cannot read the shader %s\n", path);
        if (starting) {
            D3D11StartUpFailed();
            PlatformMessageBox(failText, failCaption, PLATFORM_MSGBOX_OK);
        }
        return nullptr;
    }
    return blob;
}

static void D3D11ShaderRefused(const char* named, const char* failText, const char* failCaption, bool starting) {
    fprintf(stderr, "velmora: the device refuses the shader %s\n", named);
    if (!starting) return;
    D3D11StartUpFailed();
    PlatformMessageBox(failText, failCaption, PLATFORM_MSGBOX_OK);
}

// One of the ring shaders compiled from D3D11_RING_SHADERS; nullptr, with the compiler's words on
// stderr, when it cannot be.
static ID3DBlob* D3D11RingShaderCompile(const char* entry, const char* target) {
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    const HRESULT hr = D3DCompile(D3D11_RING_SHADERS, sizeof D3D11_RING_SHADERS - 1, "outline ring", nullptr, nullptr,
                                  entry, target, 0, 0, &code, &errors);
    if (FAILED(hr) || !code) {
        fprintf(stderr, "velmora: the outline ring shader %s does not compile (0x%08lx), rings are drawn as copies%s%s\n",
                entry, static_cast<unsigned long>(hr), errors ? ":\n" : "",
                errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        D3D11Release(errors);
        D3D11Release(code);
        return nullptr;
    }
    D3D11Release(errors);
    return code;
}

static void D3D11RingShadersCreate() {
    ID3DBlob* vs = D3D11RingShaderCompile("RingVS", "vs_4_0");
    ID3DBlob* ps = vs ? D3D11RingShaderCompile("RingPS", "ps_4_0") : nullptr;
    if (vs && ps) {
        d3d11_device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &d3d11_ring_vertex_shader);
        d3d11_device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &d3d11_ring_pixel_shader);
    }
    D3D11Release(vs);
    D3D11Release(ps);
    if (d3d11_ring_vertex_shader && d3d11_ring_pixel_shader) return;
    if (vs && ps) fprintf(stderr, "velmora: the device refuses the outline ring shaders, rings are drawn as copies\n");
    D3D11Release(d3d11_ring_vertex_shader);
    D3D11Release(d3d11_ring_pixel_shader);
}

// At start-up a failure shows its box and ends the game; when a lost device is made again it is
// only reported, and tried again later.
static bool D3D11PipelineCreate(bool starting) {
    // Point sampling, repeating outside 0 ... 1. The shader's plain Sample() needs a filter that is
    // not a comparison one: a comparison sampler is only defined with SampleCmp.
    D3D11_SAMPLER_DESC sampler = {};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.MaxAnisotropy = 16;
    sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    sampler.MaxLOD = D3D11_FLOAT32_MAX;
    d3d11_device->CreateSamplerState(&sampler, &d3d11_sampler);
    d3d11_context->PSSetSamplers(0, 1, &d3d11_sampler);
    D3D11_SAMPLER_DESC present = {};
    present.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    present.AddressU = present.AddressV = present.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    present.ComparisonFunc = D3D11_COMPARISON_NEVER;
    present.MaxLOD = D3D11_FLOAT32_MAX;
    d3d11_device->CreateSamplerState(&present, &d3d11_present_sampler);

    ID3DBlob* vs = D3D11ShaderRead("rom/shaderVS.cso", "VS.cso 読み込み失敗", "VS", starting);
    if (!vs) return false;
    d3d11_device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &d3d11_vertex_shader);
    if (!d3d11_vertex_shader) {
        // A file the device refuses is as good as none, and the player is told the same.
        vs->Release();
        D3D11ShaderRefused("rom/shaderVS.cso", "VS.cso 読み込み失敗", "VS", starting);
        return false;
    }
    // The quad's three elements in slot 0; the sprite's constant block, per instance, in slot 1.
    const D3D11_INPUT_ELEMENT_DESC layout[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"SPRITEMATRIX", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"SPRITEMATRIX", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 16, D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"SPRITEMATRIX", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 32, D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"SPRITEMATRIX", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 48, D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"UVSCALE", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, offsetof(SPRITE_CONSTANTS, uvScale),
         D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"UVOFFSET", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, offsetof(SPRITE_CONSTANTS, uvOffset),
         D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"SPRITECOLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, offsetof(SPRITE_CONSTANTS, color),
         D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"SECONDCOLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, offsetof(SPRITE_CONSTANTS, secondColor),
         D3D11_INPUT_PER_INSTANCE_DATA, 1},
    };
    d3d11_device->CreateInputLayout(layout, sizeof layout / sizeof layout[0], vs->GetBufferPointer(),
                                    vs->GetBufferSize(), &d3d11_input_layout);
    vs->Release();
    d3d11_context->IASetInputLayout(d3d11_input_layout);

    ID3DBlob* ps = D3D11ShaderRead("rom/shaderPS.cso", "PS.cso 読み込み失敗", "PS", starting);
    if (!ps) return false;
    d3d11_device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &d3d11_pixel_shader);
    ps->Release();
    if (!d3d11_pixel_shader) {
        D3D11ShaderRefused("rom/shaderPS.cso", "PS.cso 読み込み失敗", "PS", starting);
        return false;
    }
    if (!d3d11_input_layout) {
        // The vertex shader does not take the quad's vertices: it is refused with them.
        D3D11ShaderRefused("rom/shaderVS.cso", "VS.cso 読み込み失敗", "VS", starting);
        return false;
    }

    // The one constant block, bound to both stages; the batches carry each sprite's copy per instance.
    D3D11_BUFFER_DESC constants = {};
    constants.ByteWidth = sizeof(SPRITE_CONSTANTS);
    constants.Usage = D3D11_USAGE_DEFAULT;
    constants.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    constants.StructureByteStride = 4;
    d3d11_device->CreateBuffer(&constants, nullptr, &d3d11_constant_buffer);
    d3d11_context->VSSetConstantBuffers(0, 1, &d3d11_constant_buffer);
    d3d11_context->PSSetConstantBuffers(0, 1, &d3d11_constant_buffer);

    d3d11_context->VSSetShader(d3d11_vertex_shader, nullptr, 0);
    d3d11_context->PSSetShader(d3d11_pixel_shader, nullptr, 0);
    D3D11RingShadersCreate();
    return true;
}

static bool D3D11PipelineInit() { return D3D11PipelineCreate(true); }

static void D3D11QuadInit() {
    if (!d3d11_device) return;
    D3D11_BUFFER_DESC quad = {};
    quad.ByteWidth = D3D11_QUAD_VERTEX_CAPACITY * sizeof(SPRITE_VERTEX);
    quad.Usage = D3D11_USAGE_DYNAMIC;
    quad.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    quad.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    d3d11_device->CreateBuffer(&quad, nullptr, &d3d11_quad_buffer);
    D3D11_BUFFER_DESC instances = quad;
    instances.ByteWidth = sizeof d3d11_sprites;
    d3d11_device->CreateBuffer(&instances, nullptr, &d3d11_instance_buffer);
    if (!d3d11_quad_buffer || !d3d11_instance_buffer) return;

    // Texture coordinate (0, 0) at the sprite's top-left corner, so textures stand upright.
    static const SPRITE_VERTEX corners[4] = {
        {{-0.5f, -0.5f, 0.0f}, {1, 1, 1, 1}, {0, 0}},
        {{0.5f, -0.5f, 0.0f}, {1, 1, 1, 1}, {1, 0}},
        {{-0.5f, 0.5f, 0.0f}, {1, 1, 1, 1}, {0, 1}},
        {{0.5f, 0.5f, 0.0f}, {1, 1, 1, 1}, {1, 1}},
    };
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (SUCCEEDED(d3d11_context->Map(d3d11_quad_buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
        memcpy(mapped.pData, corners, sizeof corners);
        d3d11_context->Unmap(d3d11_quad_buffer, 0);
    }
    ID3D11Buffer* buffers[2] = {d3d11_quad_buffer, d3d11_instance_buffer};
    const UINT strides[2] = {sizeof(SPRITE_VERTEX), sizeof(SPRITE_CONSTANTS)};
    const UINT offsets[2] = {0, 0};
    d3d11_context->IASetVertexBuffers(0, 2, buffers, strides, offsets);
    d3d11_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
}

// One upload of every queued constant block, then one instanced draw per batch.
static void D3D11Flush() {
    if (d3d11_sprite_count == 0) return;
    if (!d3d11_instance_buffer || !d3d11_vertex_shader || !d3d11_pixel_shader) {
        d3d11_sprite_count = d3d11_batch_count = 0;
        return;
    }
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (SUCCEEDED(d3d11_context->Map(d3d11_instance_buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
        memcpy(mapped.pData, d3d11_sprites, static_cast<size_t>(d3d11_sprite_count) * sizeof(SPRITE_CONSTANTS));
        d3d11_context->Unmap(d3d11_instance_buffer, 0);
        bool rings = false;  // the ring shaders and the mask's linear, clamped sampler are bound
        for (int32_t b = 0; b < d3d11_batch_count; b++) {
            const D3D11_BATCH& batch = d3d11_batches[b];
            if ((batch.mask >= 0) != rings) {
                rings = batch.mask >= 0;
                d3d11_context->VSSetShader(rings ? d3d11_ring_vertex_shader : d3d11_vertex_shader, nullptr, 0);
                d3d11_context->PSSetShader(rings ? d3d11_ring_pixel_shader : d3d11_pixel_shader, nullptr, 0);
                d3d11_context->PSSetSamplers(0, 1, rings ? &d3d11_present_sampler : &d3d11_sampler);
            }
            // A slot with no texture binds none: the shader then samples transparent black.
            ID3D11ShaderResourceView* view = nullptr;
            if (rings) {
                view = d3d11_masks[batch.mask];
            } else if (batch.slot >= 0) {
                const uint32_t handle = texture_slots[batch.slot].handle;
                if (handle >= 1 && handle <= TEXTURE_SLOT_COUNT) view = d3d11_textures[handle - 1];
            }
            d3d11_context->PSSetShaderResources(0, 1, &view);
            d3d11_context->DrawInstanced(4, static_cast<UINT>(batch.count), 0, static_cast<UINT>(batch.first));
        }
        if (rings) {
            d3d11_context->VSSetShader(d3d11_vertex_shader, nullptr, 0);
            d3d11_context->PSSetShader(d3d11_pixel_shader, nullptr, 0);
            d3d11_context->PSSetSamplers(0, 1, &d3d11_sampler);
        }
    }
    d3d11_sprite_count = d3d11_batch_count = 0;
}

// Queues a constant block in the batch of its texture slot, or of its ring mask.
static void D3D11Queue(const SPRITE_CONSTANTS& constants, int32_t slot, int32_t mask) {
    if (d3d11_sprite_count == D3D11_SPRITE_CAPACITY) D3D11Flush();
    const D3D11_BATCH* last = d3d11_batch_count > 0 ? &d3d11_batches[d3d11_batch_count - 1] : nullptr;
    if (!last || last->slot != slot || last->mask != mask) {
        d3d11_batches[d3d11_batch_count++] = D3D11_BATCH{slot, mask, d3d11_sprite_count, 0};
    }
    d3d11_sprites[d3d11_sprite_count++] = constants;
    d3d11_batches[d3d11_batch_count - 1].count++;
}

static void D3D11SpriteDraw(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& constants) {
    const int32_t slot = sprite.textureSlot >= 0 && sprite.textureSlot < TEXTURE_SLOT_COUNT &&
                                 texture_slots[sprite.textureSlot].used
                             ? sprite.textureSlot
                             : -1;
    D3D11Queue(constants, slot, -1);
}

static bool D3D11OutlineDraw(const SPRITE_OUTLINE& outline) {
    if (!d3d11_ring_vertex_shader || !d3d11_ring_pixel_shader) return false;
    const int32_t slot = outline.sprite.textureSlot;
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return false;
    const uint32_t handle = texture_slots[slot].handle;
    if (handle < 1 || handle > TEXTURE_SLOT_COUNT || !d3d11_masks[handle - 1]) return false;
    const OUTLINE_MASK& mask = d3d11_mask_shapes[handle - 1];
    const OUTLINE_MASK_PLACE place = {0, 0, mask.width + 2 * mask.pad, mask.height + 2 * mask.pad};
    OUTLINE_QUAD quad;
    if (!OutlineQuadPlace(outline, mask, place, quad)) return false;
    D3D11Queue(quad.constants, -1, static_cast<int32_t>(handle - 1));
    return true;
}

// An immutable texture of RGBA rows and its view; nullptr when the device refuses it.
static ID3D11ShaderResourceView* D3D11TextureView(const uint8_t* pixels, uint32_t width, uint32_t height, bool srgb) {
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = srgb ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA data = {pixels, width * 4, 0};
    ID3D11Texture2D* texture = nullptr;
    if (FAILED(d3d11_device->CreateTexture2D(&desc, &data, &texture)) || !texture) return nullptr;
    ID3D11ShaderResourceView* view = nullptr;
    const HRESULT hr = d3d11_device->CreateShaderResourceView(texture, nullptr, &view);
    texture->Release();
    return SUCCEEDED(hr) ? view : nullptr;
}

// The outline mask of texture entry `index` from its pixels, a 16-bit float texture of its own; none for
// a texture too large for one or a device that refuses it (its rings are then drawn as copies).
static void D3D11MaskMake(int32_t index, const uint8_t* pixels, uint32_t width, uint32_t height) {
    D3D11Release(d3d11_masks[index]);
    TGA_IMAGE image = {};
    image.width = width;
    image.height = height;
    image.pixels = const_cast<uint8_t*>(pixels);
    OUTLINE_MASK mask;
    if (!OutlineMaskBuild(image, mask)) return;
    const UINT side[2] = {static_cast<UINT>(mask.width + 2 * mask.pad), static_cast<UINT>(mask.height + 2 * mask.pad)};
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = side[0];
    desc.Height = side[1];
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R16_FLOAT;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA data = {mask.distance, side[0] * 2, 0};
    ID3D11Texture2D* texture = nullptr;
    if (FAILED(d3d11_device->CreateTexture2D(&desc, &data, &texture)) || !texture) return;
    d3d11_device->CreateShaderResourceView(texture, nullptr, &d3d11_masks[index]);
    texture->Release();
    mask.distance = nullptr;
    d3d11_mask_shapes[index] = mask;
}

static bool D3D11TextureCreate(const TGA_IMAGE& image, uint32_t* handle) {
    if (!d3d11_device || image.width == 0 || image.height == 0 ||
        image.width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || image.height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return false;
    int32_t unused = -1;
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT && unused < 0; i++) {
        if (!d3d11_textures[i]) unused = i;
    }
    if (unused < 0) return false;
    d3d11_textures[unused] = D3D11TextureView(image.pixels, image.width, image.height, image.srgb);
    if (!d3d11_textures[unused]) return false;
    D3D11MaskMake(unused, image.pixels, image.width, image.height);
    // Loaded once, at start-up or a scene's entry: the copy is not made per frame.
    D3D11_TEXTURE_COPY& copy = d3d11_texture_copies[unused];
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
    copy.pixels = static_cast<uint8_t*>(malloc(bytes));
    if (copy.pixels) {
        memcpy(copy.pixels, image.pixels, bytes);
        copy.width = image.width;
        copy.height = image.height;
        copy.srgb = image.srgb;
    }
    *handle = static_cast<uint32_t>(unused + 1);
    return true;
}

static void D3D11TextureCopyFree(int32_t index) {
    free(d3d11_texture_copies[index].pixels);
    d3d11_texture_copies[index] = D3D11_TEXTURE_COPY{};
}

static void D3D11TextureRelease(uint32_t handle) {
    // Sprites still queued may use it.
    D3D11Flush();
    if (handle < 1 || handle > TEXTURE_SLOT_COUNT) return;
    D3D11Release(d3d11_textures[handle - 1]);
    D3D11Release(d3d11_masks[handle - 1]);
    D3D11TextureCopyFree(static_cast<int32_t>(handle - 1));
}

static void D3D11Clear() {
    D3D11Flush();
    if (!d3d11_context) return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (d3d11_target_view) d3d11_context->ClearRenderTargetView(d3d11_target_view, black);
    if (d3d11_depth_view) d3d11_context->ClearDepthStencilView(d3d11_depth_view, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

static bool D3D11Screenshot(const char* path) {
    D3D11Flush();
    if (!d3d11_staging || !d3d11_target_texture) {
        fprintf(stderr, "velmora: screenshot %s not written: no render target to read\n", path);
        return false;
    }
    d3d11_context->CopyResource(d3d11_staging, d3d11_target_texture);
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (FAILED(d3d11_context->Map(d3d11_staging, 0, D3D11_MAP_READ, 0, &mapped))) {
        fprintf(stderr, "velmora: screenshot %s not written: the target cannot be read back\n", path);
        return false;
    }
    // Blue, green, red, alpha in the target; red, green, blue in the file, top row first in both.
    for (int32_t y = 0; y < LOGICAL_SCREEN_HEIGHT; y++) {
        const uint8_t* in = static_cast<const uint8_t*>(mapped.pData) + static_cast<size_t>(y) * mapped.RowPitch;
        uint8_t* out = d3d11_readback + static_cast<size_t>(y) * LOGICAL_SCREEN_WIDTH * 3;
        for (int32_t x = 0; x < LOGICAL_SCREEN_WIDTH; x++) {
            out[3 * x + 0] = in[4 * x + 2];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 0];
        }
    }
    d3d11_context->Unmap(d3d11_staging, 0);
    if (!GLPngWrite(path, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, d3d11_readback)) {
        fprintf(stderr, "velmora: cannot write the screenshot %s\n", path);
        return false;
    }
    return true;
}

// The target drawn as one sprite of the shared quad filling the viewport: the sprite shaders with an
// identity placement, full texture coordinates, white and no silhouette, without blending.
static void D3D11TargetDraw(const D3D11_VIEWPORT& viewport) {
    SPRITE_CONSTANTS whole = {};
    whole.matrix[0][0] = 2.0f;   // x from -0.5 ... 0.5 to -1 ... 1
    whole.matrix[1][1] = -2.0f;  // y likewise, the texture's top row at the top
    whole.matrix[3][3] = 1.0f;
    for (int i = 0; i < 4; i++) {
        whole.uvScale[i] = 1.0f;
        whole.color[i] = 1.0f;
        whole.secondColor[i] = -1.0f;
    }
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (FAILED(d3d11_context->Map(d3d11_instance_buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) return;
    memcpy(mapped.pData, &whole, sizeof whole);
    d3d11_context->Unmap(d3d11_instance_buffer, 0);
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    d3d11_context->OMSetBlendState(nullptr, factor, 0xFFFFFFFF);
    d3d11_context->RSSetViewports(1, &viewport);
    d3d11_context->PSSetSamplers(0, 1, &d3d11_present_sampler);
    d3d11_context->PSSetShaderResources(0, 1, &d3d11_target_resource);
    d3d11_context->DrawInstanced(4, 1, 0, 0);
    // Back to the sprites' state; the target is unbound as a texture before it is drawn into again.
    ID3D11ShaderResourceView* none = nullptr;
    d3d11_context->PSSetShaderResources(0, 1, &none);
    d3d11_context->PSSetSamplers(0, 1, &d3d11_sampler);
    d3d11_context->OMSetBlendState(d3d11_blend, factor, 0xFFFFFFFF);
    const D3D11_VIEWPORT logical = {0.0f, 0.0f, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, 0.0f, 1.0f};
    d3d11_context->RSSetViewports(1, &logical);
}

// The 1920 x 1080 target is scaled into the client area, letterboxed with black bars where the
// window's shape is not 16:9 (the same rectangle the mouse is mapped back through); at 1920 x 1080
// it is copied as it is. A minimised window shows nothing and presents nothing.
static void D3D11Show() {
    if (!d3d11_swap_chain || !d3d11_target_texture) return;
    UINT width = 0, height = 0;
    if (!D3D11ClientSize(&width, &height)) return;
    if (width != d3d11_chain_width || height != d3d11_chain_height) D3D11ChainResize(width, height);
    if (!d3d11_chain_view) return;
    int32_t x, y, w, h;
    RenderLetterbox(static_cast<int32_t>(width), static_cast<int32_t>(height), &x, &y, &w, &h);
    if (x == 0 && y == 0 && w == LOGICAL_SCREEN_WIDTH && h == LOGICAL_SCREEN_HEIGHT) {
        d3d11_context->CopyResource(d3d11_chain_buffer, d3d11_target_texture);
    } else {
        d3d11_context->OMSetRenderTargets(1, &d3d11_chain_view, nullptr);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (x != 0 || y != 0 || w != static_cast<int32_t>(width) || h != static_cast<int32_t>(height))
            d3d11_context->ClearRenderTargetView(d3d11_chain_view, black);
        // Without the sprite pipeline nothing was drawn either: the window stays black.
        if (d3d11_instance_buffer && d3d11_quad_buffer && d3d11_vertex_shader && d3d11_pixel_shader &&
            d3d11_target_resource && d3d11_present_sampler) {
            const D3D11_VIEWPORT viewport = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                             static_cast<float>(h), 0.0f, 1.0f};
            D3D11TargetDraw(viewport);
        }
        d3d11_context->OMSetRenderTargets(1, &d3d11_target_view, d3d11_depth_view);
    }
    // The test hook stands in for a driver update between two frames.
    const HRESULT hr = d3d11_removal_simulated ? DXGI_ERROR_DEVICE_REMOVED : d3d11_swap_chain->Present(0, 0);
    d3d11_removal_simulated = false;
    if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET) {
        const HRESULT reason = hr == DXGI_ERROR_DEVICE_REMOVED ? d3d11_device->GetDeviceRemovedReason() : hr;
        fprintf(stderr, "velmora: the graphics device was lost (0x%08lx, 0x%08lx): making it again\n",
                static_cast<unsigned long>(hr), static_cast<unsigned long>(reason));
        d3d11_device_lost = true;
        d3d11_rebuild_tried = 0;
    }
}

static void D3D11DeviceRebuild();

static void D3D11Present() {
    D3D11Flush();
    if (d3d11_device_lost && GetTickCount64() - d3d11_rebuild_tried >= D3D11_REBUILD_RETRY_MS) D3D11DeviceRebuild();
    D3D11Show();
}

// Between frames the target holds the last finished frame; sprites of a frame still being drawn
// stay queued, so a box opened mid-frame shows the frame before.
static void D3D11Repaint() { D3D11Show(); }

// Everything made on the device, the textures' views included (not their pixels).
static void D3D11DeviceObjectsRelease() {
    d3d11_sprite_count = d3d11_batch_count = 0;
    if (d3d11_context) d3d11_context->ClearState();
    for (ID3D11ShaderResourceView*& view : d3d11_textures) D3D11Release(view);
    for (ID3D11ShaderResourceView*& view : d3d11_masks) D3D11Release(view);
    D3D11Release(d3d11_ring_pixel_shader);
    D3D11Release(d3d11_ring_vertex_shader);
    D3D11Release(d3d11_quad_buffer);
    D3D11Release(d3d11_instance_buffer);
    D3D11Release(d3d11_staging);
    D3D11Release(d3d11_constant_buffer);
    D3D11Release(d3d11_pixel_shader);
    D3D11Release(d3d11_input_layout);
    D3D11Release(d3d11_vertex_shader);
    D3D11Release(d3d11_sampler);
    D3D11Release(d3d11_present_sampler);
    D3D11Release(d3d11_depth_state);
    D3D11Release(d3d11_blend);
    D3D11Release(d3d11_rasterizer);
    D3D11Release(d3d11_depth_view);
    D3D11Release(d3d11_depth_texture);
    D3D11Release(d3d11_target_resource);
    D3D11Release(d3d11_target_view);
    D3D11Release(d3d11_target_texture);
    D3D11Release(d3d11_chain_view);
    D3D11Release(d3d11_chain_buffer);
    d3d11_chain_width = d3d11_chain_height = 0;
    D3D11Release(d3d11_swap_chain);
    D3D11Release(d3d11_context);
    D3D11Release(d3d11_device);
}

static void D3D11Shutdown() {
    win32_game_window_repaint = nullptr;
    D3D11DeviceObjectsRelease();
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) D3D11TextureCopyFree(i);
    d3d11_device_lost = false;
    d3d11_window = nullptr;
}

// A new device, swap chain, targets and states, the shaders read again from rom/, the quad, and
// every texture under its old handle from its kept pixels; the game's state is not touched. The
// frame that found the loss showed nothing; the next one draws as before.
static void D3D11DeviceRebuild() {
    HWND window = d3d11_window;
    d3d11_rebuild_tried = GetTickCount64();
    D3D11DeviceObjectsRelease();
    if (!D3D11DeviceCreate(window) || !D3D11PipelineCreate(false)) {
        D3D11DeviceObjectsRelease();
        d3d11_window = window;
        return;
    }
    D3D11QuadInit();
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) {
        const D3D11_TEXTURE_COPY& copy = d3d11_texture_copies[i];
        if (!copy.pixels) continue;
        d3d11_textures[i] = D3D11TextureView(copy.pixels, copy.width, copy.height, copy.srgb);
        if (!d3d11_textures[i]) fprintf(stderr, "velmora: texture %d did not come back with the device\n", i + 1);
        else D3D11MaskMake(i, copy.pixels, copy.width, copy.height);
    }
    d3d11_device_lost = false;
    d3d11_rebuild_count++;
}

static void* D3D11ContextGet() { return nullptr; }

// The shared quad goes with the game's textures, ahead of the sound and the device.
static void D3D11QuadRelease() {
    D3D11Flush();
    D3D11Release(d3d11_quad_buffer);
    D3D11Release(d3d11_instance_buffer);
}

// Every feature level 11_0 device takes 16384 texels a side.
static uint32_t D3D11TextureSizeMax() {
    return D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION < TGA_SIDE_MAX ? D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION : TGA_SIDE_MAX;
}

const RENDER_BACKEND render_d3d11_backend = {
    .deviceInit = D3D11DeviceInit,
    .pipelineInit = D3D11PipelineInit,
    .quadInit = D3D11QuadInit,
    .textureCreate = D3D11TextureCreate,
    .textureRelease = D3D11TextureRelease,
    .clear = D3D11Clear,
    .spriteDraw = D3D11SpriteDraw,
    .outlineDraw = D3D11OutlineDraw,
    .flush = D3D11Flush,
    .screenshot = D3D11Screenshot,
    .present = D3D11Present,
    .shutdown = D3D11Shutdown,
    // The editor's control window draws with real Win32 controls and shares nothing.
    .glContext = D3D11ContextGet,
    .quadRelease = D3D11QuadRelease,
    .textureSizeMax = D3D11TextureSizeMax,
    .textureReserve = nullptr,
    // The device message names D3D11CreateDeviceAndSwapChain, the call this backend makes.
    .deviceFailedCall = nullptr,
    .deviceFailedReason = nullptr,
    .textureLateTexels = 0,
};

ID3D11DeviceContext* D3D11ContextGetForTests() { return d3d11_context; }

void D3D11DeviceRemovedSimulate() { d3d11_removal_simulated = true; }

int32_t D3D11DeviceRebuildCount() { return d3d11_rebuild_count; }
