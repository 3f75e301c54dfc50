// Outline rings in one quad on GL: the textures' distance masks and opaque cores, found from their
// decoded pixels when they are made, and the small program that draws a ring with its mask.
#include <cmath>
#include <cstdio>

#include "render/gl/glApi.h"
#include "render/gl/glRender.h"

namespace {

struct RING_MASK {
    GLuint texture;     // 0: none made; the atlas, or one of its own
    OUTLINE_MASK shape; // its size, padding and where its shape lies
    OUTLINE_MASK_PLACE place;
    bool inAtlas;
};

// The masks share one texture, so that the rings of a frame are drawn in one batch, each in its own
// place: shelves of masks, filled left to right, one texel apart. A mask that no longer fits gets a
// texture of its own. Places are not handed out again before shut-down (masks are few, and made once
// per texture, as the game's textures are made once).
// 1024 x 768 holds the masks of all the game's textures of up to GL_RING_MASK_IMAGE_MAX a side (the
// blocks', the effects' and the cursor's: five to a shelf), so that a frame's rings are one batch.
constexpr int32_t ATLAS_SIDE = 1024;
constexpr int32_t ATLAS_HEIGHT = 768;
// Only textures as small as those the game draws rings around (the blocks', 128 x 128) get a mask: a
// ring around a larger one (the game has none) is drawn as its copies. A 256 x 256 texture's mask
// would hold 288 kilobytes.
constexpr uint32_t GL_RING_MASK_IMAGE_MAX = 128;
constexpr int32_t ATLAS_SHELVES_MAX = 64;
struct ATLAS_SHELF {
    int32_t y, height, used;
};
GLuint atlas_texture;
ATLAS_SHELF atlas_shelves[ATLAS_SHELVES_MAX];
int32_t atlas_shelf_count, atlas_top;

// The largest rectangle of a texture's texels that are all wholly opaque, and the smallest that holds
// every texel not wholly transparent, found when the texture is made (up to OUTLINE_MASK_IMAGE_MAX a
// side: larger textures are not looked at).
struct OPAQUE_CORE {
    bool read;        // looked at
    bool none;        // no opaque rectangle found
    float u0, v0, u1, v1;  // its edges in texture coordinates
    float marked[4];       // the edges (x0, y0, x1, y1) of what is not wholly transparent; x0 = x1: nothing
    // The largest wholly opaque octagon found about the core: a box (x0, y0, x1, y1 in texture
    // coordinates) with its corners cut at 45 degrees in texels, `chamfer` along each side from the
    // corner (0: the core itself). A rounded block's hole in its ring.
    float hole[4];
    float chamfer[2];
};

// By texture handle less one.
RING_MASK ring_masks[TEXTURE_SLOT_COUNT];
OPAQUE_CORE opaque_cores[TEXTURE_SLOT_COUNT];
int32_t core_heights[OUTLINE_MASK_IMAGE_MAX + 1], core_stack[OUTLINE_MASK_IMAGE_MAX + 1];
int32_t reach_low[OUTLINE_MASK_IMAGE_MAX], reach_high[OUTLINE_MASK_IMAGE_MAX];
GLuint ring_program, ring_box_program;
GLint ring_mask_location = -1;
bool ring_program_failed;

// The quad is the grid of its hole: vertex (i, j) of the 4 x 4 grid lies on the quad's edges for
// i, j = 0 or 3 and on the hole's edges for 1 and 2. The hole's corners are cut (an octagon): each
// inner vertex stands where its cut meets the hole's top or bottom edge, vertices 16 ... 19 (the
// inner ones once more, in the same order) where it meets the side, and 20 ... 23 at the uncut
// corners, so that the rows and columns about the hole are rectangles and only the cut corners
// triangles. Nothing is passed flat: Mesa's software renderer then draws those rectangles whole.
const char* const RING_VERTEX_SHADER = R"(#version 330 core
layout(location = 3) in mat4 spriteMatrix;
layout(location = 7) in vec4 spriteUvScale;
layout(location = 8) in vec4 spriteUvOffset;
layout(location = 9) in vec4 spriteColor;
layout(location = 10) in vec4 ringParams;
layout(location = 11) in vec4 ringHole;
noperspective out vec2 texcoord;
noperspective out vec4 color;
noperspective out vec4 ring;
void main() {
    int id = gl_VertexID;
    bool side = id >= 16 && id < 20, corner = id >= 20;
    if (id >= 16) id = ((id & 3) >> 1) * 4 + (id & 1) + 5;
    int i = id & 3, j = id >> 2;
    vec2 at = vec2(i == 0 ? -0.5 : i == 1 ? ringHole.x : i == 2 ? ringHole.z : 0.5,
                   j == 0 ? -0.5 : j == 1 ? ringHole.y : j == 2 ? ringHole.w : 0.5);
    // The cut, across and down (spriteUvOffset.zw), taken inward along the edge the vertex is on.
    if ((i == 1 || i == 2) && !corner) {
        vec2 inward = vec2(i == 1 ? 1.0 : -1.0, j == 1 ? 1.0 : -1.0);
        if (side) at.y += inward.y * spriteUvOffset.w;
        else at.x += inward.x * spriteUvOffset.z;
    }
    gl_Position = vec4(at, 0.0, 1.0) * spriteMatrix;
    texcoord = (at + 0.5) * spriteUvScale.xy + spriteUvOffset.xy;
    color = spriteColor;
    ring = ringParams;
}
)";

// The mask holds, per texel, the distance to the nearest opaque texel; the ring covers what lies
// within its radius of the shape, with one pixel of edge.
const char* const RING_FRAGMENT_SHADER = R"(#version 330 core
noperspective in vec2 texcoord;
noperspective in vec4 color;
noperspective in vec4 ring;
uniform sampler2D ringMask;
out vec4 pixel;
void main() {
    float distance = texture(ringMask, texcoord).r;
    float cover = clamp((ring.x - distance) * ring.y + 0.5, 0.0, 1.0);
    if (cover <= 0.0) discard;
    pixel = clamp(vec4(color.rgb, cover * color.a), 0.0, 1.0);
}
)";

// The same ring around a rounded box, its distance worked out instead of read: its texture
// coordinate runs in texels from the box's centre, ring.x is the reach plus the box's radius, ring.zw
// half its straight sides. Reading the mask costs the software renderer about as much as the rest of
// the ring.
const char* const RING_BOX_FRAGMENT_SHADER = R"(#version 330 core
noperspective in vec2 texcoord;
noperspective in vec4 color;
noperspective in vec4 ring;
out vec4 pixel;
void main() {
    vec2 q = abs(texcoord) - ring.zw;
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
    float cover = clamp((ring.x - distance) * ring.y + 0.5, 0.0, 1.0);
    if (cover <= 0.0) discard;
    pixel = clamp(vec4(color.rgb, cover * color.a), 0.0, 1.0);
}
)";

GLuint ShaderBuild(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    // In the browser, with the version line and precisions WebGL 2 takes.
    const char* source = GLApiShaderSource(text);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    fprintf(stderr, "velmora: the outline ring shader does not compile, rings are drawn as copies:\n%s\n", log);
    glDeleteShader(shader);
    return 0;
}

GLuint RingProgramLink(GLuint vs, const char* fragment) {
    const GLuint fs = ShaderBuild(GL_FRAGMENT_SHADER, fragment);
    if (!fs) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    glDeleteProgram(program);
    return 0;
}

// Made on the first ring; a driver that refuses it leaves the rings drawn as copies. One that
// refuses only the box program has every ring read its mask.
bool RingProgramReady() {
    if (ring_program) return true;
    if (ring_program_failed) return false;
    ring_program_failed = true;
    const GLuint vs = ShaderBuild(GL_VERTEX_SHADER, RING_VERTEX_SHADER);
    if (!vs) return false;
    const GLuint program = RingProgramLink(vs, RING_FRAGMENT_SHADER);
    if (program) ring_box_program = RingProgramLink(vs, RING_BOX_FRAGMENT_SHADER);
    glDeleteShader(vs);
    if (!program) {
        fprintf(stderr, "velmora: the outline ring shader does not link, rings are drawn as copies\n");
        return false;
    }
    ring_program = program;
    ring_mask_location = glGetUniformLocation(program, "ringMask");
    ring_program_failed = false;
    return true;
}

// A texture for masks, sampled linearly and clamped at its border (the masks' padding keeps the rings'
// samples inside each mask).
GLuint MaskTextureMake(int32_t width, int32_t height, const uint16_t* texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, width, height, 0, GL_RED, GL_HALF_FLOAT, texels);
    return texture;
}

// A place of width x height texels in the atlas (made on first use); false when none is left.
bool AtlasPlace(int32_t width, int32_t height, int32_t* x, int32_t* y) {
    const int32_t w = width + 1, h = height + 1;  // one texel apart
    if (w > ATLAS_SIDE || h > ATLAS_HEIGHT) return false;
    ATLAS_SHELF* shelf = nullptr;
    for (int32_t i = 0; i < atlas_shelf_count && !shelf; ++i) {
        ATLAS_SHELF& s = atlas_shelves[i];
        if (s.height >= h && s.height <= h + h / 4 && s.used + w <= ATLAS_SIDE) shelf = &s;
    }
    if (!shelf) {
        if (atlas_shelf_count == ATLAS_SHELVES_MAX || atlas_top + h > ATLAS_HEIGHT) return false;
        shelf = &atlas_shelves[atlas_shelf_count++];
        *shelf = ATLAS_SHELF{atlas_top, h, 0};
        atlas_top += h;
    }
    if (!atlas_texture) {
        atlas_texture = MaskTextureMake(ATLAS_SIDE, ATLAS_HEIGHT, nullptr);
        if (!atlas_texture) return false;
    }
    *x = shelf->used;
    *y = shelf->y;
    shelf->used += w;
    return true;
}

// The mask of a texture just made, uploaded into the atlas or a texture of its own; none for a
// texture too large for one.
void MaskMake(RING_MASK& mask, const TGA_IMAGE& image) {
    mask = RING_MASK{};
    OUTLINE_MASK built;
    if (!OutlineMaskBuild(image, built)) return;
    const int32_t mw = built.width + 2 * built.pad, mh = built.height + 2 * built.pad;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int32_t x = 0, y = 0;
    if (AtlasPlace(mw, mh, &x, &y)) {
        glBindTexture(GL_TEXTURE_2D, atlas_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, mw, mh, GL_RED, GL_HALF_FLOAT, built.distance);
        mask.texture = atlas_texture;
        mask.inAtlas = true;
        mask.place = OUTLINE_MASK_PLACE{x, y, ATLAS_SIDE, ATLAS_HEIGHT};
    } else {
        mask.texture = MaskTextureMake(mw, mh, built.distance);
        mask.place = OUTLINE_MASK_PLACE{0, 0, mw, mh};
    }
    built.distance = nullptr;
    mask.shape = built;
}

// The mask of the texture in a slot, or null when it has none.
const RING_MASK* MaskGet(int32_t slot) {
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return nullptr;
    const uint32_t handle = texture_slots[slot].handle;
    if (handle == 0 || handle > static_cast<uint32_t>(TEXTURE_SLOT_COUNT)) return nullptr;
    const RING_MASK& mask = ring_masks[handle - 1];
    return mask.texture ? &mask : nullptr;
}

bool TexelOpaque(const TGA_IMAGE& image, int32_t x, int32_t y) {
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 255;
}

// How far the core's lines a0 ... a1 - 1 (rows when `across`, else columns) all run on wholly opaque
// past both its ends b0 and b1: the widest of the core's runs of lines, widened so (edges low, high).
void CoreWiden(const TGA_IMAGE& image, bool across, int32_t a0, int32_t a1, int32_t b0, int32_t b1, int32_t* low,
               int32_t* high) {
    const int32_t along = static_cast<int32_t>(across ? image.width : image.height);
    auto opaque = [&](int32_t line, int32_t at) { return across ? TexelOpaque(image, at, line) : TexelOpaque(image, line, at); };
    for (int32_t line = a0; line < a1; ++line) {
        int32_t l = b0, h = b1;
        while (l > 0 && opaque(line, l - 1)) --l;
        while (h < along && opaque(line, h)) ++h;
        reach_low[line] = l;
        reach_high[line] = h;
    }
    // The run of lines whose least reach, both ends together, widens the core over the most texels.
    int64_t best = 0;
    *low = b0;
    *high = b1;
    for (int32_t first = a0; first < a1; ++first) {
        int32_t l = reach_low[first], h = reach_high[first];
        for (int32_t last = first; last < a1; ++last) {
            l = reach_low[last] > l ? reach_low[last] : l;
            h = reach_high[last] < h ? reach_high[last] : h;
            const int64_t gain = static_cast<int64_t>((b0 - l) + (h - b1)) * (last + 1 - first);
            if (gain > best) {
                best = gain;
                *low = l;
                *high = h;
            }
        }
    }
}

// The octagon about the core (bx0 ... bx1 - 1, by0 ... by1 - 1): the box as wide as the core widens
// across and as tall as it widens down, and the least chamfer that leaves out every texel of it not
// wholly opaque (each texel's square wholly, so that any point inside samples an opaque texel). Kept
// when it holds more than the core.
void HoleFind(OPAQUE_CORE& core, const TGA_IMAGE& image, int32_t bx0, int32_t by0, int32_t bx1, int32_t by1) {
    const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
    core.hole[0] = core.u0, core.hole[1] = core.v0, core.hole[2] = core.u1, core.hole[3] = core.v1;
    core.chamfer[0] = core.chamfer[1] = 0.0f;
    int32_t x0, x1, y0, y1;
    CoreWiden(image, true, by0, by1, bx0, bx1, &x0, &x1);
    CoreWiden(image, false, bx0, bx1, by0, by1, &y0, &y1);
    if (x0 == bx0 && x1 == bx1 && y0 == by0 && y1 == by1) return;
    int32_t chamfer = 0;
    const int32_t most = (x1 - x0 < y1 - y0 ? x1 - x0 : y1 - y0) / 2;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if (TexelOpaque(image, x, y)) continue;
            // Left out by the corner whose cut needs least: the texel's far corner on the cut's line.
            const int32_t left = x + 1 - x0, right = x1 - x, top = y + 1 - y0, bottom = y1 - y;
            int32_t need = left + top;
            need = right + top < need ? right + top : need;
            need = left + bottom < need ? left + bottom : need;
            need = right + bottom < need ? right + bottom : need;
            if (need > most) return;
            chamfer = need > chamfer ? need : chamfer;
        }
    }
    const int64_t area = static_cast<int64_t>(x1 - x0) * (y1 - y0) - 2 * static_cast<int64_t>(chamfer) * chamfer;
    if (area <= static_cast<int64_t>(bx1 - bx0) * (by1 - by0)) return;
    core.hole[0] = static_cast<float>(x0) / w;
    core.hole[1] = static_cast<float>(y0) / h;
    core.hole[2] = static_cast<float>(x1) / w;
    core.hole[3] = static_cast<float>(y1) / h;
    core.chamfer[0] = static_cast<float>(chamfer) / w;
    core.chamfer[1] = static_cast<float>(chamfer) / h;
}

// The largest all-opaque rectangle of the texture (alpha 255): per row, the run of opaque texels
// above each column is a histogram, and its largest rectangle is found with a stack.
bool CoreFind(OPAQUE_CORE& core, const TGA_IMAGE& image) {
    const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
    const uint8_t* texels = image.pixels;
    int64_t bestArea = 0;
    int32_t bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // columns bx0 ... bx1 - 1, rows by0 ... by1 - 1
    for (int32_t x = 0; x <= w; ++x) core_heights[x] = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const bool opaque = texels[(static_cast<size_t>(y) * w + x) * 4 + 3] == 255;
            core_heights[x] = opaque ? core_heights[x] + 1 : 0;
        }
        int32_t top = 0;
        for (int32_t x = 0; x <= w; ++x) {
            const int32_t height = x < w ? core_heights[x] : 0;
            while (top > 0 && core_heights[core_stack[top - 1]] >= height) {
                const int32_t tall = core_heights[core_stack[--top]];
                const int32_t left = top > 0 ? core_stack[top - 1] + 1 : 0;
                const int64_t area = static_cast<int64_t>(tall) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    bx0 = left;
                    bx1 = x;
                    by0 = y + 1 - tall;
                    by1 = y + 1;
                }
            }
            core_stack[top++] = x;
        }
    }
    int32_t mx0 = w, my0 = h, mx1 = 0, my1 = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (texels[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
            mx0 = x < mx0 ? x : mx0;
            mx1 = x + 1 > mx1 ? x + 1 : mx1;
            my0 = y < my0 ? y : my0;
            my1 = y + 1 > my1 ? y + 1 : my1;
        }
    }
    if (mx0 >= mx1) mx0 = mx1 = my0 = my1 = 0;
    core.marked[0] = static_cast<float>(mx0) / w;
    core.marked[1] = static_cast<float>(my0) / h;
    core.marked[2] = static_cast<float>(mx1) / w;
    core.marked[3] = static_cast<float>(my1) / h;
    if (bestArea == 0) return false;
    core.u0 = static_cast<float>(bx0) / w;
    core.u1 = static_cast<float>(bx1) / w;
    core.v0 = static_cast<float>(by0) / h;
    core.v1 = static_cast<float>(by1) / h;
    HoleFind(core, image, bx0, by0, bx1, by1);
    return true;
}

// What is known of the texture in a slot's opacity, or null when it was not looked at.
const OPAQUE_CORE* CoreLook(int32_t slot) {
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return nullptr;
    const uint32_t handle = texture_slots[slot].handle;
    if (handle == 0 || handle > static_cast<uint32_t>(TEXTURE_SLOT_COUNT)) return nullptr;
    const OPAQUE_CORE& core = opaque_cores[handle - 1];
    return core.read ? &core : nullptr;
}

// The opaque core of the texture in a slot, or null when it has none.
const OPAQUE_CORE* CoreGet(int32_t slot) {
    const OPAQUE_CORE* core = CoreLook(slot);
    return core && !core->none ? core : nullptr;
}

}  // namespace

bool gl_ring_boxes = true;

const uint8_t gl_ring_grid_indices[GL_RING_GRID_INDICES] = {
    0, 3, 4, 3, 7, 4,        // the row above the hole
    8, 11, 12, 11, 15, 12,   // the row below
    4, 20, 8, 20, 22, 8,     // left of the hole
    21, 7, 23, 7, 11, 23,    // right of it
    20, 5, 16, 21, 6, 17,    // the hole's cut corners, above
    22, 18, 9, 23, 10, 19,   // and below
};

void GLOutlineTextureMade(uint32_t handle, const TGA_IMAGE& image) {
    if (handle == 0 || handle > static_cast<uint32_t>(TEXTURE_SLOT_COUNT)) return;
    GLRingMaskForget(handle);
    OPAQUE_CORE& core = opaque_cores[handle - 1];
    if (image.pixels && image.width > 0 && image.height > 0 && image.width <= OUTLINE_MASK_IMAGE_MAX &&
        image.height <= OUTLINE_MASK_IMAGE_MAX) {
        core.read = true;
        core.none = !CoreFind(core, image);
    }
    if (image.width <= GL_RING_MASK_IMAGE_MAX && image.height <= GL_RING_MASK_IMAGE_MAX) {
        MaskMake(ring_masks[handle - 1], image);
    }
}

bool GLRingBuild(const SPRITE_OUTLINE& outline, GL_RING& ring) {
    const RECORDED_SPRITE& sprite = outline.sprite;
    const RING_MASK* mask = MaskGet(sprite.textureSlot);
    if (!mask || !RingProgramReady()) return false;
    OUTLINE_QUAD quad;
    if (!OutlineQuadPlace(outline, mask->shape, mask->place, quad)) return false;
    ring.constants = quad.constants;
    ring.mask = mask->texture;
    // Around a rounded box whose distances the box gives within a fraction of a pixel at the ring's
    // edge, the ring is worked out from the box.
    const OUTLINE_BOX& box = mask->shape.box;
    ring.box = gl_ring_boxes && ring_box_program && OutlineBoxError(mask->shape, quad) <= GL_RING_BOX_ERROR_PIXELS;
    if (ring.box) {
        const double tw = mask->place.textureWidth, th = mask->place.textureHeight;
        const int32_t pad = mask->shape.pad;
        ring.boxConstants = quad.constants;
        float* params = ring.boxConstants.secondColor;
        params[0] += box.radius;
        params[2] = box.inner[0];
        params[3] = box.inner[1];
        // The mask's texture coordinates carried over into texels from the box's centre.
        const double centre[2] = {(mask->place.x + pad + box.centre[0]) / tw, (mask->place.y + pad + box.centre[1]) / th};
        const double size[2] = {tw, th};
        for (int32_t k = 0; k < 2; ++k) {
            ring.boxConstants.uvOffset[k] = static_cast<float>((quad.constants.uvOffset[k] - centre[k]) * size[k]);
            ring.boxConstants.uvScale[k] = static_cast<float>(quad.constants.uvScale[k] * size[k]);
        }
    }
    // Where it lands on the logical screen, for culling.
    ring.world = quad.world;
    const float* row0 = sprite.world.m[0];
    const float* row1 = sprite.world.m[1];
    ring.rows[0][0] = row0[0];
    ring.rows[0][1] = row0[1];
    ring.rows[1][0] = row1[0];
    ring.rows[1][1] = row1[1];
    ring.centre[0] = sprite.world.m[3][0];
    ring.centre[1] = sprite.world.m[3][1];
    ring.grow[0] = quad.span[0];
    ring.grow[1] = quad.span[1];
    ring.mid[0] = quad.mid[0];
    ring.mid[1] = quad.mid[1];
    ring.coreCount = 0;
    const OPAQUE_CORE* core = CoreGet(sprite.textureSlot);
    const double len0 = std::sqrt(double(row0[0]) * row0[0] + double(row0[1]) * row0[1]);
    const double len1 = std::sqrt(double(row1[0]) * row1[0] + double(row1[1]) * row1[1]);
    const double inner = quad.radius - 1.5;
    const double span[2] = {quad.span[0], quad.span[1]};
    const double mid[2] = {quad.mid[0], quad.mid[1]};
    for (int32_t k = 0; core && inner > 0.0 && k < 2; ++k) {
        const double widen0 = k == 0 ? inner / len0 : 0.0, widen1 = k == 1 ? inner / len1 : 0.0;
        float* rect = ring.cores[ring.coreCount];
        rect[0] = static_cast<float>(std::fmax((core->u0 - 0.5 - widen0 - mid[0]) / span[0], -0.5));
        rect[2] = static_cast<float>(std::fmin((core->u1 - 0.5 + widen0 - mid[0]) / span[0], 0.5));
        rect[1] = static_cast<float>(std::fmax((core->v0 - 0.5 - widen1 - mid[1]) / span[1], -0.5));
        rect[3] = static_cast<float>(std::fmin((core->v1 - 0.5 + widen1 - mid[1]) / span[1], 0.5));
        if (rect[0] < rect[2] && rect[1] < rect[3]) ring.coreCount++;
    }
    return true;
}

bool GLRingHoleFit(const GL_RING& ring, const RECORDED_SPRITE& sprite, bool octagon, float hole[4], float chamfer[2]) {
    // Whole texture, at least fully opaque colour (either draw mode gives texel alpha x colour alpha).
    if (sprite.uvOffset.x != 0.0f || sprite.uvOffset.y != 0.0f || sprite.uvScale.x != 1.0f || sprite.uvScale.y != 1.0f ||
        !(sprite.color.a >= 1.0f)) {
        return false;
    }
    const SPRITE_MATRIX& m = sprite.world;
    if (m.m[0][0] != ring.rows[0][0] || m.m[0][1] != ring.rows[0][1] || m.m[1][0] != ring.rows[1][0] ||
        m.m[1][1] != ring.rows[1][1]) {
        return false;
    }
    const float dx = m.m[3][0] - ring.centre[0], dy = m.m[3][1] - ring.centre[1];
    if (!(std::fabs(dx) <= 0.25f && std::fabs(dy) <= 0.25f)) return false;
    const OPAQUE_CORE* core = CoreGet(sprite.textureSlot);
    if (!core) return false;
    // In the sprite's own units (-0.5 ... 0.5 across it), narrowed by a quarter of a pixel on every
    // side for rounding: each pixel centre left out samples a core texel of the sprite, point-sampled
    // from its own quad.
    const double len0 = std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1]);
    const double len1 = std::sqrt(double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1]);
    if (!(len0 > 0.0) || !(len1 > 0.0)) return false;
    const double margin0 = GL_CORE_MARGIN_SAME_QUAD / len0, margin1 = GL_CORE_MARGIN_SAME_QUAD / len1;
    const float rect[4] = {core->u0, core->v0, core->u1, core->v1};
    const float* box = octagon ? core->hole : rect;
    const double a0 = box[0] - 0.5 + margin0, a1 = box[2] - 0.5 - margin0;
    const double b0 = box[1] - 0.5 + margin1, b1 = box[3] - 0.5 - margin1;
    if (!(a0 < a1) || !(b0 < b1)) return false;
    // A cut moved in by the margin too: along each side by (2 - sqrt 2) times it (texels are square).
    const double cut = 2.0 - std::sqrt(2.0);
    chamfer[0] = chamfer[1] = 0.0f;
    if (octagon) {
        chamfer[0] = static_cast<float>(std::fmax(core->chamfer[0] - cut * margin0, 0.0) / ring.grow[0]);
        chamfer[1] = static_cast<float>(std::fmax(core->chamfer[1] - cut * margin1, 0.0) / ring.grow[1]);
    }
    // The sprite's centre off the ring's, in sprite units (the axes are at right angles).
    const double da = (dx * m.m[0][0] + dy * m.m[0][1]) / (len0 * len0);
    const double db = (dx * m.m[1][0] + dy * m.m[1][1]) / (len1 * len1);
    hole[0] = static_cast<float>((a0 + da - ring.mid[0]) / ring.grow[0]);
    hole[2] = static_cast<float>((a1 + da - ring.mid[0]) / ring.grow[0]);
    hole[1] = static_cast<float>((b0 + db - ring.mid[1]) / ring.grow[1]);
    hole[3] = static_cast<float>((b1 + db - ring.mid[1]) / ring.grow[1]);
    return hole[0] > -0.5f && hole[2] < 0.5f && hole[1] > -0.5f && hole[3] < 0.5f;
}

bool GLOpaqueCoreQuad(const RECORDED_SPRITE& sprite, float quad[4], double margin) {
    if (sprite.uvOffset.x != 0.0f || sprite.uvOffset.y != 0.0f || sprite.uvScale.x != 1.0f || sprite.uvScale.y != 1.0f ||
        !(sprite.color.a >= 1.0f)) {
        return false;
    }
    const OPAQUE_CORE* core = CoreGet(sprite.textureSlot);
    if (!core) return false;
    const SPRITE_MATRIX& m = sprite.world;
    const double len0 = std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1]);
    const double len1 = std::sqrt(double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1]);
    if (!(len0 > 0.0) || !(len1 > 0.0)) return false;
    const double margin0 = margin / len0, margin1 = margin / len1;
    quad[0] = static_cast<float>(core->u0 - 0.5 + margin0);
    quad[2] = static_cast<float>(core->u1 - 0.5 - margin0);
    quad[1] = static_cast<float>(core->v0 - 0.5 + margin1);
    quad[3] = static_cast<float>(core->v1 - 0.5 - margin1);
    return quad[0] < quad[2] && quad[1] < quad[3];
}

bool GLMarkedQuad(const RECORDED_SPRITE& sprite, float quad[4]) {
    if (sprite.uvOffset.x != 0.0f || sprite.uvOffset.y != 0.0f || sprite.uvScale.x != 1.0f || sprite.uvScale.y != 1.0f)
        return false;
    const OPAQUE_CORE* core = CoreLook(sprite.textureSlot);
    if (!core || !(core->marked[0] < core->marked[2])) return false;
    // Widened by a pixel and a quarter on every side, so that each pixel centre outside certainly
    // samples a wholly transparent texel.
    const SPRITE_MATRIX& m = sprite.world;
    const double len0 = std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1]);
    const double len1 = std::sqrt(double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1]);
    if (!(len0 > 0.0) || !(len1 > 0.0)) return false;
    const double margin0 = 1.25 / len0, margin1 = 1.25 / len1;
    quad[0] = static_cast<float>(std::fmax(core->marked[0] - 0.5 - margin0, -0.5));
    quad[2] = static_cast<float>(std::fmin(core->marked[2] - 0.5 + margin0, 0.5));
    quad[1] = static_cast<float>(std::fmax(core->marked[1] - 0.5 - margin1, -0.5));
    quad[3] = static_cast<float>(std::fmin(core->marked[3] - 0.5 + margin1, 0.5));
    // Narrowed by less than a pixel: not worth a quad of its own.
    return (quad[0] + 0.5f) * len0 > 1.0 || (0.5f - quad[2]) * len0 > 1.0 || (quad[1] + 0.5f) * len1 > 1.0 ||
           (0.5f - quad[3]) * len1 > 1.0;
}

bool GLRingProgramBind(bool box) {
    if (!RingProgramReady()) return false;
    if (box && ring_box_program) {
        glUseProgram(ring_box_program);
        return true;
    }
    glUseProgram(ring_program);
    glUniform1i(ring_mask_location, 0);
    return true;
}

void GLRingMaskForget(uint32_t handle) {
    if (handle == 0 || handle > static_cast<uint32_t>(TEXTURE_SLOT_COUNT)) return;
    RING_MASK& mask = ring_masks[handle - 1];
    // A place in the atlas is not handed out again before shut-down.
    if (mask.texture && !mask.inAtlas) glDeleteTextures(1, &mask.texture);
    mask = RING_MASK{};
    opaque_cores[handle - 1] = OPAQUE_CORE{};
}

void GLRingShutdown() {
    for (RING_MASK& mask : ring_masks) {
        if (mask.texture && !mask.inAtlas) glDeleteTextures(1, &mask.texture);
        mask = RING_MASK{};
    }
    if (atlas_texture) glDeleteTextures(1, &atlas_texture);
    atlas_texture = 0;
    atlas_shelf_count = atlas_top = 0;
    for (OPAQUE_CORE& core : opaque_cores) core = OPAQUE_CORE{};
    if (ring_program) glDeleteProgram(ring_program);
    if (ring_box_program) glDeleteProgram(ring_box_program);
    ring_program = ring_box_program = 0;
    ring_program_failed = false;
}
