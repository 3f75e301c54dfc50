// Outline rings in one quad: recognising 32 silhouette copies of one sprite on a circle, the
// dilated mask of a texture they are drawn from, and the small program that draws a ring with it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/gl/glApi.h"
#include "render/gl/glRender.h"

bool render_rings_merged = true;

namespace {

// The angle step of the copies, as the object drawing spaces them.
constexpr double RING_STEP = 0.19634375;
// Masks are made for textures up to this size; larger ones keep their copies.
constexpr int32_t MASK_TEXTURE_MAX = 256;
constexpr int32_t MASK_SIDE_MAX = MASK_TEXTURE_MAX * 3 / 2;

struct RING_MASK {
    GLuint texture;     // 0: none made (yet); the atlas, or one of its own
    uint32_t source;    // the texture handle it was made from
    int32_t width, height, pad;
    int32_t shape[4];   // the texels at least half opaque lie in x0 ... x1 - 1, y0 ... y1 - 1
    int32_t x, y;       // its corner in `texture`
    int32_t textureWidth, textureHeight;
    bool inAtlas;
    bool refused;       // too large or unreadable: copies are drawn
};

// The masks share one texture, so that the rings of a frame are drawn in one batch, each in its own
// place: shelves of masks, filled left to right, one texel apart. A mask that no longer fits gets a
// texture of its own. Places are not handed out again before shut-down (masks are few, and made once
// per texture).
constexpr int32_t ATLAS_SIDE = 1024;
constexpr int32_t ATLAS_SHELVES_MAX = 64;
struct ATLAS_SHELF {
    int32_t y, height, used;
};
GLuint atlas_texture;
ATLAS_SHELF atlas_shelves[ATLAS_SHELVES_MAX];
int32_t atlas_shelf_count, atlas_top;

// The largest rectangle of a texture's texels that are all wholly opaque, and the smallest that holds
// every texel not wholly transparent, made on first use.
struct OPAQUE_CORE {
    uint32_t source;  // the texture handle it was found in; 0: not looked at yet
    bool none;        // no opaque rectangle found, or the texture is too large to look at
    bool unread;      // the texture is too large to look at
    float u0, v0, u1, v1;  // its edges in texture coordinates
    float marked[4];       // the edges (x0, y0, x1, y1) of what is not wholly transparent; x0 = x1: nothing
};

RING_MASK ring_masks[TEXTURE_SLOT_COUNT];
OPAQUE_CORE opaque_cores[TEXTURE_SLOT_COUNT];
int32_t core_heights[MASK_TEXTURE_MAX + 1], core_stack[MASK_TEXTURE_MAX + 1];
GLuint ring_program;
GLint ring_mask_location = -1;
bool ring_program_failed;

// A texture's whole array as glGetTexImage hands it: arrays of textures this small hold at most 4
// megabytes (GL_ARRAY_BYTES in glRender.cpp).
uint8_t mask_array_texels[4u << 20];
const uint8_t* mask_texels;
float mask_distance[MASK_SIDE_MAX * MASK_SIDE_MAX];
float edt_f[MASK_SIDE_MAX], edt_d[MASK_SIDE_MAX], edt_z[MASK_SIDE_MAX + 1];
int32_t edt_v[MASK_SIDE_MAX];

// The quad is the grid of its hole: vertex (i, j) of the 4 x 4 grid lies on the quad's edges for
// i, j = 0 or 3 and on the hole's edges for 1 and 2.
const char* const RING_VERTEX_SHADER = R"(#version 330 core
layout(location = 3) in mat4 spriteMatrix;
layout(location = 7) in vec4 spriteUvScale;
layout(location = 8) in vec4 spriteUvOffset;
layout(location = 9) in vec4 spriteColor;
layout(location = 10) in vec4 ringParams;
layout(location = 11) in vec4 ringHole;
out vec2 texcoord;
out vec4 color;
flat out vec2 ring;
void main() {
    int i = gl_VertexID & 3, j = gl_VertexID >> 2;
    vec2 at = vec2(i == 0 ? -0.5 : i == 1 ? ringHole.x : i == 2 ? ringHole.z : 0.5,
                   j == 0 ? -0.5 : j == 1 ? ringHole.y : j == 2 ? ringHole.w : 0.5);
    gl_Position = vec4(at, 0.0, 1.0) * spriteMatrix;
    texcoord = (at + 0.5) * spriteUvScale.xy + spriteUvOffset.xy;
    color = spriteColor;
    ring = ringParams.xy;
}
)";

// The mask holds, per texel, the distance to the nearest opaque texel; the ring covers what lies
// within its radius of the shape, with one pixel of edge.
const char* const RING_FRAGMENT_SHADER = R"(#version 330 core
in vec2 texcoord;
in vec4 color;
flat in vec2 ring;
uniform sampler2D ringMask;
out vec4 pixel;
void main() {
    float distance = texture(ringMask, texcoord).r;
    float cover = clamp((ring.x - distance) * ring.y + 0.5, 0.0, 1.0);
    if (cover <= 0.0) discard;
    pixel = clamp(vec4(color.rgb, cover * color.a), 0.0, 1.0);
}
)";

GLuint ShaderBuild(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    text = GLApiShaderSource(text);
    glShaderSource(shader, 1, &text, nullptr);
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

// Made on the first ring; a driver that refuses it leaves the rings drawn as copies.
bool RingProgramReady() {
    if (ring_program) return true;
    if (ring_program_failed) return false;
    ring_program_failed = true;
    const GLuint vs = ShaderBuild(GL_VERTEX_SHADER, RING_VERTEX_SHADER);
    const GLuint fs = ShaderBuild(GL_FRAGMENT_SHADER, RING_FRAGMENT_SHADER);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        fprintf(stderr, "velmora: the outline ring shader does not link, rings are drawn as copies\n");
        glDeleteProgram(program);
        return false;
    }
    ring_program = program;
    ring_mask_location = glGetUniformLocation(program, "ringMask");
    ring_program_failed = false;
    return true;
}

// One line of the squared Euclidean distance transform (lower envelope of parabolas).
void DistanceLine(int32_t n) {
    int32_t k = 0;
    edt_v[0] = 0;
    edt_z[0] = -1e30f;
    edt_z[1] = 1e30f;
    for (int32_t q = 1; q < n; ++q) {
        float s;
        for (;;) {
            const int32_t p = edt_v[k];
            s = ((edt_f[q] + q * q) - (edt_f[p] + p * p)) / (2.0f * (q - p));
            if (s > edt_z[k] || k == 0) break;
            --k;
        }
        if (s <= edt_z[k]) {
            edt_v[0] = q;
            edt_z[0] = -1e30f;
            edt_z[1] = 1e30f;
            k = 0;
            continue;
        }
        ++k;
        edt_v[k] = q;
        edt_z[k] = s;
        edt_z[k + 1] = 1e30f;
    }
    k = 0;
    for (int32_t q = 0; q < n; ++q) {
        while (edt_z[k + 1] < q) ++k;
        const int32_t p = edt_v[k];
        edt_d[q] = (q - p) * (q - p) + edt_f[p];
    }
}

// A texture for masks, sampled linearly and clamped at its border (the masks' padding keeps the rings'
// samples inside each mask).
GLuint MaskTextureMake(int32_t width, int32_t height, const float* texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_API_MASK_FORMAT, width, height, 0, GL_RED, GL_FLOAT, texels);
    return texture;
}

// A place of width x height texels in the atlas (made on first use); false when none is left.
bool AtlasPlace(int32_t width, int32_t height, int32_t* x, int32_t* y) {
    const int32_t w = width + 1, h = height + 1;  // one texel apart
    if (w > ATLAS_SIDE || h > ATLAS_SIDE) return false;
    ATLAS_SHELF* shelf = nullptr;
    for (int32_t i = 0; i < atlas_shelf_count && !shelf; ++i) {
        ATLAS_SHELF& s = atlas_shelves[i];
        if (s.height >= h && s.height <= h + h / 4 && s.used + w <= ATLAS_SIDE) shelf = &s;
    }
    if (!shelf) {
        if (atlas_shelf_count == ATLAS_SHELVES_MAX || atlas_top + h > ATLAS_SIDE) return false;
        shelf = &atlas_shelves[atlas_shelf_count++];
        *shelf = ATLAS_SHELF{atlas_top, h, 0};
        atlas_top += h;
    }
    if (!atlas_texture) {
        atlas_texture = MaskTextureMake(ATLAS_SIDE, ATLAS_SIDE, nullptr);
        if (!atlas_texture) return false;
    }
    *x = shelf->used;
    *y = shelf->y;
    shelf->used += w;
    return true;
}

// The texels of a texture up to MASK_TEXTURE_MAX a side into mask_texels, as it was given (first
// row first, r g b a).
bool TexelsRead(uint32_t handle, int32_t* width, int32_t* height) {
    if (!GL_API_TEXTURE_READBACK) return false;
    GL_TEXTURE_PLACE place;
    if (!GLTexturePlace(handle, place)) return false;
    const int32_t w = place.width, h = place.height;
    if (w <= 0 || h <= 0 || w > MASK_TEXTURE_MAX || h > MASK_TEXTURE_MAX) return false;
    const size_t layerBytes = static_cast<size_t>(w) * h * 4;
    if (layerBytes * place.layers > sizeof mask_array_texels) return false;
    glBindTexture(GL_TEXTURE_2D_ARRAY, place.array);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, mask_array_texels);
    mask_texels = mask_array_texels + layerBytes * place.layer;
    *width = w;
    *height = h;
    return true;
}

// The distance of every texel of the padded mask to the nearest texel at least half opaque.
bool MaskBuild(RING_MASK& mask, uint32_t handle) {
    int32_t w = 0, h = 0;
    if (!TexelsRead(handle, &w, &h)) return false;

    const int32_t pad = (w > h ? w : h) / 4 > 8 ? (w > h ? w : h) / 4 : 8;
    const int32_t mw = w + 2 * pad, mh = h + 2 * pad;
    if (mw > MASK_SIDE_MAX || mh > MASK_SIDE_MAX) return false;
    const float far = 1e12f;
    int32_t shape[4] = {w, h, 0, 0};
    // glGetTexImage hands the first row given to glTexImage2D first, as the sprites sample it.
    for (int32_t y = 0; y < mh; ++y) {
        for (int32_t x = 0; x < mw; ++x) {
            const int32_t tx = x - pad, ty = y - pad;
            const bool inside = tx >= 0 && ty >= 0 && tx < w && ty < h;
            const bool opaque = inside && mask_texels[(static_cast<size_t>(ty) * w + tx) * 4 + 3] >= 128;
            mask_distance[y * mw + x] = opaque ? 0.0f : far;
            if (!opaque) continue;
            shape[0] = tx < shape[0] ? tx : shape[0];
            shape[1] = ty < shape[1] ? ty : shape[1];
            shape[2] = tx + 1 > shape[2] ? tx + 1 : shape[2];
            shape[3] = ty + 1 > shape[3] ? ty + 1 : shape[3];
        }
    }
    if (shape[2] <= shape[0] || shape[3] <= shape[1]) {
        shape[0] = shape[1] = 0;
        shape[2] = w;
        shape[3] = h;
    }
    memcpy(mask.shape, shape, sizeof shape);
    for (int32_t x = 0; x < mw; ++x) {
        for (int32_t y = 0; y < mh; ++y) edt_f[y] = mask_distance[y * mw + x];
        DistanceLine(mh);
        for (int32_t y = 0; y < mh; ++y) mask_distance[y * mw + x] = edt_d[y];
    }
    for (int32_t y = 0; y < mh; ++y) {
        for (int32_t x = 0; x < mw; ++x) edt_f[x] = mask_distance[y * mw + x];
        DistanceLine(mw);
        for (int32_t x = 0; x < mw; ++x) mask_distance[y * mw + x] = std::sqrt(edt_d[x]);
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int32_t x = 0, y = 0;
    if (AtlasPlace(mw, mh, &x, &y)) {
        glBindTexture(GL_TEXTURE_2D, atlas_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, mw, mh, GL_RED, GL_FLOAT, mask_distance);
        mask.texture = atlas_texture;
        mask.inAtlas = true;
        mask.textureWidth = mask.textureHeight = ATLAS_SIDE;
    } else {
        mask.texture = MaskTextureMake(mw, mh, mask_distance);
        mask.inAtlas = false;
        mask.textureWidth = mw;
        mask.textureHeight = mh;
    }
    mask.x = x;
    mask.y = y;
    mask.source = handle;
    mask.width = w;
    mask.height = h;
    mask.pad = pad;
    return true;
}

// The mask of the texture in a slot, made on first use and kept until the texture goes.
const RING_MASK* MaskGet(int32_t slot) {
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return nullptr;
    RING_MASK& mask = ring_masks[slot];
    const uint32_t handle = texture_slots[slot].handle;
    if (mask.texture && mask.source != handle) GLRingMaskForget(mask.source);
    if (mask.texture) return &mask;
    if (mask.refused && mask.source == handle) return nullptr;
    if (!MaskBuild(mask, handle)) {
        mask = RING_MASK{};
        mask.refused = true;
        mask.source = handle;
        return nullptr;
    }
    return &mask;
}

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// The largest all-opaque rectangle of the texture (alpha 255): per row, the run of opaque texels
// above each column is a histogram, and its largest rectangle is found with a stack.
bool CoreFind(OPAQUE_CORE& core, uint32_t handle) {
    int32_t w = 0, h = 0;
    core.unread = !TexelsRead(handle, &w, &h);
    if (core.unread) return false;
    int64_t bestArea = 0;
    int32_t bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // columns bx0 ... bx1 - 1, rows by0 ... by1 - 1
    for (int32_t x = 0; x <= w; ++x) core_heights[x] = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const bool opaque = mask_texels[(static_cast<size_t>(y) * w + x) * 4 + 3] == 255;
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
            if (mask_texels[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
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
    return true;
}

// What is known of the texture in a slot's opacity, or null when it could not be looked at.
const OPAQUE_CORE* CoreLook(int32_t slot) {
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return nullptr;
    OPAQUE_CORE& core = opaque_cores[slot];
    const uint32_t handle = texture_slots[slot].handle;
    if (core.source != handle) {
        core = OPAQUE_CORE{};
        core.source = handle;
        core.none = !CoreFind(core, handle);
    }
    return core.unread ? nullptr : &core;
}

// The opaque core of the texture in a slot, or null when it has none.
const OPAQUE_CORE* CoreGet(int32_t slot) {
    const OPAQUE_CORE* core = CoreLook(slot);
    return core && !core->none ? core : nullptr;
}

}  // namespace

const uint8_t gl_ring_grid_indices[GL_RING_GRID_INDICES] = {
    0, 1, 4, 1, 5, 4,      1, 2, 5, 2, 6, 5,      2, 3, 6, 3, 7, 6,
    4, 5, 8, 5, 9, 8,      /* the hole */          6, 7, 10, 7, 11, 10,
    8, 9, 12, 9, 13, 12,   9, 10, 13, 10, 14, 13, 10, 11, 14, 11, 15, 14,
};

bool GLRingCandidate(const RECORDED_SPRITE& sprite) {
    return render_rings_merged && sprite.drawMode == SPRITE_DRAW_MODE_ALT && sprite.textureSlot >= 0 &&
           sprite.textureSlot < TEXTURE_SLOT_COUNT && texture_slots[sprite.textureSlot].used;
}

bool GLRingSameSprite(const RECORDED_SPRITE& a, const RECORDED_SPRITE& b) {
    return a.textureSlot == b.textureSlot && a.drawMode == b.drawMode &&
           std::memcmp(&a.color, &b.color, sizeof a.color) == 0 &&
           std::memcmp(&a.uvOffset, &b.uvOffset, sizeof a.uvOffset) == 0 &&
           std::memcmp(&a.uvScale, &b.uvScale, sizeof a.uvScale) == 0 &&
           std::memcmp(a.world.m[0], b.world.m[0], sizeof a.world.m[0]) == 0 &&
           std::memcmp(a.world.m[1], b.world.m[1], sizeof a.world.m[1]) == 0;
}

bool GLRingBuild(const RECORDED_SPRITE* firstCopy, size_t stride, GL_RING& ring) {
    const char* base = reinterpret_cast<const char*>(firstCopy);
    auto copy = [base, stride](int32_t i) -> const RECORDED_SPRITE& {
        return *reinterpret_cast<const RECORDED_SPRITE*>(base + static_cast<size_t>(i) * stride);
    };
    const RECORDED_SPRITE& first = copy(0);
    // Whole opaque silhouettes only: a ring of a part of an atlas, or of see-through copies, whose
    // overlaps would darken, keeps its copies.
    if (first.uvOffset.x != 0.0f || first.uvOffset.y != 0.0f || first.uvScale.x != 1.0f || first.uvScale.y != 1.0f) {
        return false;
    }
    if (!(first.color.a >= 1.0f)) return false;

    // The copies' centres: their mean, and the two axes of the circle fitted to them.
    double cx = 0, cy = 0;
    for (int32_t i = 0; i < GL_RING_COPIES; ++i) {
        cx += copy(i).world.m[3][0];
        cy += copy(i).world.m[3][1];
    }
    cx /= GL_RING_COPIES;
    cy /= GL_RING_COPIES;
    double ax = 0, ay = 0, bx = 0, by = 0, ss = 0, cc = 0;
    for (int32_t i = 0; i < GL_RING_COPIES; ++i) {
        const double s = std::sin(i * RING_STEP), c = std::cos(i * RING_STEP);
        const double dx = copy(i).world.m[3][0] - cx, dy = copy(i).world.m[3][1] - cy;
        ax += s * dx;
        ay += s * dy;
        bx += c * dx;
        by += c * dy;
        ss += s * s;
        cc += c * c;
    }
    ax /= ss;
    ay /= ss;
    bx /= cc;
    by /= cc;
    for (int32_t i = 0; i < GL_RING_COPIES; ++i) {
        const double s = std::sin(i * RING_STEP), c = std::cos(i * RING_STEP);
        const double ex = cx + s * ax + c * bx, ey = cy + s * ay + c * by;
        if (!Near(static_cast<float>(ex), copy(i).world.m[3][0], 0.05f) ||
            !Near(static_cast<float>(ey), copy(i).world.m[3][1], 0.05f)) {
            return false;
        }
    }
    // A circle on screen: equal axes at right angles.
    const double radius = std::sqrt(ax * ax + ay * ay);
    if (std::fabs(std::sqrt(bx * bx + by * by) - radius) > 0.01 * radius + 0.01) return false;
    if (std::fabs(ax * bx + ay * by) > 0.01 * radius * radius + 0.01) return false;

    if (!RingProgramReady()) return false;
    const RING_MASK* mask = MaskGet(first.textureSlot);
    if (!mask) return false;
    // Texels must be square on screen for one distance to hold in every direction.
    const float* row0 = first.world.m[0];
    const float* row1 = first.world.m[1];
    const double len0 = std::sqrt(double(row0[0]) * row0[0] + double(row0[1]) * row0[1]);
    const double len1 = std::sqrt(double(row1[0]) * row1[0] + double(row1[1]) * row1[1]);
    if (len0 <= 0 || len1 <= 0) return false;
    const double texel0 = len0 / mask->width, texel1 = len1 / mask->height;
    if (std::fabs(texel0 - texel1) > 0.01 * texel0) return false;
    if (std::fabs(double(row0[0]) * row1[0] + double(row0[1]) * row1[1]) > 0.01 * len0 * len1) return false;
    const double texel = (texel0 + texel1) * 0.5;
    const double reach = radius + 1.5;  // screen pixels beyond the sprite's own quad
    if (reach / texel + 1.0 > mask->pad) return false;
    // Nor does a ring cover anything farther from its shape's box than this, in texels: the mask
    // there holds more than the radius plus half a pixel (interpolated between texel centres at
    // most 0.71 texels from the pixel centre, less 0.5 from a texel centre to the box's edge; 1 for
    // that and to spare).
    const double reachTexels = radius / texel + 0.75 + 0.5 / texel + 1.0;

    // The quad in the sprite's own units (-0.5 ... 0.5 across it): the sprite's quad widened by the
    // reach, or the shape's box widened by reachTexels where that is narrower.
    const double size[2] = {static_cast<double>(mask->width), static_cast<double>(mask->height)};
    const double len[2] = {len0, len1};
    double low[2], high[2];
    for (int32_t k = 0; k < 2; ++k) {
        const double grown = reach / len[k], boxReach = reachTexels / size[k];
        low[k] = std::fmax(-0.5 - grown, mask->shape[k] / size[k] - 0.5 - boxReach);
        high[k] = std::fmin(0.5 + grown, mask->shape[k + 2] / size[k] - 0.5 + boxReach);
    }
    const double span[2] = {high[0] - low[0], high[1] - low[1]};
    const double mid[2] = {(high[0] + low[0]) * 0.5, (high[1] + low[1]) * 0.5};
    SPRITE_MATRIX world = first.world;
    for (int32_t k = 0; k < 2; ++k) {
        world.m[0][k] = static_cast<float>(row0[k] * span[0]);
        world.m[1][k] = static_cast<float>(row1[k] * span[1]);
    }
    world.m[3][0] = static_cast<float>(cx + mid[0] * row0[0] + mid[1] * row1[0]);
    world.m[3][1] = static_cast<float>(cy + mid[0] * row0[1] + mid[1] * row1[1]);
    // Its texture coordinates carried into the padded mask, in texels of the mask's texture from
    // its corner there.
    const double tw = mask->textureWidth, th = mask->textureHeight;
    const FLOAT2 uvScale = {static_cast<float>(span[0] * mask->width / tw), static_cast<float>(span[1] * mask->height / th)};
    const FLOAT2 uvOffset = {static_cast<float>((mask->x + mask->pad + (low[0] + 0.5) * mask->width) / tw),
                             static_cast<float>((mask->y + mask->pad + (low[1] + 0.5) * mask->height) / th)};
    SpriteConstantsBuild(world, first.color, uvOffset, uvScale, SPRITE_DRAW_MODE_ALT, ring.constants);
    // The ring reaches the texels within its radius of the shape, counted from the texel's edge.
    ring.constants.secondColor[0] = static_cast<float>(radius / texel + 0.75);
    ring.constants.secondColor[1] = static_cast<float>(texel);
    ring.constants.secondColor[2] = ring.constants.secondColor[3] = 0.0f;
    ring.mask = mask->texture;
    // Where it lands on the logical screen, for culling.
    ring.world = world;
    ring.rows[0][0] = row0[0];
    ring.rows[0][1] = row0[1];
    ring.rows[1][0] = row1[0];
    ring.rows[1][1] = row1[1];
    ring.centre[0] = static_cast<float>(cx);
    ring.centre[1] = static_cast<float>(cy);
    ring.grow[0] = static_cast<float>(span[0]);
    ring.grow[1] = static_cast<float>(span[1]);
    ring.mid[0] = static_cast<float>(mid[0]);
    ring.mid[1] = static_cast<float>(mid[1]);
    ring.coreCount = 0;
    const OPAQUE_CORE* core = CoreGet(first.textureSlot);
    const double inner = radius - 1.5;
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

bool GLRingHoleFit(const GL_RING& ring, const RECORDED_SPRITE& sprite, float hole[4]) {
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
    // In the sprite's own units (-0.5 ... 0.5 across it), narrowed by a pixel and a quarter on every
    // side, so that each pixel centre left out certainly samples a core texel of the sprite.
    const double len0 = std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1]);
    const double len1 = std::sqrt(double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1]);
    if (!(len0 > 0.0) || !(len1 > 0.0)) return false;
    const double margin0 = 1.25 / len0, margin1 = 1.25 / len1;
    const double a0 = core->u0 - 0.5 + margin0, a1 = core->u1 - 0.5 - margin0;
    const double b0 = core->v0 - 0.5 + margin1, b1 = core->v1 - 0.5 - margin1;
    if (!(a0 < a1) || !(b0 < b1)) return false;
    // The sprite's centre off the ring's, in sprite units (the axes are at right angles).
    const double da = (dx * m.m[0][0] + dy * m.m[0][1]) / (len0 * len0);
    const double db = (dx * m.m[1][0] + dy * m.m[1][1]) / (len1 * len1);
    hole[0] = static_cast<float>((a0 + da - ring.mid[0]) / ring.grow[0]);
    hole[2] = static_cast<float>((a1 + da - ring.mid[0]) / ring.grow[0]);
    hole[1] = static_cast<float>((b0 + db - ring.mid[1]) / ring.grow[1]);
    hole[3] = static_cast<float>((b1 + db - ring.mid[1]) / ring.grow[1]);
    return hole[0] > -0.5f && hole[2] < 0.5f && hole[1] > -0.5f && hole[3] < 0.5f;
}

bool GLOpaqueCoreQuad(const RECORDED_SPRITE& sprite, float quad[4]) {
    if (sprite.uvOffset.x != 0.0f || sprite.uvOffset.y != 0.0f || sprite.uvScale.x != 1.0f || sprite.uvScale.y != 1.0f ||
        !(sprite.color.a >= 1.0f)) {
        return false;
    }
    const OPAQUE_CORE* core = CoreGet(sprite.textureSlot);
    if (!core) return false;
    // Narrowed by a pixel and a quarter on every side, as a ring's hole is, so that each pixel centre
    // inside certainly samples a core texel whichever quad its texture coordinate is worked out from.
    const SPRITE_MATRIX& m = sprite.world;
    const double len0 = std::sqrt(double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1]);
    const double len1 = std::sqrt(double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1]);
    if (!(len0 > 0.0) || !(len1 > 0.0)) return false;
    const double margin0 = 1.25 / len0, margin1 = 1.25 / len1;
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

bool GLRingProgramBind() {
    if (!RingProgramReady()) return false;
    glUseProgram(ring_program);
    glUniform1i(ring_mask_location, 0);
    return true;
}

void GLRingMaskForget(uint32_t handle) {
    for (RING_MASK& mask : ring_masks) {
        if (mask.source != handle) continue;
        if (mask.texture && !mask.inAtlas) glDeleteTextures(1, &mask.texture);
        mask = RING_MASK{};
    }
    for (OPAQUE_CORE& core : opaque_cores) {
        if (core.source == handle) core = OPAQUE_CORE{};
    }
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
    ring_program = 0;
    ring_program_failed = false;
}
