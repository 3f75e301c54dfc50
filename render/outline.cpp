// Outline rings in one quad, for the backends that draw them so: the distance mask made from a decoded
// image, and where a ring's quad lies and how it samples the mask.
#include <cmath>
#include <cstring>

#include "render/render.h"

namespace {

// The distances as they are worked out, then as the backends upload them.
float mask_distance[OUTLINE_MASK_SIDE_MAX * OUTLINE_MASK_SIDE_MAX];
uint16_t mask_half[OUTLINE_MASK_SIDE_MAX * OUTLINE_MASK_SIDE_MAX];
float edt_f[OUTLINE_MASK_SIDE_MAX], edt_d[OUTLINE_MASK_SIDE_MAX], edt_z[OUTLINE_MASK_SIDE_MAX + 1];
int32_t edt_v[OUTLINE_MASK_SIDE_MAX];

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

// A distance as a 16-bit float, rounded to the nearest; the largest one stands for anything farther.
// 16-bit floats are filtered linearly by every device the game draws on, 32-bit ones not by all.
uint16_t HalfFromDistance(float value) {
    if (!(value < 65504.0f)) return 0x7bff;
    if (value < 6.103515625e-05f) return static_cast<uint16_t>(std::lrint(value * 16777216.0f));
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t exponent = ((bits >> 23) & 0xffu) - 127u + 15u;
    const uint32_t mantissa = bits & 0x7fffffu;
    uint32_t half = (exponent << 10) | (mantissa >> 13);
    const uint32_t rest = mantissa & 0x1fffu;
    // A carry out of the mantissa steps the exponent up, as it should.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;
    return static_cast<uint16_t>(half);
}

// Whether the mask's shape is a rounded box, from its distances (in texels, between texel centres).
// The box is the one through the outermost opaque texel centres; its radius is found from the
// distance at the box's corners (r (sqrt 2 - 1) for a rounded box) and a few tries about that, and
// the one kept whose greatest error is least. A shape further than two texels off anywhere, or with
// an opaque texel outside its box, is no box.
constexpr int32_t BOX_TRIES = 5;
constexpr float BOX_TRY_STEP = 0.25f;
constexpr float BOX_FAR_OFF = 2.0f;
float box_errors[BOX_TRIES][OUTLINE_BOX_BANDS];

// How far the distance `d` a texel holds (0: opaque, under the padding) is off the box's, `to`; the
// error filed in its band.
inline float BoxOff(float d, float to, float* errors) {
    const int32_t band = static_cast<int32_t>(d);
    const float off = d > 0.0f ? std::fabs(to - d) : (to > 0.0f ? to : 0.0f);
    if (off > errors[band]) errors[band] = off;
    return off;
}

void BoxFit(OUTLINE_MASK& mask, const float* distance) {
    OUTLINE_BOX& box = mask.box;
    box = OUTLINE_BOX{};
    const int32_t pad = mask.pad, mw = mask.width + 2 * pad, mh = mask.height + 2 * pad;
    if (pad >= OUTLINE_BOX_BANDS) return;
    const int32_t x0 = mask.shape[0] + pad, y0 = mask.shape[1] + pad, x1 = mask.shape[2] + pad, y1 = mask.shape[3] + pad;
    const float cx = 0.5f * (x0 + x1), cy = 0.5f * (y0 + y1);
    const float hx = 0.5f * (x1 - x0 - 1), hy = 0.5f * (y1 - y0 - 1);
    const float corner = 0.25f * (distance[y0 * mw + x0] + distance[y0 * mw + x1 - 1] + distance[(y1 - 1) * mw + x0] +
                                  distance[(y1 - 1) * mw + x1 - 1]);
    const float most = std::fmin(hx, hy);
    float radii[BOX_TRIES];
    for (int32_t t = 0; t < BOX_TRIES; ++t) {
        const float r = corner / (std::sqrt(2.0f) - 1.0f) + static_cast<float>(t - BOX_TRIES / 2) * BOX_TRY_STEP;
        radii[t] = std::fmin(std::fmax(r, 0.0f), most);
    }
    const float widest = radii[BOX_TRIES - 1];
    std::memset(box_errors, 0, sizeof box_errors);
    // Beside a straight side the box's distance is the same whatever its radius: those texels are
    // looked at once. The rest lie in the four corners, and are looked at for each try.
    const float sideX = hx - widest, sideY = hy - widest;
    for (int32_t y = 0; y < mh; ++y) {
        const float dy = std::fabs(y + 0.5f - cy);
        const bool besideY = dy <= sideY;
        const float* row = distance + static_cast<size_t>(y) * mw;
        for (int32_t x = 0; x < mw; ++x) {
            const float dx = std::fabs(x + 0.5f - cx);
            // Past the padding no ring reaches.
            if ((!besideY && dx > sideX) || !(row[x] < pad)) continue;
            const float ax = dx - hx, ay = dy - hy;
            if (BoxOff(row[x], ax > ay ? ax : ay, box_errors[0]) > BOX_FAR_OFF) return;
        }
    }
    for (int32_t t = 1; t < BOX_TRIES; ++t) std::memcpy(box_errors[t], box_errors[0], sizeof box_errors[0]);
    for (int32_t y = 0; y < mh; ++y) {
        const float dy = std::fabs(y + 0.5f - cy);
        if (dy <= sideY) continue;
        const float* row = distance + static_cast<size_t>(y) * mw;
        for (int32_t x = 0; x < mw; ++x) {
            const float dx = std::fabs(x + 0.5f - cx);
            if (dx <= sideX || !(row[x] < pad)) continue;
            bool near = false;
            for (int32_t t = 0; t < BOX_TRIES; ++t) {
                const float r = radii[t], qx = dx - hx + r, qy = dy - hy + r;
                // Plain comparisons: the maths library's fmaxf is a call on each.
                const float ox = qx > 0.0f ? qx : 0.0f, oy = qy > 0.0f ? qy : 0.0f, q = qx > qy ? qx : qy;
                const float to = std::sqrt(ox * ox + oy * oy) + (q < 0.0f ? q : 0.0f) - r;
                near |= BoxOff(row[x], to, box_errors[t]) <= BOX_FAR_OFF;
            }
            if (!near) return;
        }
    }
    // Judged on the bands from the second on: a ring's edge lies nearer its shape than that only
    // when its radius is under a texel or so, and such a ring is drawn from the mask.
    int32_t best = -1;
    float bestError = BOX_FAR_OFF;
    for (int32_t t = 0; t < BOX_TRIES; ++t) {
        float worst = 0.0f;
        for (int32_t k = 2; k <= pad; ++k) worst = std::fmax(worst, box_errors[t][k]);
        if (worst <= bestError) bestError = worst, best = t;
    }
    if (best < 0) return;
    box.fits = true;
    box.centre[0] = cx - pad;
    box.centre[1] = cy - pad;
    box.inner[0] = hx - radii[best];
    box.inner[1] = hy - radii[best];
    box.radius = radii[best];
    // Band 0 holds the opaque texels' own error too.
    std::memcpy(box.bandError, box_errors[best], sizeof box.bandError);
}

double Length(const float* row) { return std::sqrt(double(row[0]) * row[0] + double(row[1]) * row[1]); }

}  // namespace

bool OutlineMaskBuild(const TGA_IMAGE& image, OUTLINE_MASK& mask) {
    mask = OUTLINE_MASK{};
    const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
    if (!image.pixels || w <= 0 || h <= 0 || image.width > OUTLINE_MASK_IMAGE_MAX ||
        image.height > OUTLINE_MASK_IMAGE_MAX) {
        return false;
    }
    // Room for the widest ring a sprite of this texture is drawn with, at a texel a pixel or more.
    const int32_t side = w > h ? w : h;
    const int32_t pad = side / 4 > 8 ? side / 4 : 8;
    const int32_t mw = w + 2 * pad, mh = h + 2 * pad;
    const float far = 1e12f;
    int32_t shape[4] = {w, h, 0, 0};
    for (int32_t y = 0; y < mh; ++y) {
        for (int32_t x = 0; x < mw; ++x) {
            const int32_t tx = x - pad, ty = y - pad;
            const bool inside = tx >= 0 && ty >= 0 && tx < w && ty < h;
            const bool opaque = inside && image.pixels[(static_cast<size_t>(ty) * w + tx) * 4 + 3] >= 128;
            mask_distance[y * mw + x] = opaque ? 0.0f : far;
            if (!opaque) continue;
            shape[0] = tx < shape[0] ? tx : shape[0];
            shape[1] = ty < shape[1] ? ty : shape[1];
            shape[2] = tx + 1 > shape[2] ? tx + 1 : shape[2];
            shape[3] = ty + 1 > shape[3] ? ty + 1 : shape[3];
        }
    }
    const bool empty = shape[2] <= shape[0] || shape[3] <= shape[1];
    if (empty) {
        shape[0] = shape[1] = 0;
        shape[2] = w;
        shape[3] = h;
    }
    for (int32_t x = 0; x < mw; ++x) {
        for (int32_t y = 0; y < mh; ++y) edt_f[y] = mask_distance[y * mw + x];
        DistanceLine(mh);
        for (int32_t y = 0; y < mh; ++y) mask_distance[y * mw + x] = edt_d[y];
    }
    for (int32_t y = 0; y < mh; ++y) {
        for (int32_t x = 0; x < mw; ++x) edt_f[x] = mask_distance[y * mw + x];
        DistanceLine(mw);
        for (int32_t x = 0; x < mw; ++x) {
            mask_distance[y * mw + x] = std::sqrt(edt_d[x]);
            mask_half[y * mw + x] = HalfFromDistance(mask_distance[y * mw + x]);
        }
    }
    mask.width = w;
    mask.height = h;
    mask.pad = pad;
    std::memcpy(mask.shape, shape, sizeof shape);
    mask.distance = mask_half;
    if (!empty) BoxFit(mask, mask_distance);
    return true;
}

double OutlineBoxError(const OUTLINE_MASK& mask, const OUTLINE_QUAD& quad) {
    const OUTLINE_BOX& box = mask.box;
    const double reach = quad.constants.secondColor[0], texel = quad.constants.secondColor[1];
    if (!box.fits || !(texel > 0.0)) return HUGE_VAL;
    // The edge is a pixel wide; a texel's distance a little outside it may already cross into it.
    const double spread = 0.5 / texel + 1.0;
    const int32_t low = static_cast<int32_t>(std::floor(std::fmax(reach - spread, 0.0)));
    const int32_t high = static_cast<int32_t>(std::ceil(reach + spread));
    if (high >= OUTLINE_BOX_BANDS || high >= mask.pad) return HUGE_VAL;
    double error = 0.0;
    for (int32_t k = low; k <= high; ++k) error = std::fmax(error, box.bandError[k]);
    return error * texel;
}

bool OutlineQuadPlace(const SPRITE_OUTLINE& outline, const OUTLINE_MASK& mask, const OUTLINE_MASK_PLACE& place,
                      OUTLINE_QUAD& quad) {
    const RECORDED_SPRITE& sprite = outline.sprite;
    // Whole opaque silhouettes only: a ring of a part of an atlas, or of see-through copies, whose
    // overlaps would darken, keeps its copies.
    if (sprite.drawMode != SPRITE_DRAW_MODE_ALT || mask.width <= 0 || mask.height <= 0) return false;
    if (sprite.uvOffset.x != 0.0f || sprite.uvOffset.y != 0.0f || sprite.uvScale.x != 1.0f || sprite.uvScale.y != 1.0f)
        return false;
    if (!(sprite.color.a >= 1.0f)) return false;

    // A circle on screen: equal axes at right angles.
    const double ax = outline.across.x, ay = outline.across.y, bx = outline.down.x, by = outline.down.y;
    const double radius = std::sqrt(ax * ax + ay * ay);
    if (!(radius > 0.0)) return false;
    if (std::fabs(std::sqrt(bx * bx + by * by) - radius) > 0.01 * radius + 0.01) return false;
    if (std::fabs(ax * bx + ay * by) > 0.01 * radius * radius + 0.01) return false;

    // Texels must be square on screen for one distance to hold in every direction.
    const float* row0 = sprite.world.m[0];
    const float* row1 = sprite.world.m[1];
    const double len0 = Length(row0), len1 = Length(row1);
    if (!(len0 > 0.0) || !(len1 > 0.0)) return false;
    const double texel0 = len0 / mask.width, texel1 = len1 / mask.height;
    if (std::fabs(texel0 - texel1) > 0.01 * texel0) return false;
    if (std::fabs(double(row0[0]) * row1[0] + double(row0[1]) * row1[1]) > 0.01 * len0 * len1) return false;
    const double texel = (texel0 + texel1) * 0.5;
    const double reach = radius + 1.5;  // screen pixels beyond the sprite's own quad
    if (reach / texel + 1.0 > mask.pad) return false;
    // Nor does a ring cover anything farther from its shape's box than this, in texels: the mask
    // there holds more than the radius plus half a pixel (interpolated between texel centres at
    // most 0.71 texels from the pixel centre, less 0.5 from a texel centre to the box's edge; 1 for
    // that and to spare).
    const double reachTexels = radius / texel + 0.75 + 0.5 / texel + 1.0;

    const double size[2] = {static_cast<double>(mask.width), static_cast<double>(mask.height)};
    const double len[2] = {len0, len1};
    double low[2], high[2];
    for (int32_t k = 0; k < 2; ++k) {
        const double grown = reach / len[k], boxReach = reachTexels / size[k];
        low[k] = std::fmax(-0.5 - grown, mask.shape[k] / size[k] - 0.5 - boxReach);
        high[k] = std::fmin(0.5 + grown, mask.shape[k + 2] / size[k] - 0.5 + boxReach);
    }
    const double span[2] = {high[0] - low[0], high[1] - low[1]};
    const double mid[2] = {(high[0] + low[0]) * 0.5, (high[1] + low[1]) * 0.5};
    const double cx = sprite.world.m[3][0], cy = sprite.world.m[3][1];
    SPRITE_MATRIX world = sprite.world;
    for (int32_t k = 0; k < 2; ++k) {
        world.m[0][k] = static_cast<float>(row0[k] * span[0]);
        world.m[1][k] = static_cast<float>(row1[k] * span[1]);
    }
    world.m[3][0] = static_cast<float>(cx + mid[0] * row0[0] + mid[1] * row1[0]);
    world.m[3][1] = static_cast<float>(cy + mid[0] * row0[1] + mid[1] * row1[1]);
    // Its texture coordinates carried into the padded mask, in texels of the texture it lies in,
    // counted from the mask's corner there.
    const double tw = place.textureWidth, th = place.textureHeight;
    const FLOAT2 uvScale = {static_cast<float>(span[0] * mask.width / tw), static_cast<float>(span[1] * mask.height / th)};
    const FLOAT2 uvOffset = {static_cast<float>((place.x + mask.pad + (low[0] + 0.5) * mask.width) / tw),
                             static_cast<float>((place.y + mask.pad + (low[1] + 0.5) * mask.height) / th)};
    SpriteConstantsBuild(world, sprite.color, uvOffset, uvScale, SPRITE_DRAW_MODE_ALT, quad.constants);
    // The ring reaches the texels within its radius of the shape, counted from the texel's edge.
    quad.constants.secondColor[0] = static_cast<float>(radius / texel + 0.75);
    quad.constants.secondColor[1] = static_cast<float>(texel);
    quad.constants.secondColor[2] = quad.constants.secondColor[3] = 0.0f;
    quad.world = world;
    for (int32_t k = 0; k < 2; ++k) {
        quad.span[k] = static_cast<float>(span[k]);
        quad.mid[k] = static_cast<float>(mid[k]);
    }
    quad.radius = radius;
    return true;
}
