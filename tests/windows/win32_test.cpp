// The Windows backends from inside the process: the window classes, the pad polling, the Direct3D
// pipeline state, and the resources of the game's .exe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "render/renderBackend.h"
#include "platform/win32/win32Native.h"
#include "render/d3d11/d3d11Render.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

// Tests the Windows backends against the real system where possible: registered classes, a live
// Direct3D 11 device, the resources of the built .exe and the process's DPI state. Only XInput is
// replaced, by a function put into the global pointer that the pad polling calls. The fixtures set
// up such shared state and take it down again, and cases that need a device or a system function
// the machine lacks are skipped rather than failed.
TEST(Win32WindowClasses, BothTakeTheDarkBrushOfSystemColourOnePlusOne) {
    ASSERT_TRUE(Win32WindowClassesRegister());
    for (const wchar_t* name : {L"GameWindow", L"GameWindow_Edit"}) {
        WNDCLASSEXW info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &info));
        // A class may give a system colour index plus one in place of a brush handle, so colour 1
        // is stored as the value 2 and no real brush is involved.
        EXPECT_EQ(reinterpret_cast<intptr_t>(info.hbrBackground), 2);
    }
}

// A scripted XInput: connected or not, counting the questions.
static bool pad_fake_connected;
static int pad_fake_asked;

// Counts a call before deciding its answer, so failed questions count too. On failure it leaves
// the state untouched; whatever the caller then reports is the caller's own doing.
static DWORD WINAPI PadFakeGetState(DWORD user, XINPUT_STATE* state) {
    pad_fake_asked++;
    if (user != 0 || !pad_fake_connected) return ERROR_DEVICE_NOT_CONNECTED;
    memset(state, 0, sizeof *state);
    state->Gamepad.wButtons = XINPUT_GAMEPAD_A;
    return ERROR_SUCCESS;
}

class Win32PadPolling : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer is global and outlives the fixture, so TearDown must put the real
        // XInputGetState back for later tests.
        win32_xinput_get_state = PadFakeGetState;
        pad_fake_connected = false;
        pad_fake_asked = 0;
        // Each case starts from an asked, empty slot at time 0.
        Win32PadDevicesChanged();
        Win32PadPoll(0, &state);
        // The poll at time 0 only starts the waiting period; its question must not count in the
        // test itself.
        pad_fake_asked = 0;
    }
    void TearDown() override { win32_xinput_get_state = XInputGetState; }
    // Frames of 16 ms from start to end (exclusive): how many asked XInput.
    int Frames(uint32_t start, uint32_t end) {
        const int before = pad_fake_asked;
        // The end is exclusive: Frames(16, 32) polls once, at 16, and Frames(16, 176) polls ten
        // times, from 16 to 160.
        for (uint32_t t = start; t < end; t += 16) Win32PadPoll(t, &state);
        return pad_fake_asked - before;
    }
    PAD_STATE state = {};
};

TEST_F(Win32PadPolling, AnEmptySlotIsAskedAgainOnlyEveryTwoSeconds) {
    EXPECT_EQ(Frames(16, WIN32_PAD_RETRY_MS), 0);
    // The first frame in this range asks, at the moment the wait since time 0 has run out. The
    // next question is not due until a full wait later, which falls outside the range.
    EXPECT_EQ(Frames(WIN32_PAD_RETRY_MS, 2 * WIN32_PAD_RETRY_MS), 1);
    EXPECT_EQ(state.buttons, 0);
}

TEST_F(Win32PadPolling, ADeviceChangeAsksAtTheNextFrame) {
    pad_fake_connected = true;
    // Without this notice the slot, asked at time 0, would still be waiting at 16 and the new pad
    // would go unseen.
    Win32PadDevicesChanged();
    EXPECT_EQ(Frames(16, 32), 1);
    EXPECT_EQ(state.buttons, XINPUT_GAMEPAD_A);
}

TEST_F(Win32PadPolling, AConnectedPadIsReadEveryFrameUntilItGoes) {
    pad_fake_connected = true;
    Win32PadDevicesChanged();
    EXPECT_EQ(Frames(16, 16 * 11), 10);
    // The next range starts at 176 and ends, exclusive, at 176 + WIN32_PAD_RETRY_MS. It therefore
    // holds the question that finds the pad gone, but stops just short of the following retry.
    pad_fake_connected = false;
    // The frame that finds it gone asks; then the slot waits its two seconds.
    EXPECT_EQ(Frames(16 * 11, 16 * 12 + WIN32_PAD_RETRY_MS - 16), 1);
    // The A button was down in the last good reading and the fake writes nothing on failure, so
    // the polling itself must clear the state.
    EXPECT_EQ(state.buttons, 0);
}

// The Direct3D 11 device on a hidden game window, with the shaders of rom/.
class D3D11Pipeline : public ::testing::Test {
protected:
    void SetUp() override {
        window = Win32GameWindowCreate();
        ASSERT_NE(window, nullptr);
        // A skip here leaves out the test body, but TearDown still runs, so shutdown is also
        // called after a failed deviceInit.
        if (!render_d3d11_backend.deviceInit(window)) GTEST_SKIP() << "no Direct3D 11 device here";
        ASSERT_TRUE(render_d3d11_backend.pipelineInit());
        render_d3d11_backend.quadInit();
    }
    void TearDown() override {
        // The device goes first because it was set up on this window, which must still exist while
        // it shuts down.
        render_d3d11_backend.shutdown();
        if (window) DestroyWindow(window);
    }
    HWND window = nullptr;
};

TEST_F(D3D11Pipeline, TheSpriteSamplerPointSamplesWithoutComparisonAndRepeats) {
    ID3D11SamplerState* sampler = nullptr;
    // Reads back what is bound to pixel shader slot 0 after set-up alone, before any draw. The
    // getter adds a reference, hence the Release below.
    D3D11ContextGetForTests()->PSGetSamplers(0, 1, &sampler);
    ASSERT_NE(sampler, nullptr);
    D3D11_SAMPLER_DESC desc = {};
    sampler->GetDesc(&desc);
    sampler->Release();
    // Comparison filters have enum values of their own, so equality with the plain point filter
    // rules them out as well.
    EXPECT_EQ(desc.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(desc.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(desc.AddressV, D3D11_TEXTURE_ADDRESS_WRAP);
}

TEST(Win32WindowClasses, BothShowTheProgramsIconAtBothSizes) {
    ASSERT_TRUE(Win32WindowClassesRegister());
    for (const wchar_t* name : {L"GameWindow", L"GameWindow_Edit"}) {
        WNDCLASSEXW info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &info));
        EXPECT_NE(info.hIcon, nullptr);
        EXPECT_NE(info.hIconSm, nullptr);
    }
}

// One frame of a single sprite covering the whole screen with the texture of slot 0, written as PNG;
// the colour at the centre of the picture, 0xRRGGBB, or -1 when it cannot be read.
static long D3D11FrameCentre(const char* path) {
    RECORDED_SPRITE sprite = {};
    sprite.textureSlot = 0;
    SPRITE_CONSTANTS whole = {};
    // Clip space runs from -1 to 1, two units each way, hence the scale of 2. The minus sign turns
    // y over, and matrix[3][3] keeps w at 1.
    whole.matrix[0][0] = 2.0f;
    whole.matrix[1][1] = -2.0f;
    whole.matrix[3][3] = 1.0f;
    for (int i = 0; i < 4; i++) {
        whole.uvScale[i] = 1.0f;
        whole.color[i] = 1.0f;
        whole.secondColor[i] = -1.0f;
    }
    render_d3d11_backend.clear();
    render_d3d11_backend.spriteDraw(sprite, whole);
    render_d3d11_backend.flush();
    // The picture is taken after flush, so the sprite is in it, and before present hands the frame
    // over. The present follows even when the screenshot failed, so the frame is always finished.
    const bool written = render_d3d11_backend.screenshot(path);
    render_d3d11_backend.present();
    if (!written) return -1;
    int w = 0, h = 0, n = 0;
    // The last argument forces three channels, so the offsets below step by 3 whatever n reports.
    unsigned char* image = stbi_load(path, &w, &h, &n, 3);
    if (!image) return -1;
    // Row h / 2, column w / 2: for 640 by 480 that is pixel 240 * 640 + 320 = 153920, at byte
    // 461760.
    const unsigned char* p = image + (static_cast<size_t>(h / 2) * w + w / 2) * 3;
    const long rgb = (static_cast<long>(p[0]) << 16) | (p[1] << 8) | p[2];
    stbi_image_free(image);
    return rgb;
}

// A driver update between two frames: the present reports the device removed, the next present
// makes it again, and the same texture under the same handle draws the same picture.
TEST_F(D3D11Pipeline, ALostDeviceComesBackWithItsTexturesAndDrawsAsBefore) {
    uint8_t pixels[2 * 2 * 4];
    // All four texels have the same colour, so the centre reads the same wherever the sampler
    // lands.
    for (int i = 0; i < 4; i++) {
        pixels[4 * i + 0] = 200;
        pixels[4 * i + 1] = 40;
        pixels[4 * i + 2] = 30;
        pixels[4 * i + 3] = 255;
    }
    TGA_IMAGE image = {};
    image.width = image.height = 2;
    image.pixels = pixels;
    uint32_t handle = 0;
    ASSERT_TRUE(render_d3d11_backend.textureCreate(image, &handle));
    // The slot table is global; the old entry is put back at the end so that no released handle
    // stays in it.
    const TEXTURE_SLOT kept = texture_slots[0];
    texture_slots[0] = TEXTURE_SLOT{true, handle, 2, 2};
    const std::string dir = std::string(VELMORA_BINARY_DIR) + "/";
    const long before = D3D11FrameCentre((dir + "device_before.png").c_str());
    // 200, 40, 30 in hexadecimal are C8, 28, 1E, so red, green and blue must arrive unswapped and
    // unblended.
    EXPECT_EQ(before, 0xC8281EL);
    // Only the difference is checked, as the counter may already have moved before this test.
    const int32_t rebuilt = D3D11DeviceRebuildCount();
    D3D11DeviceRemovedSimulate();
    // This is the only present between the simulated removal and the second picture, which is
    // taken before its own frame's present.
    render_d3d11_backend.present();
    EXPECT_EQ(D3D11FrameCentre((dir + "device_after.png").c_str()), before);
    EXPECT_EQ(D3D11DeviceRebuildCount(), rebuilt + 1);
    EXPECT_NE(D3D11ContextGetForTests(), nullptr);
    render_d3d11_backend.textureRelease(handle);
    texture_slots[0] = kept;
}

// The resources of the game's own .exe, read as data.
class Win32GameResources : public ::testing::Test {
protected:
    void SetUp() override {
        MultiByteToWideChar(CP_UTF8, 0, VELMORA_EXE, -1, path, MAX_PATH);
        // Mapped this way the .exe runs no code and loads none of its imports, yet FindResourceW
        // works on it.
        exe = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(exe, nullptr) << VELMORA_EXE;
    }
    void TearDown() override {
        if (exe) FreeLibrary(exe);
    }
    // Copies by size, since a resource may contain zero bytes and need not end in one. The copy
    // stays valid after FreeLibrary. A missing resource gives an empty string, which fails the
    // callers' checks.
    std::string Resource(const wchar_t* type, int id) {
        HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(id), type);
        if (!found) return {};
        const char* data = static_cast<const char*>(LockResource(LoadResource(exe, found)));
        return std::string(data, SizeofResource(exe, found));
    }
    wchar_t path[MAX_PATH];
    HMODULE exe = nullptr;
};

TEST_F(Win32GameResources, TheIconComesAtEverySizeFromSixteenToTwoHundredFiftySix) {
    const std::string group = Resource(MAKEINTRESOURCEW(14), 1);  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u);
    // The header is three little-endian 16-bit words, the count being the third. Each image then
    // takes a 14-byte entry, so seven icons make 6 + 98 = 104 bytes.
    const int count = static_cast<unsigned char>(group[4]) | (static_cast<unsigned char>(group[5]) << 8);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<int> sides;
    for (int i = 0; i < count; i++) {
        // An entry begins with the width in one byte, which cannot hold 256, so 0 stands for it.
        // The cast matters where char is signed: 128 would otherwise read as -128.
        const int side = static_cast<unsigned char>(group[6 + 14 * i]);
        sides.push_back(side == 0 ? 256 : side);
    }
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST_F(Win32GameResources, TheVersionNamesTheProductAndItsVersion) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
    const std::pair<const wchar_t*, const wchar_t*> wanted[] = {
        {L"ProductName", L"Velmora"},
        {L"ProductVersion", L"1.0"},
        {L"FileDescription", L"Velmora, a falling-block puzzle game"},
    };
    for (const auto& entry : wanted) {
        // The block name is the language 0409, US English, followed by code page 04b0, which is
        // 1200, Unicode.
        std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + entry.first;
        void* value = nullptr;
        UINT length = 0;
        // The value points into info and is not freed; it lives as long as that vector.
        ASSERT_TRUE(VerQueryValueW(info.data(), key.c_str(), &value, &length)) << entry.first;
        EXPECT_STREQ(static_cast<const wchar_t*>(value), entry.second);
    }
}

TEST_F(Win32GameResources, TheManifestAsksForPerMonitorScaleAndCommonControlsSix) {
    const std::string manifest = Resource(MAKEINTRESOURCEW(24), 1);  // RT_MANIFEST
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
}

TEST(Win32Dpi, TheProcessFollowsEachMonitorsScale) {
    Win32DpiAwarenessSet();
    typedef HANDLE(WINAPI * THREAD_CONTEXT)();
    typedef int(WINAPI * AWARENESS_OF_CONTEXT)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Looked up at run time because older Windows lacks these functions. The step through void
    // (*)() keeps GCC from warning about a cast between unlike function types.
    auto context = reinterpret_cast<THREAD_CONTEXT>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<AWARENESS_OF_CONTEXT>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    if (!context || !awareness) GTEST_SKIP() << "no per-monitor scale on this system";
    EXPECT_EQ(awareness(context()), 2);  // DPI_AWARENESS_PER_MONITOR_AWARE
}

// WM_DPICHANGED with the scale the window is at (a test has one monitor): the client area keeps its
// pixels and the window sits where Windows suggests, whatever size the suggestion has.
TEST(Win32Dpi, AScaleChangeKeepsTheClientAreaInPixels) {
    Win32DpiAwarenessSet();
    // Must be set before the window is created, which takes its client size from here.
    platform_window_placement.width = CLIENT_WIDTH;
    platform_window_placement.height = CLIENT_HEIGHT;
    HWND window = Win32GameWindowCreate();
    ASSERT_NE(window, nullptr);
    RECT before = {}, outerBefore = {};
    GetClientRect(window, &before);
    GetWindowRect(window, &outerBefore);
    ASSERT_EQ(before.right, CLIENT_WIDTH);
    ASSERT_EQ(before.bottom, CLIENT_HEIGHT);
    // Twice the outer size on purpose: a handler that obeyed the suggested size would fail the
    // client checks below. An outer 656 by 519 gives {40, 30, 1352, 1068}.
    const RECT suggested = {40, 30, 40 + 2 * (outerBefore.right - outerBefore.left),
                            30 + 2 * (outerBefore.bottom - outerBefore.top)};
    typedef UINT(WINAPI * DPI_FOR_WINDOW)(HWND);
    auto forWindow = reinterpret_cast<DPI_FOR_WINDOW>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // 96 is the unscaled DPI, used where the system has no per-window value.
    const UINT dpi = forWindow ? forWindow(window) : 96;
    Win32GameWindowDpiChanged(window, dpi, &suggested);
    RECT after = {}, outer = {};
    GetClientRect(window, &after);
    GetWindowRect(window, &outer);
    EXPECT_EQ(after.right, CLIENT_WIDTH);
    EXPECT_EQ(after.bottom, CLIENT_HEIGHT);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    SIZE size = {};
    // The size announced for a scale must equal the outer size the window really took at that
    // scale.
    ASSERT_TRUE(Win32GameWindowDpiScaledSize(window, dpi, &size));
    EXPECT_EQ(size.cx, outer.right - outer.left);
    EXPECT_EQ(size.cy, outer.bottom - outer.top);
    DestroyWindow(window);
}
