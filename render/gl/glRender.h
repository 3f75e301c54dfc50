// Pieces of the GL backend shared between its units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/render.h"

// Sprites queued before they are drawn. A frame of the game queues a few hundred (some 600 late in a
// game); a fuller queue is drawn and started again. Each instance buffer is resident in full from the
// moment it is made (so it is on llvmpipe), so every sprite of room costs memory four times over: 2048
// keeps a frame to one flush for about 1 MB.
constexpr int32_t GL_SPRITE_CAPACITY = 2048;

// Whether this frame is drawn straight into the window's back buffer (a window whose drawable is the
// logical screen's size), rather than into the target that is copied into the window at present.
bool GLDrawsIntoWindow();

// Where a texture (by its handle) lives: a layer of a 2D array texture of `layers` layers, the
// image whole or (`boxed`) the box of it that is not wholly transparent.
struct GL_TEXTURE_PLACE {
    uint32_t array;
    int32_t layer;
    int32_t width, height, layers;
    bool boxed;
};
// Whether textures made from now on may be held as their boxes (on unless a test compares).
extern bool gl_textures_boxed;
bool GLTexturePlace(uint32_t handle, GL_TEXTURE_PLACE& place);

// Writes rows of packed RGB, top row first; false when the file cannot be written.
bool GLPngWrite(const char* path, int32_t width, int32_t height, const uint8_t* rgb);

// Outline rings drawn as one quad that samples the distance mask of the sprite's texture (made with
// the texture, from its decoded pixels).
struct GL_RING {
    SPRITE_CONSTANTS constants;  // secondColor carries the radius in texels and the texel size;
                                 // reserved the hole (see GLRingHoleFit), none at first
    SPRITE_MATRIX world;
    uint32_t mask;               // the mask texture
    // Where the ring's silhouette lies: its sprite's axes and centre; and where its quad
    // lies in the sprite's own units (-0.5 ... 0.5 across it): its width and middle, per axis.
    float rows[2][2];
    float centre[2];
    float grow[2];
    float mid[2];
    // Rectangles of the quad (x0, y0, x1, y1 in its own units) the ring paints wholly opaque: its
    // sprite's opaque core widened by the radius less two pixels and a half, across and down.
    float cores[2][4];
    int32_t coreCount;
    // Drawn around its sprite's rounded box instead of from the mask, with these constants.
    bool box;
    SPRITE_CONSTANTS boxConstants;
};
// Rings are drawn around rounded boxes where the box is within GL_RING_BOX_ERROR_PIXELS of the mask
// at the ring's edge, on the software renderers that the cut is made on; set as the backend starts,
// tests may set their own.
constexpr double GL_RING_BOX_ERROR_PIXELS = 0.3;
extern bool gl_ring_boxes;

// The ring's quad is drawn as the 3 x 3 grid of `hole` (x0, y0, x1, y1 in the quad's own units,
// -0.5 ... 0.5) without its middle cell, the hole's corners cut at 45 degrees (across and down by
// the chamfer in the record's uvOffset[2], [3]): 20 vertices; the rows above and below the hole whole
// and the cell either side of it round the cut corners, twelve triangles (the software renderer pays
// per triangle).
constexpr int32_t GL_RING_GRID_VERTICES = 24;
constexpr int32_t GL_RING_GRID_INDICES = 36;
extern const uint8_t gl_ring_grid_indices[GL_RING_GRID_INDICES];

// What the rings and the covered pixels need of a texture just made (its mask, its opaque core), from
// its decoded pixels, which are not kept.
void GLOutlineTextureMade(uint32_t handle, const TGA_IMAGE& image);
// The ring's quad; false when the mask cannot draw it (it is then drawn as copies).
bool GLRingBuild(const SPRITE_OUTLINE& outline, GL_RING& ring);
// A sprite drawn after the ring that paints every pixel of a rectangle inside the ring's quad with
// full opacity, wherever it is drawn from then on: the ring need not draw what lies in it, since
// nothing it leaves there survives. True, with that rectangle in the ring quad's units, when `sprite`
// is the ring's own sprite (the same axes on the ring's centre) with an opaque core.
// With `octagon`, the hole is the largest opaque octagon about the core (its corners cut by
// `chamfer`, across and down in the quad's units): fewer pixels for four more triangles, which pays
// where the cut does. Else it is the core.
bool GLRingHoleFit(const GL_RING& ring, const RECORDED_SPRITE& sprite, bool octagon, float hole[4], float chamfer[2]);
// The rectangle (x0, y0, x1, y1 in the sprite's own units, -0.5 ... 0.5) that a sprite of the whole
// texture at full alpha paints wholly opaque, narrowed by `margin` pixels; false when it has none.
// Drawn as a quad of its own, the rectangle keeps a pixel and a quarter from the core's edge, so that
// each pixel centre inside samples a core texel whichever quad its texture coordinate comes from; a
// cover only read against the sprite's own quad needs a quarter, for rounding.
constexpr double GL_CORE_MARGIN_OWN_QUAD = 1.25;
constexpr double GL_CORE_MARGIN_SAME_QUAD = 0.25;
bool GLOpaqueCoreQuad(const RECORDED_SPRITE& sprite, float quad[4], double margin);
// The rectangle of a sprite of the whole texture (in its own units) outside which every texel is
// wholly transparent, widened by a pixel and a quarter; false when that is about the whole quad or
// not known.
bool GLMarkedQuad(const RECORDED_SPRITE& sprite, float quad[4]);
// Switches to the ring program (the box one, where it was made); false when the driver refused it.
bool GLRingProgramBind(bool box);
void GLRingMaskForget(uint32_t textureHandle);
void GLRingShutdown();

// Covered pixels left out without a depth buffer: while a flush is queued, the opaque rectangles of
// sprites on the screen's axes are noted as covers, and a sprite queued before them is drawn as the
// pieces of its quad they leave (when that spares enough pixels to pay for the pieces). Records are
// counted in gl_sprites from 0, in queue order.
// A piece costs the software renderer's calling thread about what GL_CUT_PIECE_PIXELS pixels cost
// each of its filling threads, and the cut itself takes the calling thread about half a millisecond
// for a full well: it is made on a software renderer filling with at most GL_CUT_FILL_THREADS_MAX
// threads, the cost of a piece in pixels growing with them. With more, or on a graphics card, pixels
// are cheap beside the calling thread's work, and every sprite is drawn whole. Set at device start;
// tests may set their own.
constexpr double GL_CUT_PIECE_PIXELS = 64.0;
constexpr int32_t GL_CUT_FILL_THREADS_MAX = 2;
extern bool gl_covers_cut;
extern double gl_cut_piece_cost;
void GLCoverFillThreads(int32_t threads);
void GLCoverStart();
// Record `record` may be cut by the covers queued after it (by default a record is drawn whole).
void GLCutAllow(int32_t record);
void GLCutForbid(int32_t record);
// Record `record` (with its clip matrix in `constants`) paints the rectangle `quad` of its own units
// wholly opaque; only the pixels whose centres lie inside are taken.
void GLCoverAdd(int32_t record, const SPRITE_CONSTANTS& constants, const float quad[4]);
// The pieces record `record` (as it now stands) is drawn as, in its own units: -1, whole; 0, nothing
// (all covered); else that many, disjoint, their union the quad less the covers' pixels.
constexpr int32_t GL_CUT_PIECES_MAX = 12;
int32_t GLCoverPieces(int32_t record, const SPRITE_CONSTANTS& constants, float pieces[][4], int32_t piecesMax);
