// Rendering: texture records and slots, the sprite drawing interface, device start-up and shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"

// Every image of the game, in id order: its id's name and its file. The ids, the paths and the
// loader all come from this one list, so a new image is one row here.
#define TEXTURE_TABLE(X) \
    X(GRAY, "rom:/texture/gray.tga")                                      \
    X(PAUSE_TEXT, "rom:/texture/ui/pause_text.tga")                       \
    X(NUMBER, "rom:/texture/ui/number.tga")                               \
    X(SCORE_TEXT, "rom:/texture/ui/score_text.tga")                       \
    X(SCORE_TEXT2, "rom:/texture/ui/score_text2.tga")                     \
    X(TITLE, "rom:/texture/ui/title.tga")                                 \
    X(TITLE_START, "rom:/texture/ui/title_start.tga")                     \
    X(TITLE_START_2, "rom:/texture/ui/title_start_2.tga")                 \
    X(TITLE_HOWTOPLAY, "rom:/texture/ui/title_howtoplay.tga")             \
    X(TITLE_HOWTOPLAY_2, "rom:/texture/ui/title_howtoplay_2.tga")         \
    X(TITLE_HOWTOPLAYEND, "rom:/texture/ui/title_howtoplayend.tga")       \
    X(TITLE_HOWTOPLAYEND_2, "rom:/texture/ui/title_howtoplayend_2.tga")   \
    X(GAME_HELP, "rom:/texture/ui/game_help.tga")                         \
    X(GAME_HELP_2, "rom:/texture/ui/game_help_2.tga")                     \
    X(GAME_RULE, "rom:/texture/ui/game_rule.tga")                         \
    X(GAME_RULE_2, "rom:/texture/ui/game_rule_2.tga")                     \
    X(GAME_LV, "rom:/texture/ui/game_lv.tga")                             \
    X(GAME_NEXT, "rom:/texture/ui/game_next.tga")                         \
    X(R_HIGHSCORE, "rom:/texture/ui/r_highscore.tga")                     \
    X(R_TITLE, "rom:/texture/ui/r_title.tga")                             \
    X(R_TITLE_2, "rom:/texture/ui/r_title_2.tga")                         \
    X(NOTICE, "rom:/texture/ui/notice.tga")                               \
    X(T_MODE_MOUSE, "rom:/texture/ui/t_mode_mouse.tga")                   \
    X(T_MODE_KEYBOARD, "rom:/texture/ui/t_mode_keyboard.tga")             \
    X(CURSOR, "rom:/texture/player/cursor.tga")                           \
    X(BLOCK_GENERAL, "rom:/texture/block/general.tga")                    \
    X(BLOCK_RED, "rom:/texture/block/block_red.tga")                      \
    X(BLOCK_YELLOW, "rom:/texture/block/block_yellow.tga")                \
    X(BLOCK_GREEN, "rom:/texture/block/block_green.tga")                  \
    X(BLOCK_BLUE, "rom:/texture/block/block_blue.tga")                    \
    X(BLOCK_PURPLE, "rom:/texture/block/block_purple.tga")                \
    X(BLOCK_WALL, "rom:/texture/block/block_wall.tga")                    \
    X(BLOCK_SUPER, "rom:/texture/block/block_super.tga")                  \
    X(BLOCK_BOMB, "rom:/texture/block/block_bomb.tga")                    \
    X(BG_TITLE, "rom:/texture/bg/test_title.tga")                         \
    X(BG_GAME, "rom:/texture/bg/test_n.tga")                              \
    X(BG_RESULT, "rom:/texture/bg/test_result.tga")                       \
    X(FLASH_GENERAL, "rom:/texture/effect/flashGeneral.tga")              \
    X(FLASH_RING, "rom:/texture/effect/flashRing.tga")                    \
    X(FLASH_GENERAL_ENEM, "rom:/texture/effect/flashGeneral_enem.tga")    \
    X(FLASH_RING_ENEM, "rom:/texture/effect/flashRing_enem.tga")          \
    X(TWINKLE, "rom:/texture/effect/twinkle.tga")                         \
    X(SPARK, "rom:/texture/effect/spark.tga")

enum TEXTURE_ID : int32_t {
#define TEXTURE_ID_OF(name, path) TEXTURE_ID_##name,
    TEXTURE_TABLE(TEXTURE_ID_OF)
#undef TEXTURE_ID_OF
    TEXTURE_ID_MAX,
};
static_assert(TEXTURE_ID_GRAY == 0, "the gray texture is the first, the one a failed load falls back to");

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
// The outline ring of the sprite `param` places: its silhouette around a circle of `radius` world
// units about the parent's position. A backend may draw it in one go; else it is drawn as copies.
void SpriteDrawOutline(const SPRITE_DRAW_PARAM& param, bool mirrorX, float radius);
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

// Makes the device texture a slot waits for (an image the backend leaves to its first draw, see
// RENDER_BACKEND::textureLateTexels); called by every draw ahead of the backend, and at once
// returning for any other slot.
void TextureSlotReady(int32_t slot);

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

// ---- Outline rings: a sprite's silhouette drawn SPRITE_OUTLINE_COPIES times around a circle.
constexpr int32_t SPRITE_OUTLINE_COPIES = 32;

// A ring as a backend is given it: the silhouette as drawn at the ring's centre (its colour is the
// ring's), and the circle on the logical screen: copy n lies at the centre plus sin(a) x across plus
// cos(a) x down, a being its angle. The camera turns and scales the circle with the world.
struct SPRITE_OUTLINE {
    RECORDED_SPRITE sprite;
    FLOAT2 across, down;
};

// The mask a backend draws a ring from in one quad: per texel of the image widened by `pad` texels
// on every side, the distance in texels to the nearest texel at least half opaque, as 16-bit floats.
// Made on the CPU from the decoded image when the texture is made, so that no pixel is read back.
constexpr uint32_t OUTLINE_MASK_IMAGE_MAX = 256;  // larger images keep their copies
constexpr int32_t OUTLINE_MASK_SIDE_MAX = OUTLINE_MASK_IMAGE_MAX * 3 / 2;
// A shape that is a rounded box (a block's): the mask's distances are, to within a small error, those
// to the box, so that a ring can work them out without reading the mask. The error is kept per band
// of the mask's distances (band k holds those from k to k + 1 texels), as a ring's edge reads only
// the band it lies in.
constexpr int32_t OUTLINE_BOX_BANDS = OUTLINE_MASK_IMAGE_MAX / 4 + 1;
struct OUTLINE_BOX {
    bool fits;
    float centre[2];  // in the image's texels from its corner
    float inner[2];   // half of each straight side: the box's half size less the radius
    float radius;
    float bandError[OUTLINE_BOX_BANDS];  // in texels
};
struct OUTLINE_MASK {
    int32_t width, height;  // the image's
    int32_t pad;
    int32_t shape[4];       // the texels at least half opaque lie in x0 ... x1 - 1, y0 ... y1 - 1
    // (width + 2 pad) x (height + 2 pad) values, first row first; good until the next mask is built.
    const uint16_t* distance;
    OUTLINE_BOX box;
};
struct TGA_IMAGE;
// False, leaving the mask empty, for an image too large for a mask.
bool OutlineMaskBuild(const TGA_IMAGE& image, OUTLINE_MASK& mask);
// Where a mask's values lie in the texture they are uploaded into: its corner and that texture's size.
struct OUTLINE_MASK_PLACE {
    int32_t x, y;
    int32_t textureWidth, textureHeight;
};

// The quad that draws a ring from its mask, in the sprite's own units (-0.5 ... 0.5 across it): its
// sprite's quad widened by the radius, or the shape's box widened where that is narrower.
struct OUTLINE_QUAD {
    SPRITE_MATRIX world;
    // The texture coordinates run over the mask's place; secondColor carries the ring's reach in
    // texels and the size of a texel in screen pixels, which the ring shaders read.
    SPRITE_CONSTANTS constants;
    float span[2], mid[2];  // the quad's width and middle, per axis
    double radius;          // in screen pixels
};
// False when the ring cannot be drawn from the mask (part of an atlas, see-through, not a circle on
// the screen, texels not square, a radius beyond the padding): it is then drawn as its copies.
bool OutlineQuadPlace(const SPRITE_OUTLINE& outline, const OUTLINE_MASK& mask, const OUTLINE_MASK_PLACE& place,
                      OUTLINE_QUAD& quad);
// How far, in screen pixels, the ring of a quad placed from the mask would move its edge if drawn
// from the mask's box instead of its distances; infinite when the shape is no box.
double OutlineBoxError(const OUTLINE_MASK& mask, const OUTLINE_QUAD& quad);

// Start-up on an explicit native window (an SDL_Window* with SDL_WINDOW_OPENGL); nullptr picks the
// null renderer. RenderDeviceInit calls it with the game window.
bool RenderDeviceInitWindow(void* window);
// Set (as it starts), a backend that can draws each outline ring as one quad; cleared, every ring is
// drawn as its silhouette copies one by one. The null renderer records the copies either way.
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
// The size and format a file's header and footer give, without its pixels (which may yet be refused);
// false, with TgaDecodeFile's reason, for a file it would refuse before reading a pixel.
bool TgaDescribeFile(const char* path, TGA_IMAGE& image, const char** reason = nullptr,
                     uint32_t sideMax = TGA_SIDE_MAX);
void TgaImageFree(TGA_IMAGE& image);
