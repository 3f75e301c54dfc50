// The GL renderer draws a known scene into its 1920 x 1080 target; the screenshot's pixels show the
// blending order, tinting, saturation, the silhouette mode and the fade. Needs a display (xvfb-run).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "app/app.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "render/gl/glApi.h"
#include "render/gl/glRender.h"
#include "render/render.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

// SDL's X11 start-up keeps a D-Bus buffer for the life of the process; that one is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// A TGA of w x 1 pixels (BGRA), written where TextureLoad will find it.
std::string WriteTga(const std::string& dir, const char* name, int w, const uint8_t* bgra) {
    const std::string path = dir + "/" + name;
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(w), 0, 1, 0, 32, 0x28};
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return "";
    fwrite(header, 1, sizeof header, file);
    fwrite(bgra, 1, static_cast<size_t>(w) * 4, file);
    fclose(file);
    // The loader drops the fourth character of its "rom:" paths; give it one to drop.
    return path.substr(0, 3) + "_" + path.substr(3);
}

struct PIXEL {
    int r, g, b;
};

PIXEL At(const unsigned char* image, int x, int y) {
    const unsigned char* p = image + (static_cast<size_t>(y) * 1920 + x) * 3;
    return PIXEL{p[0], p[1], p[2]};
}

void ExpectPixel(const unsigned char* image, int x, int y, PIXEL expected, const char* what) {
    const PIXEL p = At(image, x, y);
    EXPECT_NEAR(p.r, expected.r, 2) << what;
    EXPECT_NEAR(p.g, expected.g, 2) << what;
    EXPECT_NEAR(p.b, expected.b, 2) << what;
}

}  // namespace

namespace {

// The known scene drawn in a hidden window of the given size: a small one gets the picture copied in
// from the target, one of the logical screen's size is drawn into directly.
void KnownSceneCheck(int windowWidth, int windowHeight, bool intoWindow) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display for GL: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Without a depth buffer, as the game's window is.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window =
        SDL_CreateWindow("gl_test", 0, 0, windowWidth, windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        SDL_Quit();
        GTEST_SKIP() << "no GL window: " << SDL_GetError();
    }
    // Probe first, so that a machine without GL 3.3 skips instead of showing the device message.
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        GTEST_SKIP() << "no OpenGL 3.3 core context: " << SDL_GetError();
    }
    SDL_GL_DeleteContext(probe);

#ifdef VELMORA_SOURCE_DIR
    // The shaders are read from rom/ of the source tree.
    ASSERT_EQ(chdir(VELMORA_SOURCE_DIR), 0);
#endif
    ScratchFolder scratch("velmora_gl");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    const uint8_t gray[4] = {128, 128, 128, 255};
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t halfShape[8] = {0, 0, 255, 255, 0, 0, 0, 0};  // opaque red, then transparent

    ASSERT_TRUE(RenderDeviceInitWindow(window));
    ASSERT_TRUE(RenderDeviceActive());
    RenderPipelineInit();
    ASSERT_TRUE(RenderDeviceActive());
    ASSERT_EQ(TextureLoad(WriteTga(dir, "gray.tga", 1, gray).c_str()), 0);
    const int32_t whiteSlot = TextureLoad(WriteTga(dir, "white.tga", 1, white).c_str());
    const int32_t shapeSlot = TextureLoad(WriteTga(dir, "shape.tga", 2, halfShape).c_str());
    ASSERT_EQ(whiteSlot, 1);
    ASSERT_EQ(shapeSlot, 2);
    SpriteQuadInit();
    CameraReset();

    const FLOAT2 o = {0, 0}, one = {1, 1};
    const auto sceneDraw = [&](const std::string& shot) {
        RenderClear();
        SpriteDraw(0, 0, 1920, 1080, 0, COLOR4{0, 0, 1, 1}, whiteSlot, o, one);
        // Top left: half red, then half green over its left half; the later one is on top.
        SpriteDraw(-480, -270, 960, 540, 0, COLOR4{1, 0, 0, 0.5f}, whiteSlot, o, one);
        SpriteDraw(-720, -270, 480, 540, 0, COLOR4{0, 1, 0, 0.5f}, whiteSlot, o, one);
        // Top right: a tint, and a colour beyond 1 that saturates.
        SpriteDraw(480, -270, 960, 540, 0, COLOR4{0.5f, 0.25f, 1, 1}, whiteSlot, o, one);
        SpriteDraw(480, -270, 100, 100, 0, COLOR4{10, 0, 0, 1}, whiteSlot, o, one);
        // Bottom left: the silhouette mode paints the colour wherever the texture is opaque.
        SPRITE_MATRIX m = SpriteMatrixIdentity();
        SpriteMatrixApply(m, -480, 270, 0, 960, 540);
        SpriteDrawMatrix(m, COLOR4{0, 1, 0, 1}, shapeSlot, o, one, SPRITE_DRAW_MODE_ALT);
        // Bottom right: the fade's black rectangle halves the blue; an empty slot draws nothing.
        SpriteDrawRect(480, 270, 960, 540, COLOR4{0, 0, 0, 0.5f});
        SpriteDraw(480, 270, 960, 540, 0, COLOR4{1, 1, 1, 1}, 500, o, one);
        RenderScreenshotRequest(shot.c_str());
        RenderPresent();
    };
    const auto sceneCheck = [](const std::string& shot) {
        int w = 0, h = 0, n = 0;
        unsigned char* image = stbi_load(shot.c_str(), &w, &h, &n, 3);
        ASSERT_NE(image, nullptr) << "no screenshot written";
        EXPECT_EQ(w, 1920);
        EXPECT_EQ(h, 1080);
        ExpectPixel(image, 240, 135, PIXEL{64, 128, 64}, "green over red over blue");
        ExpectPixel(image, 720, 135, PIXEL{128, 0, 128}, "red over blue");
        ExpectPixel(image, 1200, 135, PIXEL{128, 64, 255}, "tinted white");
        ExpectPixel(image, 1440, 270, PIXEL{255, 0, 0}, "saturated red");
        ExpectPixel(image, 240, 810, PIXEL{0, 255, 0}, "silhouette where the texture is opaque");
        ExpectPixel(image, 720, 810, PIXEL{0, 0, 255}, "nothing where it is transparent");
        ExpectPixel(image, 1440, 810, PIXEL{0, 0, 128}, "fade over blue, empty slot invisible");
        ExpectPixel(image, 0, 0, PIXEL{64, 128, 64}, "top-left corner covered");
        ExpectPixel(image, 1919, 1079, PIXEL{0, 0, 128}, "bottom-right corner covered");
        stbi_image_free(image);
    };
    const std::string shot = dir + "/shot.png";
    sceneDraw(shot);
    if (intoWindow && !GLDrawsIntoWindow()) {
        TextureTableRelease();
        RenderShutdown();
        GTEST_SKIP() << "this window's buffer cannot stand in for the target";
    }
    EXPECT_EQ(GLDrawsIntoWindow(), intoWindow);
    sceneCheck(shot);

    // Leaving covered pixels out by depth needs a depth buffer, which the window is made without: such
    // a frame is drawn into the target, which gets one, and shows the same scene.
    render_hidden_skipped = true;
    const std::string depthShot = dir + "/depth.png";
    sceneDraw(depthShot);
    render_hidden_skipped = false;
    EXPECT_FALSE(GLDrawsIntoWindow());
    sceneCheck(depthShot);

    // Shut-down releases the shared quad with the textures, ahead of the sound and the device: from
    // then on a sprite draws nothing, while the device still clears and writes screenshots.
    SpriteQuadRelease();
    RenderClear();
    SpriteDraw(0, 0, 1920, 1080, 0, COLOR4{1, 1, 1, 1}, whiteSlot, o, one);
    const std::string after = dir + "/after.png";
    RenderScreenshotRequest(after.c_str());
    RenderPresent();
    int w = 0, h = 0, n = 0;
    unsigned char* image = stbi_load(after.c_str(), &w, &h, &n, 3);
    ASSERT_NE(image, nullptr) << "no screenshot written after the quad was released";
    ExpectPixel(image, 960, 540, PIXEL{0, 0, 0}, "nothing drawn without the quad");
    stbi_image_free(image);

    TextureTableRelease();
    RenderShutdown();
    EXPECT_FALSE(RenderDeviceActive());
    // The window and SDL stay up until the process ends: unloading the GL driver would strand its own
    // small allocations, which the leak checker would then blame on this test.
}

}  // namespace

TEST(GlRenderer, DrawsAKnownSceneIntoTheScreenshot) { KnownSceneCheck(320, 180, false); }

TEST(GlRenderer, DrawsTheKnownSceneStraightIntoAWindowOfTheScreensSize) { KnownSceneCheck(1920, 1080, true); }

// A shader pair that cannot be used shows the message of a shader that cannot be read, whether a file
// is missing, does not compile, or the two compile and do not link; the game then draws nothing.
TEST(GlRenderer, UnusableShaderPairShowsTheReadFailureMessage) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display for GL: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("gl_test", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) GTEST_SKIP() << "no GL window: " << SDL_GetError();
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) GTEST_SKIP() << "no OpenGL 3.3 core context: " << SDL_GetError();
    SDL_GL_DeleteContext(probe);

    const char* const vs = "#version 330 core\nlayout(location = 0) in vec3 p;\nout vec4 color;\n"
                           "void main() { gl_Position = vec4(p, 1.0); color = vec4(1.0); }\n";
    const char* const ps = "#version 330 core\nin vec4 color;\nout vec4 pixel;\nvoid main() { pixel = color; }\n";
    // Compiles on its own, but takes the colour as a different type than the vertex shader gives it.
    const char* const unlinked =
        "#version 330 core\nin vec3 color;\nout vec4 pixel;\nvoid main() { pixel = vec4(color, 1.0); }\n";
    const char* const broken = "#version 330 core\nvoid main() { this is not GLSL }\n";
    struct {
        const char* name;
        const char* vs;
        const char* ps;
        const char* message;  // the one box shown, as the trace writes it
    } cases[] = {
        {"a pair that works", vs, ps, nullptr},
        {"no pixel shader file", vs, nullptr, "\"PS\" \"rom/shaderPS.glsl 読み込み失敗\" ok"},
        {"a vertex shader that does not compile", broken, ps, "\"VS\" \"rom/shaderVS.glsl 読み込み失敗\" ok"},
        {"a pair that compiles and does not link", vs, unlinked, "\"PS\" \"rom/shaderPS.glsl 読み込み失敗\" ok"},
    };
    ScratchFolder folder("velmora_gl_shaders");
    ASSERT_TRUE(folder.Enter());
    ASSERT_EQ(mkdir("rom", 0755), 0);
    for (const auto& c : cases) {
        std::remove("rom/shaderVS.glsl");
        std::remove("rom/shaderPS.glsl");
        for (const auto& file : {std::make_pair("rom/shaderVS.glsl", c.vs), std::make_pair("rom/shaderPS.glsl", c.ps)}) {
            if (!file.second) continue;
            FILE* f = fopen(file.first, "w");
            ASSERT_NE(f, nullptr);
            fputs(file.second, f);
            fclose(f);
        }
        ASSERT_TRUE(TraceOpen("trace.txt"));
        ASSERT_TRUE(RenderDeviceInitWindow(window)) << c.name;
        RenderPipelineInit();
        EXPECT_EQ(RenderDeviceActive(), c.message == nullptr) << c.name;
        RenderShutdown();
        TraceClose();
        FILE* f = fopen("trace.txt", "r");
        ASSERT_NE(f, nullptr);
        char text[1024] = {};
        text[fread(text, 1, sizeof text - 1, f)] = 0;
        fclose(f);
        const std::string trace = text;
        if (c.message) {
            EXPECT_NE(trace.find(std::string("msgbox ") + c.message + "\n"), std::string::npos) << c.name << ": " << trace;
            EXPECT_EQ(trace.find("msgbox"), trace.rfind("msgbox")) << c.name << ": one box expected: " << trace;
        } else {
            EXPECT_EQ(trace, "") << c.name;
        }
    }
    ASSERT_TRUE(folder.Leave());
}

// A GL 3.3 context that cannot be had (Mesa told to offer 3.0 only) is named in the device message as
// the call that failed, not as the Windows build's device call.
TEST(GlRenderer, ADeviceThatCannotBeMadeNamesTheGLCallThatFailed) {
    ScratchFolder folder("velmora_gl_device", true);
    ASSERT_FALSE(folder.path.empty());
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int rc = folder.Run("--headless --frames 3 --trace t.txt --screenshot 1:shot.png");
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    unsetenv("SDL_VIDEODRIVER");
    FILE* f = fopen(folder.File("t.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[1024] = {};
    text[fread(text, 1, sizeof text - 1, f)] = 0;
    fclose(f);
    const std::string trace = text;
    if (trace.find("kakunin") == std::string::npos) GTEST_SKIP() << "no GL window could be made at all: " << trace;
    EXPECT_EQ(rc, 2) << "the screenshot cannot be written without a device";
    // The call that failed, then the system's reason in English.
    EXPECT_NE(trace.find("0 msgbox \"kakunin\" \"SDL_GL_CreateContext の失敗\\n\\n"
                         "cannot create the game window: no OpenGL 3.3 context: "),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("D3D11"), std::string::npos) << trace;
}

namespace {

// A hidden window with the game's GL device, shaders, textures and quad, read from the source tree.
// False (the caller skips) where no display or no GL 3.3 can be had. A window of the logical screen's
// size is drawn into directly; a smaller one gets the picture copied in from the target.
bool GameDrawingStart(std::string& why, int width = 320, int height = 180) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display for GL: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Without a depth buffer, as the game's window is.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("gl_test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        why = std::string("no GL window: ") + SDL_GetError();
        return false;
    }
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_DeleteContext(probe);
#ifdef VELMORA_SOURCE_DIR
    if (chdir(VELMORA_SOURCE_DIR) != 0) return false;
#endif
    if (RenderDeviceInitWindow(window)) RenderPipelineInit();
    if (!RenderDeviceActive()) {
        why = "the GL device did not start";
        return false;
    }
    TextureTableInit();
    SpriteQuadInit();
    return true;
}

void GameDrawingStop() {
    TextureTableRelease();
    RenderShutdown();
}

// The frame as drawn, decoded from its screenshot; empty when none was written.
std::vector<unsigned char> FrameShot(const ScratchFolder& folder, const char* name, void (*draw)()) {
    const std::string path = folder.File(name);
    draw();
    RenderScreenshotRequest(path.c_str());
    RenderPresent();
    int w = 0, h = 0, n = 0;
    unsigned char* image = stbi_load(path.c_str(), &w, &h, &n, 3);
    std::vector<unsigned char> pixels;
    if (image && w == 1920 && h == 1080) pixels.assign(image, image + static_cast<size_t>(w) * h * 3);
    stbi_image_free(image);
    return pixels;
}

// The shipped well filled with 110 blocks of every look, seen as the game sees it.
void FullWellBuild() {
    GameWorldBuild();
    GameMapPlace();
    for (int32_t row = 0; row < 11; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_BLOCK_RED + (row * 3 + column) % BLOCK_KIND_COUNT];
            prepared.pos = {-432.0f + 96.0f * column, 436.0f - 88.0f * row, 0.0f};
            // Some blocks enlarged, shrunk and turned, as the NEXT list and knocks leave them.
            const float scale = (row + column) % 7 == 0 ? 1.5f : (row + column) % 5 == 0 ? 0.5f : 1.0f;
            prepared.scale = {scale, scale};
            prepared.rotation = static_cast<float>((row * 10 + column) % 4) * 10.0f;
            GAME_OBJECT* block = GameObjectSpawn(prepared);
            if (block) block->visual.outlineColor = BlockOutlineColor(block->visual.visualId, row * 10 + column);
        }
    }
    CameraReset();
    CameraPlace(0.0f, 32.0f, 1.05f);
}

void FullWellDraw() { FrameDraw(FRAME_LAYER_WORLD); }

// The same over the game's tiled background, as a frame of the game shows it.
void FullWellOverBackgroundDraw() { FrameDraw(FRAME_LAYER_BACKGROUND | FRAME_LAYER_WORLD); }

struct PICTURE_DIFFERENCE {
    size_t pixels, off, farOff;  // pixels, those off by more than 8 and by more than 96 levels
    int worst;
    double mean;
};

PICTURE_DIFFERENCE Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    PICTURE_DIFFERENCE result = {a.size() / 3, 0, 0, 0, 0.0};
    double sum = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a[i + k] - b[i + k]));
        if (d > 8) ++result.off;
        if (d > 96) ++result.farOff;
        result.worst = std::max(result.worst, d);
        sum += d;
    }
    result.mean = result.pixels ? sum / static_cast<double>(result.pixels) : 0.0;
    return result;
}

}  // namespace

// Each outline ring drawn as one quad over the dilated mask comes within a few levels of the 32
// copies it stands for, on every pixel of a full well, as the game's camera shows it and turned.
TEST(GlRenderer, MergedOutlineRingsMatchTheirCopiesOnAFullWell) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    FullWellBuild();

    for (const float turn : {0.0f, 25.0f}) {
        camera.rotation = turn;
        render_rings_merged = false;
        const std::vector<unsigned char> copies = FrameShot(folder, "copies.png", FullWellDraw);
        render_rings_merged = true;
        const std::vector<unsigned char> merged = FrameShot(folder, "merged.png", FullWellDraw);
        ASSERT_EQ(copies.size(), merged.size());
        ASSERT_FALSE(copies.empty());

        size_t ringPixels = 0, off = 0, farOff = 0;
        int worst = 0;
        double sum = 0;
        for (size_t i = 0; i < copies.size(); i += 3) {
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(copies[i + k] - merged[i + k]));
            if (copies[i] + copies[i + 1] + copies[i + 2] > 0) ++ringPixels;
            if (d > 8) ++off;
            if (d > 96) ++farOff;
            worst = std::max(worst, d);
            sum += d;
        }
        const size_t pixels = copies.size() / 3;
        printf("turned %.0f degrees, merged against copies: %zu pixels off by more than 8, %zu by more than 96, "
               "worst %d, mean %.4f\n", turn, off, farOff, worst, sum / static_cast<double>(pixels));
        // The frame really shows the well and its rings.
        EXPECT_GT(ringPixels, pixels / 10) << turn;
        // Only the outermost pixel of a ring may differ (the mask's edge is smoothed over one pixel where
        // the copies' edge is hard): about 1 % of the frame by more than 8 levels, a few in 10 000 by
        // more than 96, and the frame as a whole by less than half a level.
        EXPECT_LT(static_cast<double>(off) / static_cast<double>(pixels), 0.015)
            << off << " pixels differ by more than 8 levels, worst " << worst << ", turned " << turn;
        EXPECT_LT(static_cast<double>(farOff) / static_cast<double>(pixels), 0.001)
            << farOff << " differ by more than 96, turned " << turn;
        EXPECT_LT(sum / static_cast<double>(pixels), 0.5) << "mean difference per pixel, turned " << turn;
    }
    camera.rotation = 0.0f;
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    GameDrawingStop();
}

// A window of the logical screen's size is drawn into straight away, without the target and the copy
// into the window: the picture is the target's, but for pixels whose centre lies exactly on an edge
// (the window's rows run the other way, so such ties may fall to the other side). The outline rings
// keep to their copies there as they do in the target.
TEST(GlRenderer, AWindowOfTheScreensSizeShowsTheTargetsPicture) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    BackgroundInit();
    BackgroundSelect(4);
    FullWellBuild();
    const std::vector<unsigned char> target = FrameShot(folder, "target.png", FullWellOverBackgroundDraw);
    EXPECT_FALSE(GLDrawsIntoWindow());
    GameDrawingStop();

    if (!GameDrawingStart(why, 1920, 1080)) GTEST_SKIP() << why;
    BackgroundInit();
    BackgroundSelect(4);
    FullWellBuild();
    const std::vector<unsigned char> window = FrameShot(folder, "window.png", FullWellOverBackgroundDraw);
    if (!GLDrawsIntoWindow()) {
        GameDrawingStop();
        GTEST_SKIP() << "this window's buffer cannot stand in for the target";
    }
    render_rings_merged = false;
    const std::vector<unsigned char> copies = FrameShot(folder, "copies.png", FullWellDraw);
    render_rings_merged = true;
    const std::vector<unsigned char> merged = FrameShot(folder, "merged.png", FullWellDraw);
    ASSERT_FALSE(target.empty());
    ASSERT_EQ(target.size(), window.size());
    ASSERT_FALSE(copies.empty());
    ASSERT_EQ(copies.size(), merged.size());

    const PICTURE_DIFFERENCE d = Compare(target, window);
    printf("window against target: %zu pixels off by more than 8, %zu by more than 96, worst %d, mean %.4f\n", d.off,
           d.farOff, d.worst, d.mean);
    EXPECT_LT(static_cast<double>(d.off) / static_cast<double>(d.pixels), 0.003) << d.off << " off by more than 8";
    EXPECT_LT(static_cast<double>(d.farOff) / static_cast<double>(d.pixels), 0.001) << d.farOff << " off by more than 96";
    EXPECT_LT(d.mean, 0.1) << "mean difference per pixel";

    // The tolerances of MergedOutlineRingsMatchTheirCopiesOnAFullWell.
    const PICTURE_DIFFERENCE r = Compare(copies, merged);
    printf("merged against copies in the window: %zu pixels off by more than 8, %zu by more than 96, worst %d, "
           "mean %.4f\n", r.off, r.farOff, r.worst, r.mean);
    EXPECT_LT(static_cast<double>(r.off) / static_cast<double>(r.pixels), 0.015) << r.off << " off by more than 8";
    EXPECT_LT(static_cast<double>(r.farOff) / static_cast<double>(r.pixels), 0.001) << r.farOff << " off by more than 96";
    EXPECT_LT(r.mean, 0.5) << "mean difference per pixel";
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    GameDrawingStop();
}

// The table's textures are made into arrays reserved at their final size: every array the table
// made is full, and a record's two slots are one device texture (the same pixels, held once).
TEST(GlRenderer, TheTextureTableFillsArraysMadeAtTheirFinalSize) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    struct ARRAY_USE {
        uint32_t name;
        int32_t layers;
        uint32_t used;
    };
    std::vector<ARRAY_USE> arrays;
    for (int32_t id = 0; id < TEXTURE_ID_MAX; ++id) {
        const TEXTURE_RECORD& record = texture_records[id];
        SCOPED_TRACE(record.path);
        ASSERT_GT(record.slot, 0);
        ASSERT_GT(record.altSlot, 0);
        EXPECT_NE(record.slot, record.altSlot);
        // A rule page is made on its first draw, as here.
        TextureSlotReady(record.slot);
        EXPECT_EQ(texture_slots[record.slot].handle, texture_slots[record.altSlot].handle);
        GL_TEXTURE_PLACE place;
        ASSERT_TRUE(GLTexturePlace(texture_slots[record.slot].handle, place));
        auto at = std::find_if(arrays.begin(), arrays.end(), [&](const ARRAY_USE& a) { return a.name == place.array; });
        if (at == arrays.end()) {
            arrays.push_back(ARRAY_USE{place.array, place.layers, 0});
            at = arrays.end() - 1;
        }
        at->used |= 1u << place.layer;
    }
    // The plain texture of slot 0 has an array of its own size too.
    GL_TEXTURE_PLACE gray;
    ASSERT_TRUE(GLTexturePlace(texture_slots[0].handle, gray));
    for (ARRAY_USE& a : arrays) {
        if (a.name == gray.array) a.used |= 1u << gray.layer;
    }
    for (const ARRAY_USE& a : arrays) {
        EXPECT_EQ(a.used, a.layers >= 32 ? 0xFFFFFFFFu : (1u << a.layers) - 1) << "array " << a.name << " of " << a.layers;
    }
    // Releasing the table lets each shared texture go once: loading it all again finds room.
    TextureTableRelease();
    TextureTableInit();
    for (int32_t id = 0; id < TEXTURE_ID_MAX; ++id) EXPECT_GT(texture_records[id].altSlot, 0) << texture_records[id].path;
    GameDrawingStop();
}

// Textures of one size share texture arrays, which grow as textures come (and a new one is begun
// past 32 layers): each keeps its own texels, and so after all are released and loaded again.
TEST(GlRenderer, TexturesOfOneSizeKeepTheirTexelsInTheirArrays) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    constexpr int COUNT = 40;
    auto colour = [](int i) { return PIXEL{i * 6, 255 - i * 6, (i * 37) % 256}; };
    for (int round = 0; round < 2; ++round) {
        int32_t slots[COUNT];
        for (int i = 0; i < COUNT; ++i) {
            const PIXEL c = colour(i);
            const uint8_t bgra[4] = {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r), 255};
            const std::string name = "t" + std::to_string(i) + ".tga";
            slots[i] = TextureLoad(WriteTga(folder.path, name.c_str(), 1, bgra).c_str());
            ASSERT_GE(slots[i], 0) << name;
        }
        CameraReset();
        RenderClear();
        for (int i = 0; i < COUNT; ++i) {
            SpriteDraw(-960.0f + 48.0f * i + 24.0f, 0.0f, 48.0f, 48.0f, 0.0f, COLOR4{1, 1, 1, 1}, slots[i], FLOAT2{0, 0},
                       FLOAT2{1, 1});
        }
        const std::string path = folder.File("arrays.png");
        RenderScreenshotRequest(path.c_str());
        RenderPresent();
        int w = 0, h = 0, n = 0;
        unsigned char* image = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(image, nullptr);
        for (int i = 0; i < COUNT; ++i) {
            ExpectPixel(image, 48 * i + 24, 540, colour(i), ("texture " + std::to_string(i) + ", round " + std::to_string(round)).c_str());
        }
        stbi_image_free(image);
        TextureTableRelease();
    }
    GameDrawingStop();
}

namespace {

// Quads that only just reach the screen, across each edge and corner, turned and mirrored, beside
// quads wholly beyond it.
void EdgeQuadsDraw() {
    RenderClear();
    const COLOR4 red = {1, 0, 0, 1};
    const int32_t slot = texture_records[TEXTURE_ID_GRAY].slot;
    const FLOAT2 o = {0, 0}, one = {1, 1};
    // 2 pixels inside the left, right, top and bottom edges.
    SpriteDraw(-960 - 48, 0, 100, 40, 0, red, slot, o, one);
    SpriteDraw(960 + 48, 100, 100, 40, 0, red, slot, o, one);
    SpriteDraw(-300, -540 - 18, 40, 40, 0, red, slot, o, one);
    SpriteDraw(300, 540 + 18, 40, 40, 0, red, slot, o, one);
    // A square turned by 45 degrees whose corner alone pokes into the top-left.
    SpriteDraw(-960 - 25, -540 - 25, 80, 80, 45, red, slot, o, one);
    // Mirrored through a negative scale, reaching 3 pixels in from the right.
    SPRITE_MATRIX m = SpriteMatrixIdentity();
    SpriteMatrixApply(m, 960 + 47, -300, 0, -100, 40);
    SpriteDrawMatrix(m, red, slot, o, one, SPRITE_DRAW_MODE_NORMAL);
    // Wholly outside, by a pixel and by far.
    for (int i = 0; i < 200; ++i) SpriteDraw(-960 - 51 - i * 30.0f, 200, 100, 100, 0, red, slot, o, one);
    SpriteDraw(0, 540 + 51, 100, 100, 0, red, slot, o, one);
}

}  // namespace

// Dropping quads that lie wholly off screen changes no pixel: those that reach in by a pixel or two
// are all drawn, the others leave the black.
TEST(GlRenderer, QuadsOffTheScreenAreDroppedAndThoseReachingInAreDrawn) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    CameraReset();
    const std::vector<unsigned char> shot = FrameShot(folder, "edges.png", EdgeQuadsDraw);
    ASSERT_FALSE(shot.empty());
    auto red = [&shot](int x, int y) { return shot[(static_cast<size_t>(y) * 1920 + x) * 3] > 128; };
    EXPECT_TRUE(red(0, 540) && red(1, 540)) << "left edge";
    EXPECT_TRUE(red(1919, 640) && red(1918, 640)) << "right edge";
    EXPECT_TRUE(red(660, 0) && red(660, 1)) << "top edge";
    EXPECT_TRUE(red(1260, 1079)) << "bottom edge";
    EXPECT_TRUE(red(0, 0)) << "turned corner";
    EXPECT_TRUE(red(1919, 240) && red(1917, 240)) << "mirrored";
    size_t lit = 0;
    for (size_t i = 0; i < shot.size(); i += 3) lit += shot[i] > 128 ? 1 : 0;
    // Nothing else: the strips above and the turned corner's triangle only.
    EXPECT_LT(lit, 2000u);
    GameDrawingStop();
}

namespace {

// The cut around later covers made as on a software renderer filling with one thread, whatever this
// machine's renderer and cores, and left as it was at the end of the scope.
struct CUT_AS_ONE_THREAD {
    bool cut = gl_covers_cut;
    double cost = gl_cut_piece_cost;
    CUT_AS_ONE_THREAD() { GLCoverFillThreads(1); }
    ~CUT_AS_ONE_THREAD() {
        gl_covers_cut = cut;
        gl_cut_piece_cost = cost;
    }
};

// Every fragment one call of draw lets through to the target, as screens' worth.
double SamplesPerScreen(void (*draw)()) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    RenderPresent();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return static_cast<double>(samples) / (1920.0 * 1080.0);
}

// More sprites than a frame has depths for, all of the wholly opaque floor texture so that none is
// narrowed: a floor, forty thousand small tiles overlapping one another, opaque and half transparent
// in turn, each tinted its own way (the depths run out on the way), then a tile over part of it all.
void CrowdedFrameDraw() {
    const int32_t floor = texture_records[TEXTURE_ID_BG_GAME].slot;
    RenderClear();
    SpriteDraw(0, 0, 1920, 1080, 0, COLOR4{1, 1, 1, 1}, floor, FLOAT2{0, 0}, FLOAT2{4, 3});
    uint32_t seed = 99;
    for (int32_t i = 0; i < 40000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % 1920) - 960.0f, y = static_cast<float>((seed >> 11) % 1080) - 540.0f;
        const COLOR4 tint = {static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f,
                             static_cast<float>(i % 3) / 2.0f, i % 2 ? 1.0f : 0.5f};
        SpriteDraw(x, y, 24, 24, 0, tint, floor, FLOAT2{0, 0}, FLOAT2{1, 1});
    }
    SpriteDraw(-300, 0, 600, 500, 0, COLOR4{1, 1, 1, 1}, floor, FLOAT2{0, 0}, FLOAT2{1, 1});
    SpriteDraw(-300, 0, 200, 200, 0, COLOR4{1, 0, 0, 0.5f}, floor, FLOAT2{0, 0}, FLOAT2{1, 1});
}

}  // namespace

// What opaque sprites cover is not drawn, either way (the cut around later covers, by default, or
// the depth buffer), and the frame looks as when every sprite is drawn whole in order: on a full well
// over the tiled background within the outline rings' tolerances. The depth buffer writes at most
// three quarters of the pixels; the cut, which only takes blocks on the screen's axes as covers (a
// quarter of these are not turned), nine tenths.
TEST(GlRenderer, WhatOpaqueSpritesCoverIsNotDrawnYetTheFullWellLooksTheSame) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    BackgroundInit();
    BackgroundSelect(4);
    FullWellBuild();
    // The first frame makes the rings' program (the textures' opaque cores and masks come with them).
    FullWellOverBackgroundDraw();
    RenderPresent();

    const CUT_AS_ONE_THREAD oneThread;
    gl_covers_cut = false;
    const std::vector<unsigned char> every = FrameShot(folder, "every.png", FullWellOverBackgroundDraw);
    const double everySamples = SamplesPerScreen(FullWellOverBackgroundDraw);
    gl_covers_cut = true;
    ASSERT_FALSE(every.empty());
    struct WAY {
        const char* name;
        bool depth;
        double samplesMost;  // of those written drawing every sprite whole
    };
    for (const WAY way : {WAY{"cut", false, 0.9}, WAY{"depth", true, 0.75}}) {
        SCOPED_TRACE(way.name);
        render_hidden_skipped = way.depth;
        const std::vector<unsigned char> left = FrameShot(folder, "left.png", FullWellOverBackgroundDraw);
        const double samples = SamplesPerScreen(FullWellOverBackgroundDraw);
        render_hidden_skipped = false;
        ASSERT_EQ(every.size(), left.size());
        const PICTURE_DIFFERENCE d = Compare(every, left);
        printf("covered left out (%s) against every sprite: %zu pixels off by more than 8, %zu by more than 96, "
               "worst %d, mean %.4f; %.3f screens written against %.3f\n", way.name, d.off, d.farOff, d.worst, d.mean,
               samples, everySamples);
        EXPECT_LT(static_cast<double>(d.off) / static_cast<double>(d.pixels), 0.015) << d.off << " off by more than 8";
        EXPECT_LT(static_cast<double>(d.farOff) / static_cast<double>(d.pixels), 0.001) << d.farOff << " off by more than 96";
        EXPECT_LT(d.mean, 0.5) << "mean difference per pixel";
        EXPECT_LT(samples, way.samplesMost * everySamples);
        EXPECT_GE(samples, 1.0) << "every pixel of the screen is still written";
    }
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    GameDrawingStop();
}

// A frame with more sprites than depths to give them keeps their order, drawn with the depth buffer
// or cut around its covers: the picture of drawing every sprite whole in order, pixel for pixel with
// the depth buffer. A cut piece works its texture coordinates out from its own corners, so a pixel
// centre that falls on a texel's edge (these tiles shrink 256 texels into 24 pixels) may take the
// texel beside it: a few pixels a little off, none far.
TEST(GlRenderer, AFrameWithMoreSpritesThanDepthsKeepsTheirOrder) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    CameraReset();
    CrowdedFrameDraw();
    RenderPresent();
    const CUT_AS_ONE_THREAD oneThread;
    gl_covers_cut = false;
    const std::vector<unsigned char> every = FrameShot(folder, "every.png", CrowdedFrameDraw);
    const double everySamples = SamplesPerScreen(CrowdedFrameDraw);
    gl_covers_cut = true;
    ASSERT_FALSE(every.empty());
    struct WAY {
        const char* name;
        bool depth;
    };
    for (const WAY way : {WAY{"cut", false}, WAY{"depth", true}}) {
        SCOPED_TRACE(way.name);
        render_hidden_skipped = way.depth;
        const std::vector<unsigned char> left = FrameShot(folder, "left.png", CrowdedFrameDraw);
        const double samples = SamplesPerScreen(CrowdedFrameDraw);
        render_hidden_skipped = false;
        // Covered pixels were really left out (the depth buffer takes far more of them here).
        EXPECT_LT(samples, (way.depth ? 0.9 : 1.0) * everySamples) << samples << " screens written against "
                                                                   << everySamples;
        ASSERT_EQ(every.size(), left.size());
        const PICTURE_DIFFERENCE d = Compare(every, left);
        printf("crowded frame (%s): %zu pixels off by more than 8, %zu by more than 96, worst %d, mean %.4f\n",
               way.name, d.off, d.farOff, d.worst, d.mean);
        if (way.depth) {
            EXPECT_EQ(d.worst, 0);
        } else {
            EXPECT_LT(static_cast<double>(d.off) / static_cast<double>(d.pixels), 0.0005) << d.off << " off by more than 8";
            EXPECT_EQ(d.farOff, 0u);
        }
    }
    GameDrawingStop();
}

namespace {

// A w x h picture whose texels not wholly transparent lie in x0 ... x1 - 1, y0 ... y1 - 1: a pattern
// of its own colour per texel, half transparent along its left column; the transparent texels
// around it are white, so that a sample of them shows wherever their colour leaked in.
std::string WriteFigureTga(const std::string& dir, const char* name, int w, int h, const int box[4]) {
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
            const bool inside = x >= box[0] && x < box[2] && y >= box[1] && y < box[3];
            p[0] = inside ? static_cast<uint8_t>(x * 29) : 255;
            p[1] = inside ? static_cast<uint8_t>(y * 53) : 255;
            p[2] = inside ? static_cast<uint8_t>((x + y) * 7) : 255;
            p[3] = !inside ? 0 : x == box[0] ? 128 : 255;
        }
    }
    const std::string path = dir + "/" + name;
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 32, 0x28};
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return "";
    fwrite(header, 1, sizeof header, file);
    fwrite(bgra.data(), 1, bgra.size(), file);
    fclose(file);
    return path.substr(0, 3) + "_" + path.substr(3);
}

int32_t figure_slots[2];

// The figures over a grey ground, whole, magnified, shrunk, turned, as an atlas cell and as a
// silhouette: every way the game samples a texture.
void FiguresDraw() {
    RenderClear();
    const FLOAT2 o = {0, 0}, one = {1, 1};
    SpriteDraw(0, 0, 1920, 1080, 0, COLOR4{0.4f, 0.4f, 0.4f, 1}, texture_records[TEXTURE_ID_GRAY].slot, o, one);
    for (int k = 0; k < 2; ++k) {
        const int32_t slot = figure_slots[k];
        const float y = k == 0 ? -270.0f : 270.0f;
        SpriteDraw(-800, y, 300, 200, 0, COLOR4{1, 1, 1, 1}, slot, o, one);
        SpriteDraw(-350, y, 900, 600, 0, COLOR4{1, 1, 1, 1}, slot, o, one);
        SpriteDraw(100, y, 97, 61, 0, COLOR4{1, 1, 1, 0.8f}, slot, o, one);
        SpriteDraw(350, y, 330, 220, 30, COLOR4{1, 1, 1, 1}, slot, o, one);
        SpriteDraw(600, y, 300, 400, 0, COLOR4{1, 1, 1, 1}, slot, FLOAT2{0.25f, 0.0f}, FLOAT2{0.5f, 1.0f});
        SPRITE_MATRIX m = SpriteMatrixIdentity();
        SpriteMatrixApply(m, 800, y, 15, 450, 300);
        SpriteDrawMatrix(m, COLOR4{1, 0.5f, 0, 1}, slot, o, one, SPRITE_DRAW_MODE_ALT);
    }
}

}  // namespace

// A larger texture whose border is wholly transparent is held as the box of its figure and one
// transparent texel around it (the figure in the middle, and one reaching the image's right and
// bottom edges), and samples as the whole image does in every way it is drawn; small textures, and
// those whose figure fills nearly all of them, stay whole.
TEST(GlRenderer, ATextureHeldAsItsBoxDrawsAsTheWholeImage) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    struct FIGURE {
        const char* name;
        int w, h, box[4];
        bool boxed;
        int heldWidth, heldHeight;
    };
    const FIGURE figures[] = {
        {"middle.tga", 300, 200, {100, 60, 161, 121}, true, 63, 63},
        {"corner.tga", 300, 200, {200, 120, 300, 200}, true, 101, 81},
        {"small.tga", 128, 128, {40, 40, 60, 60}, false, 128, 128},
        {"full.tga", 300, 200, {4, 3, 296, 197}, false, 300, 200},
    };
    int32_t slots[4];
    for (int k = 0; k < 4; ++k) {
        const FIGURE& f = figures[k];
        SCOPED_TRACE(f.name);
        slots[k] = TextureLoad(WriteFigureTga(folder.path, f.name, f.w, f.h, f.box).c_str());
        ASSERT_GT(slots[k], 0);
        GL_TEXTURE_PLACE place;
        ASSERT_TRUE(GLTexturePlace(texture_slots[slots[k]].handle, place));
        EXPECT_EQ(place.boxed, f.boxed);
        EXPECT_EQ(place.width, f.heldWidth);
        EXPECT_EQ(place.height, f.heldHeight);
        // The box has an array of its own, sampled clamped, that no whole texture shares.
        if (f.boxed) {
            EXPECT_EQ(place.layers, 1);
        }
    }
    figure_slots[0] = slots[0];
    figure_slots[1] = slots[1];
    CameraReset();
    const std::vector<unsigned char> boxed = FrameShot(folder, "boxed.png", FiguresDraw);
    gl_textures_boxed = false;
    for (int k = 0; k < 2; ++k) {
        figure_slots[k] = TextureLoad(WriteFigureTga(folder.path, figures[k].name, 300, 200, figures[k].box).c_str());
        GL_TEXTURE_PLACE place;
        ASSERT_TRUE(GLTexturePlace(texture_slots[figure_slots[k]].handle, place));
        EXPECT_FALSE(place.boxed);
    }
    gl_textures_boxed = true;
    const std::vector<unsigned char> whole = FrameShot(folder, "whole.png", FiguresDraw);
    ASSERT_FALSE(boxed.empty());
    ASSERT_EQ(boxed.size(), whole.size());
    const PICTURE_DIFFERENCE d = Compare(whole, boxed);
    printf("boxed against whole: %zu pixels off by more than 8, worst %d, mean %.5f\n", d.off, d.worst, d.mean);
    // Point sampling may take the neighbouring texel where a pixel centre falls on a texel's edge,
    // as the box's coordinates round differently; no more than that.
    EXPECT_LT(static_cast<double>(d.off) / static_cast<double>(d.pixels), 0.0005) << d.off << " off by more than 8";
    EXPECT_LT(d.mean, 0.02);
    GameDrawingStop();
}

// The rings the game draws (around the blocks', the effects' and the cursor's textures, of up to
// 128 x 128) all take their masks from one atlas, so that a frame's rings go in one batch; a larger
// texture gets no mask, and its rings are left to their copies.
namespace {

// The ring of a sprite of the texture in `slot` at three quarters of its size, as the well shows a
// block, `radius` pixels wide.
SPRITE_OUTLINE SlotRing(int32_t slot, float radius) {
    SPRITE_OUTLINE outline = {};
    outline.sprite.world = SpriteMatrixIdentity();
    const TEXTURE_SLOT& texture = texture_slots[slot];
    SpriteMatrixApply(outline.sprite.world, 0, 0, 0, 0.75f * texture.width, 0.75f * texture.height);
    outline.sprite.color = COLOR4{1, 1, 1, 1};
    outline.sprite.drawMode = SPRITE_DRAW_MODE_ALT;
    outline.sprite.textureSlot = slot;
    outline.sprite.uvScale = FLOAT2{1, 1};
    outline.across = FLOAT2{radius, 0};
    outline.down = FLOAT2{0, radius};
    return outline;
}

}  // namespace

TEST(GlRenderer, EveryRingOfTheGamesSmallTexturesSharesOneMaskAtlas) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    auto ring = [](int32_t slot) { return SlotRing(slot, 3); };
    uint32_t atlas = 0;
    for (int32_t id = 0; id < TEXTURE_ID_MAX; ++id) {
        const TEXTURE_RECORD& record = texture_records[id];
        SCOPED_TRACE(record.path);
        const TEXTURE_SLOT& slot = texture_slots[record.slot];
        GL_RING built;
        const bool small = slot.width <= 128 && slot.height <= 128;
        ASSERT_EQ(GLRingBuild(ring(record.slot), built), small);
        if (!small) continue;
        if (atlas == 0) atlas = built.mask;
        EXPECT_EQ(built.mask, atlas);
    }
    GameDrawingStop();
}

// A ring around a rounded block is worked out from the block's box, one around the bomb or the
// cursor reads its mask; and a full well's rings worked out so, as the game's camera shows it and
// turned, come within a few levels of those read from the masks.
TEST(GlRenderer, RingsAroundRoundedBlocksAreWorkedOutFromTheirBoxAndLookTheSame) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    const bool boxes = gl_ring_boxes;
    gl_ring_boxes = true;
    const struct {
        int32_t texture;
        bool box;
    } kinds[] = {{TEXTURE_ID_BLOCK_RED, true},    {TEXTURE_ID_BLOCK_WALL, true},  {TEXTURE_ID_BLOCK_SUPER, true},
                 {TEXTURE_ID_BLOCK_BOMB, false},  {TEXTURE_ID_CURSOR, false}};
    for (const auto& k : kinds) {
        const TEXTURE_RECORD& record = texture_records[k.texture];
        GL_RING built;
        ASSERT_TRUE(GLRingBuild(SlotRing(record.altSlot, 6), built)) << record.path;
        EXPECT_EQ(built.box, k.box) << record.path;
        gl_ring_boxes = false;
        ASSERT_TRUE(GLRingBuild(SlotRing(record.altSlot, 6), built)) << record.path;
        EXPECT_FALSE(built.box) << record.path;
        gl_ring_boxes = true;
    }

    ScratchFolder folder("velmora_gl");
    ASSERT_FALSE(folder.path.empty());
    FullWellBuild();
    for (const float turn : {0.0f, 25.0f}) {
        camera.rotation = turn;
        gl_ring_boxes = false;
        const std::vector<unsigned char> masks = FrameShot(folder, "masks.png", FullWellDraw);
        gl_ring_boxes = true;
        const std::vector<unsigned char> boxes = FrameShot(folder, "boxes.png", FullWellDraw);
        ASSERT_FALSE(masks.empty());
        ASSERT_EQ(masks.size(), boxes.size());
        const PICTURE_DIFFERENCE d = Compare(masks, boxes);
        printf("turned %.0f degrees, boxes against masks: %zu pixels off by more than 8, %zu by more than 96, worst "
               "%d, mean %.4f\n", turn, d.off, d.farOff, d.worst, d.mean);
        // Only a ring's outer pixel at a block's corner moves, by less than a third of a pixel: a few in
        // a thousand by more than 8 levels, none by more than 96.
        EXPECT_LT(static_cast<double>(d.off) / static_cast<double>(d.pixels), 0.003) << turn;
        EXPECT_EQ(d.farOff, 0u) << "worst " << d.worst << ", turned " << turn;
        EXPECT_LT(d.mean, 0.1) << turn;
    }
    gl_ring_boxes = boxes;
    camera.rotation = 0.0f;
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    GameDrawingStop();
}

// A ring leaves out, under its block, the octagon the block paints opaque: every point of it samples
// a wholly opaque texel, and around a rounded block or the round bomb it holds more than the block's
// opaque rectangle. Asked for none, it leaves out that rectangle.
TEST(GlRenderer, ARingLeavesOutTheOctagonItsBlockPaintsOpaque) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    const struct {
        int32_t texture;
        bool octagon;  // the corners cut: more than the opaque rectangle
    } kinds[] = {{TEXTURE_ID_BLOCK_RED, true}, {TEXTURE_ID_BLOCK_SUPER, true}, {TEXTURE_ID_BLOCK_BOMB, true},
                 // Opaque to its rim but for a few texels along it: the rectangle is the most.
                 {TEXTURE_ID_BLOCK_WALL, false}};
    for (const auto& k : kinds) {
        const TEXTURE_RECORD& record = texture_records[k.texture];
        SCOPED_TRACE(record.path);
        TGA_IMAGE image = {};
        const char* reason = nullptr;
        // "rom:/texture/..." is the file rom/texture/... of the source tree, the working directory.
        const std::string file = std::string("rom") + (record.path + 4);
        ASSERT_TRUE(TgaDecodeFile(file.c_str(), image, &reason)) << reason;
        const SPRITE_OUTLINE outline = SlotRing(record.altSlot, 6);
        GL_RING ring;
        ASSERT_TRUE(GLRingBuild(outline, ring));
        RECORDED_SPRITE sprite = outline.sprite;
        sprite.textureSlot = record.slot;
        sprite.drawMode = SPRITE_DRAW_MODE_NORMAL;
        float hole[4], chamfer[2], core[4];
        // Without the octagon the hole is the opaque rectangle, a quarter pixel in.
        ASSERT_TRUE(GLRingHoleFit(ring, sprite, false, hole, chamfer));
        ASSERT_TRUE(GLOpaqueCoreQuad(sprite, core, GL_CORE_MARGIN_SAME_QUAD));
        for (int32_t e = 0; e < 4; ++e) EXPECT_NEAR(ring.mid[e % 2] + hole[e] * ring.grow[e % 2], core[e], 1e-5) << e;
        EXPECT_EQ(chamfer[0], 0.0f);
        EXPECT_EQ(chamfer[1], 0.0f);
        ASSERT_TRUE(GLRingHoleFit(ring, sprite, true, hole, chamfer));
        EXPECT_EQ(chamfer[0] > 0.0f && chamfer[1] > 0.0f, k.octagon);
        // Points over the hole's box, in the ring's units, carried to the sprite's texels.
        const int32_t steps = 300;
        int32_t inside = 0, outsideRect = 0;
        ASSERT_TRUE(GLOpaqueCoreQuad(sprite, core, 0.0));
        for (int32_t a = 0; a <= steps; ++a) {
            for (int32_t b = 0; b <= steps; ++b) {
                const float x = hole[0] + (hole[2] - hole[0]) * a / steps, y = hole[1] + (hole[3] - hole[1]) * b / steps;
                const float dx = std::fmin(x - hole[0], hole[2] - x) / chamfer[0], dy = std::fmin(y - hole[1], hole[3] - y) / chamfer[1];
                if (chamfer[0] > 0.0f && dx + dy < 1.0f) continue;  // cut off
                const float u = ring.mid[0] + x * ring.grow[0], v = ring.mid[1] + y * ring.grow[1];
                const int32_t tx = static_cast<int32_t>(std::floor((u + 0.5f) * image.width));
                const int32_t ty = static_cast<int32_t>(std::floor((v + 0.5f) * image.height));
                ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < static_cast<int32_t>(image.width) &&
                            ty < static_cast<int32_t>(image.height));
                EXPECT_EQ(image.pixels[(static_cast<size_t>(ty) * image.width + tx) * 4 + 3], 255)
                    << "texel " << tx << ", " << ty;
                ++inside;
                if (u < core[0] || u > core[2] || v < core[1] || v > core[3]) ++outsideRect;
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outsideRect > 0, k.octagon) << outsideRect << " of " << inside << " outside the opaque rectangle";
        TgaImageFree(image);
    }
    GameDrawingStop();
}

namespace {

// A record drawn on the screen's axes over the window pixels x0 ... x1, y0 ... y1 (y up, as the
// rasterizer counts them); mirrored across or down when asked.
SPRITE_CONSTANTS AxisRecord(double x0, double y0, double x1, double y1, bool mirrorX = false, bool mirrorY = false) {
    SPRITE_CONSTANTS record = {};
    const double sx = (x1 - x0) / 960.0, sy = (y1 - y0) / 540.0;
    record.matrix[0][0] = static_cast<float>(mirrorX ? -sx : sx);
    record.matrix[0][3] = static_cast<float>((x0 + x1) / 2.0 / 960.0 - 1.0);
    record.matrix[1][1] = static_cast<float>(mirrorY ? -sy : sy);
    record.matrix[1][3] = static_cast<float>((y0 + y1) / 2.0 / 540.0 - 1.0);
    record.matrix[3][3] = 1.0f;
    return record;
}

// Where a point of the record's own units lands in window pixels.
double WindowX(const SPRITE_CONSTANTS& r, double q) { return (r.matrix[0][0] * q + r.matrix[0][3] + 1.0) * 960.0; }
double WindowY(const SPRITE_CONSTANTS& r, double q) { return (r.matrix[1][1] * q + r.matrix[1][3] + 1.0) * 540.0; }

}  // namespace

// The pieces a sprite is cut into around the opaque rectangles queued after it: no pixel centre of
// the quad that a cover leaves is lost or drawn twice, none outside the quad is drawn, and the cut is
// skipped where it cannot hold or would not pay. Needs no device: the pieces are worked out on the CPU.
TEST(GlRenderer, ASpriteCutAroundLaterCoversKeepsEveryPixelTheyLeave) {
    struct COVER {
        int32_t record;  // the cut record is 0
        double x0, y0, x1, y1;
    };
    struct CASE {
        const char* name;
        double box[4];
        bool mirrorX, mirrorY, turned;
        std::vector<COVER> covers;
        int32_t expect;  // -1: whole; 0: hidden; 1: some pieces
    };
    std::vector<COVER> many;
    for (int32_t i = 0; i < 24; ++i) {
        const double x = 100.0 + 10.0 * (i % 6), y = 300.0 + 10.0 * (i / 6);
        many.push_back(COVER{1 + i, x, y, x + 150.0, y + 120.0});
    }
    const CASE cases[] = {
        {"no covers", {100, 100, 300, 260}, false, false, false, {}, -1},
        {"one in the middle", {100, 100, 300, 260}, false, false, false, {{1, 140, 130, 260, 220}}, 1},
        {"off whole pixels, mirrored", {100.3, 99.6, 300.7, 260.2}, true, true, false, {{1, 139.6, 130.2, 260.4, 220.9}},
         1},
        {"across an edge and a corner", {96, 96, 192, 192}, false, false, false,
         {{1, 80, 120, 150, 300}, {2, 170, 60, 250, 110}}, 1},
        {"wholly hidden by two", {100, 100, 300, 260}, false, false, false,
         {{1, 90, 90, 200, 270}, {2, 200, 90, 310, 270}}, 0},
        {"a cover queued before it", {100, 100, 300, 260}, false, false, false, {{-1, 90, 90, 310, 270}}, -1},
        {"too small to pay", {100, 100, 300, 260}, false, false, false, {{1, 150, 150, 160, 160}}, -1},
        {"turned", {100, 100, 300, 260}, false, false, true, {{1, 140, 130, 260, 220}}, -1},
        {"more covers than a cut looks at", {90, 290, 350, 510}, false, false, false, many, 1},
    };
    const float whole[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    const CUT_AS_ONE_THREAD oneThread;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        GLCoverStart();
        SPRITE_CONSTANTS cut = AxisRecord(c.box[0], c.box[1], c.box[2], c.box[3], c.mirrorX, c.mirrorY);
        if (c.turned) cut.matrix[0][1] = 0.01f;
        // Records are numbered from 1 here, so that a cover may come before the cut one.
        for (const COVER& cover : c.covers) {
            if (cover.record < 0) GLCoverAdd(0, AxisRecord(cover.x0, cover.y0, cover.x1, cover.y1), whole);
        }
        GLCutAllow(1);
        for (const COVER& cover : c.covers) {
            if (cover.record > 0) GLCoverAdd(1 + cover.record, AxisRecord(cover.x0, cover.y0, cover.x1, cover.y1), whole);
        }
        float pieces[GL_CUT_PIECES_MAX][4];
        const int32_t n = GLCoverPieces(1, cut, pieces, GL_CUT_PIECES_MAX);
        if (c.expect <= 0) {
            EXPECT_EQ(n, c.expect);
            continue;
        }
        ASSERT_GT(n, 0);
        // Every pixel centre about the quad: drawn by as many pieces as it should be.
        int64_t drawn = 0, whole_pixels = 0;
        for (int32_t y = static_cast<int32_t>(c.box[1]) - 2; y < static_cast<int32_t>(c.box[3]) + 2; ++y) {
            for (int32_t x = static_cast<int32_t>(c.box[0]) - 2; x < static_cast<int32_t>(c.box[2]) + 2; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const bool inQuad = px > c.box[0] && px < c.box[2] && py > c.box[1] && py < c.box[3];
                bool covered = false;
                for (const COVER& cover : c.covers) {
                    covered = covered || (cover.record > 0 && px > cover.x0 + 1.0 / 64 && px < cover.x1 - 1.0 / 64 &&
                                          py > cover.y0 + 1.0 / 64 && py < cover.y1 - 1.0 / 64);
                }
                int32_t hits = 0;
                for (int32_t k = 0; k < n; ++k) {
                    const double a = WindowX(cut, pieces[k][0]), b = WindowX(cut, pieces[k][2]);
                    const double d0 = WindowY(cut, pieces[k][1]), d1 = WindowY(cut, pieces[k][3]);
                    hits += px > std::min(a, b) && px < std::max(a, b) && py > std::min(d0, d1) && py < std::max(d0, d1);
                }
                ASSERT_LE(hits, 1) << "pixel " << x << ", " << y << " drawn twice";
                if (!inQuad) {
                    ASSERT_EQ(hits, 0) << "pixel " << x << ", " << y << " outside the quad";
                } else if (!covered) {
                    ASSERT_EQ(hits, 1) << "pixel " << x << ", " << y << " left undrawn";
                }
                drawn += hits;
                whole_pixels += inQuad;
            }
        }
        EXPECT_LT(drawn, whole_pixels) << "the cut spared nothing";
    }
    GLCoverStart();
}

// The software renderer's filling threads, which set what a cut piece costs: its own thread count as
// asked, never more than the cores this process may run on, and at least the calling thread.
TEST(GlRenderer, TheSoftwareRenderersFillingThreadsAreCountedOnTheCoresItMayUse) {
    std::string why;
    if (!GameDrawingStart(why)) GTEST_SKIP() << why;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !strstr(renderer, "llvmpipe")) {
        GameDrawingStop();
        GTEST_SKIP() << "not Mesa's software renderer: " << (renderer ? renderer : "none");
    }
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int32_t cores = CPU_COUNT(&allowed);
    const char* was = getenv("LP_NUM_THREADS");
    const std::string kept = was ? was : "";
    struct CASE {
        const char* asked;  // nullptr: not set
        int32_t expect;
    };
    const CASE cases[] = {{"1", 1}, {"0", 1}, {"2", cores < 2 ? cores : 2}, {"4096", cores}, {nullptr, cores}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "unset");
        if (c.asked) setenv("LP_NUM_THREADS", c.asked, 1);
        else unsetenv("LP_NUM_THREADS");
        EXPECT_EQ(GLApiSoftwareFillThreads(), c.expect);
    }
    if (was) setenv("LP_NUM_THREADS", kept.c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
    GameDrawingStop();
}
