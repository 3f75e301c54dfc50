// The GL renderer draws a known scene into its 1920 x 1080 target; the screenshot's pixels show the
// blending order, tinting, saturation, the silhouette mode and the fade. Needs a display (xvfb-run).
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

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

TEST(GlRenderer, DrawsAKnownSceneIntoTheScreenshot) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display for GL: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("gl_test", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
    ASSERT_TRUE(RenderIsGL());
    ASSERT_TRUE(RenderPipelineInit());
    ASSERT_EQ(TextureLoad(WriteTga(dir, "gray.tga", 1, gray).c_str()), 0);
    const int32_t whiteSlot = TextureLoad(WriteTga(dir, "white.tga", 1, white).c_str());
    const int32_t shapeSlot = TextureLoad(WriteTga(dir, "shape.tga", 2, halfShape).c_str());
    ASSERT_EQ(whiteSlot, 1);
    ASSERT_EQ(shapeSlot, 2);
    SpriteQuadInit();
    CameraReset();

    const FLOAT2 o = {0, 0}, one = {1, 1};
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
    const std::string shot = dir + "/shot.png";
    RenderScreenshotRequest(shot.c_str());
    RenderPresent();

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

    TextureTableRelease();
    RenderShutdown();
    EXPECT_FALSE(RenderIsGL());
    // The window and SDL stay up until the process ends: unloading the GL driver would strand its own
    // small allocations, which the leak checker would then blame on this test.
}
