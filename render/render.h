// Rendering: texture records and slots, the sprite drawing interface, device start-up and shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"

enum TEXTURE_ID : int32_t {
    TEXTURE_ID_GRAY = 0,
    TEXTURE_ID_PAUSE_TEXT,
    TEXTURE_ID_NUMBER,
    TEXTURE_ID_SCORE_TEXT,
    TEXTURE_ID_SCORE_TEXT2,
    TEXTURE_ID_TITLE,
    TEXTURE_ID_TITLE_START,
    TEXTURE_ID_TITLE_START_2,
    TEXTURE_ID_TITLE_HOWTOPLAY,
    TEXTURE_ID_TITLE_HOWTOPLAY_2,
    TEXTURE_ID_TITLE_HOWTOPLAYEND,
    TEXTURE_ID_TITLE_HOWTOPLAYEND_2,
    TEXTURE_ID_GAME_HELP,
    TEXTURE_ID_GAME_HELP_2,
    TEXTURE_ID_GAME_RULE,
    TEXTURE_ID_GAME_RULE_2,
    TEXTURE_ID_GAME_LV,
    TEXTURE_ID_GAME_NEXT,
    TEXTURE_ID_R_HIGHSCORE,
    TEXTURE_ID_R_TITLE,
    TEXTURE_ID_R_TITLE_2,
    TEXTURE_ID_NOTICE,
    TEXTURE_ID_T_MODE_MOUSE,
    TEXTURE_ID_T_MODE_KEYBOARD,
    TEXTURE_ID_CURSOR,
    TEXTURE_ID_BLOCK_GENERAL,
    TEXTURE_ID_BLOCK_RED,
    TEXTURE_ID_BLOCK_YELLOW,
    TEXTURE_ID_BLOCK_GREEN,
    TEXTURE_ID_BLOCK_BLUE,
    TEXTURE_ID_BLOCK_PURPLE,
    TEXTURE_ID_BLOCK_WALL,
    TEXTURE_ID_BLOCK_SUPER,
    TEXTURE_ID_BLOCK_BOMB,
    TEXTURE_ID_BG_TITLE,
    TEXTURE_ID_BG_GAME,
    TEXTURE_ID_BG_RESULT,
    TEXTURE_ID_FLASH_GENERAL,
    TEXTURE_ID_FLASH_RING,
    TEXTURE_ID_FLASH_GENERAL_ENEM,
    TEXTURE_ID_FLASH_RING_ENEM,
    TEXTURE_ID_TWINKLE,
    TEXTURE_ID_SPARK,
    TEXTURE_ID_MAX,
};

// The handle of one image as the game uses it; copied whole into scenes and templates.
struct TEXTURE_RECORD {
    uint8_t loaded;
    char path[256];
    int32_t slot;
    int32_t altSlot;
};

enum SPRITE_DRAW_MODE : int32_t {
    SPRITE_DRAW_MODE_NORMAL = 0,
    SPRITE_DRAW_MODE_ALT = 1,
};

struct SPRITE_DRAW_PARAM {
    FLOAT2 position;
    FLOAT2 size;
    float rotation;
    COLOR4 color;
    int32_t textureSlot;
    int32_t drawMode;
    FLOAT2 uvOffset;
    FLOAT2 uvScale;
    FLOAT2 parentPosition;
    float parentRotation;
    FLOAT2 parentScale;
};

// Row-vector 4 x 4 matrix: a point p is transformed as p x M.
struct SPRITE_MATRIX {
    float m[4][4];
};

constexpr int TEXTURE_SLOT_COUNT = 1024;

extern const char* const texture_paths[TEXTURE_ID_MAX];
extern TEXTURE_RECORD texture_records[TEXTURE_ID_MAX];
extern TEXTURE_RECORD number_texture;

// Start-up, in the order the window shell calls them.
// Neither failure stops the game: each shows its message box and leaves drawing to the null renderer.
void RenderDeviceInit();
void RenderPipelineInit();
int32_t TextureLoad(const char* path);
void TextureTableInit();
void SpriteQuadInit();

// A veil over the whole screen is drawn one pixel beyond the logical screen on every side, so that no
// edge is left uncovered: its top left corner and size.
struct SCREEN_RECT {
    float x, y;
    float width, height;
};
constexpr SCREEN_RECT SCREEN_VEIL_RECT = {-1.0f, -1.0f, LOGICAL_SCREEN_WIDTH + 2.0f, LOGICAL_SCREEN_HEIGHT + 2.0f};

// The camera's view of the world, handed over once per frame before anything is drawn: a world
// sprite is moved by the offset, then turned by the rotation and scaled about the screen centre.
struct SPRITE_VIEW {
    float offsetX, offsetY;
    float rotation;
    float scaleX, scaleY;
};

extern SPRITE_VIEW sprite_view;

// Per frame: the view, clear, the drawing operations, present.
void SpriteViewSet(const SPRITE_VIEW& view);
void RenderClear();
void SpriteMatrixApply(SPRITE_MATRIX& matrix, float x, float y, float rotation, float sx, float sy);
void SpriteDrawMatrix(const SPRITE_MATRIX& world, const COLOR4& color, int32_t textureSlot, FLOAT2 uvOffset,
                      FLOAT2 uvScale, int32_t drawMode);
void SpriteDraw(float x, float y, float w, float h, float rotation, const COLOR4& color, int32_t textureSlot,
                FLOAT2 uvOffset, FLOAT2 uvScale);
void SpriteDrawRect(float x, float y, float w, float h, const COLOR4& color);
void SpriteDrawNumber(int32_t value, FLOAT2 position, FLOAT2 digitSize, int32_t digitCount, const COLOR4& color,
                      float spacing, bool signFlag);
void SpriteDrawWorld(const SPRITE_DRAW_PARAM& param, bool mirrorX);
void RenderPresent();  // also writes the screenshots asked for (--screenshot, F12)
void RenderScreenshotRequest(const char* path);  // written after the current frame is drawn
// How many screenshots asked for by RenderScreenshotRequest (F12) could not be written, for the notice.
extern uint32_t render_screenshot_failures;
// After the run: false, with a line on stderr for each, when a --screenshot was not written.
bool RenderScreenshotsReport();

// Shut-down: the quad and every texture, then the device.
void SpriteQuadRelease();
void TextureTableRelease();
void RenderShutdown();

// The null renderer can record what it is given, for tests: one entry per SpriteDrawMatrix call.
struct RECORDED_SPRITE {
    SPRITE_MATRIX world;
    COLOR4 color;
    int32_t textureSlot;
    FLOAT2 uvOffset;
    FLOAT2 uvScale;
    int32_t drawMode;
};

constexpr int RECORDED_SPRITE_MAX = 65536;

void RenderRecordStart();
void RenderRecordStop();
int32_t RenderRecordedCount();
const RECORDED_SPRITE* RenderRecorded(int32_t i);

// ---- What the render units and their backends share, and the few calls the platform layer, the
// editor window and the tools make directly.

// One entry of the texture slot table: a GPU texture (or, in the null renderer, a marker) or nothing.
struct TEXTURE_SLOT {
    bool used;
    uint32_t handle;
    int32_t width, height;
};

extern TEXTURE_SLOT texture_slots[TEXTURE_SLOT_COUNT];

// The per-sprite constant block the shaders read: nine 4-float vectors, 144 bytes.
struct SPRITE_CONSTANTS {
    float matrix[4][4];  // transpose of World x View x Projection
    float reserved[4];
    float uvScale[4];
    float uvOffset[4];
    float color[4];
    float secondColor[4];  // half the colour in SPRITE_DRAW_MODE_ALT, else all -1
};
static_assert(sizeof(SPRITE_CONSTANTS) == 144, "the shaders read 144 bytes per sprite");

// Identity, and the product a x b (a applied first, row-vector convention).
SPRITE_MATRIX SpriteMatrixIdentity();
SPRITE_MATRIX SpriteMatrixMultiply(const SPRITE_MATRIX& a, const SPRITE_MATRIX& b);
// View x Projection: centre-origin logical pixels to clip space.
const SPRITE_MATRIX& SpriteViewProjection();
void SpriteConstantsBuild(const SPRITE_MATRIX& world, const COLOR4& color, FLOAT2 uvOffset, FLOAT2 uvScale,
                          int32_t drawMode, SPRITE_CONSTANTS& out);

// Start-up on an explicit native window (an SDL_Window* with SDL_WINDOW_OPENGL); nullptr picks the
// null renderer. RenderDeviceInit calls it with the game window.
bool RenderDeviceInitWindow(void* window);
// The GL backend draws each outline ring (32 silhouette copies around a circle) as one quad; cleared,
// it draws the copies one by one. The null renderer records the copies either way.
extern bool render_rings_merged;
// Set, the GL backend draws the opaque part of opaque sprites first, into a depth buffer, so that what
// they cover is not drawn; cleared (as it starts), every sprite is drawn in order over the last.
extern bool render_hidden_skipped;
// True while drawing goes to the window's device, GL or Direct3D 11 (false for the null renderer).
bool RenderDeviceActive();
// The shared GL context (an SDL_GLContext), for the editor's control window; nullptr when headless.
void* RenderGLContext();

// Where the 1920 x 1080 target lands in a drawable of dw x dh pixels: scaled to fit, aspect kept,
// centred (letterboxed). Also used to map mouse positions back to the logical screen.
void RenderLetterbox(int32_t dw, int32_t dh, int32_t* x, int32_t* y, int32_t* w, int32_t* h);

// Reads a whole shader source file into buffer (NUL-terminated); false when missing, empty or too big.
bool RenderShaderSourceLoad(const char* path, char* buffer, size_t capacity);
constexpr size_t RENDER_SHADER_SOURCE_MAX = 65536;
// The GL backend's shader pair, named relative to the working directory like every file of rom/.
constexpr const char* RENDER_SHADER_VS_FILE = "rom/shaderVS.glsl";
constexpr const char* RENDER_SHADER_PS_FILE = "rom/shaderPS.glsl";

// ---- TGA decoding: no GPU involved; every accepted layout becomes RGBA8, rows top to bottom.
struct TGA_IMAGE {
    uint32_t width, height;
    uint8_t* pixels;     // width * height * 4 bytes (r, g, b, a); free with TgaImageFree
    bool srgb;           // a 2.2 or 2.4 gamma in the extension area
    int32_t alphaMode;   // attributes type of the extension area, -1 without one
    int32_t imageType;   // the file's image type and depth, for reports
    int32_t bitsPerPixel;
};

// The widest and tallest texture any renderer of the game takes (Direct3D 11's limit); a renderer may
// take less, and the loader passes its own figure.
constexpr uint32_t TGA_SIDE_MAX = 16384;

// On refusal returns false, leaves image empty and points reason at a short English explanation.
// An image wider or taller than sideMax is refused before anything is allocated for it.
bool TgaDecode(const uint8_t* data, size_t size, TGA_IMAGE& image, const char** reason,
               uint32_t sideMax = TGA_SIDE_MAX);
bool TgaDecodeFile(const char* path, TGA_IMAGE& image, const char** reason, uint32_t sideMax = TGA_SIDE_MAX);
// The size and format a file's header and footer give, without its pixels (which may yet be refused).
bool TgaDescribeFile(const char* path, TGA_IMAGE& image);
void TgaImageFree(TGA_IMAGE& image);
