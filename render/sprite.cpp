// Sprite drawing: the matrix chain, the constant block, and the screen, number and world drawers.
#include <cmath>
#include <cstdlib>

#include "render/renderBackend.h"

// Until a camera hands over its view, world sprites are drawn as if in screen space.
SPRITE_VIEW sprite_view = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f};

// The view is read at the moment a world sprite or ring is drawn, so a change reaches only later
// draws; sprites already handed to the backend keep the matrix they were built with.
void SpriteViewSet(const SPRITE_VIEW& view) { sprite_view = view; }

SPRITE_MATRIX SpriteMatrixIdentity() {
    SPRITE_MATRIX m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// Points are row vectors, so the product applies `a` first and then `b`, and a translation sits in
// row 3. Swapping the arguments changes the result.
SPRITE_MATRIX SpriteMatrixMultiply(const SPRITE_MATRIX& a, const SPRITE_MATRIX& b) {
    SPRITE_MATRIX r;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// View moves the centre origin to the top-left corner; Projection maps 0..1920 x 0..1080 (y down)
// onto clip space.
static SPRITE_MATRIX SpriteViewProjectionBuild() {
    // Traced through both steps, the origin goes to (960, 540) and then to clip (0, 0), while
    // (-960, -540) goes to (0, 0) and then to (-1, 1), the top-left corner.
    SPRITE_MATRIX view = SpriteMatrixIdentity();
    view.m[3][0] = LOGICAL_SCREEN_WIDTH * 0.5f;
    view.m[3][1] = LOGICAL_SCREEN_HEIGHT * 0.5f;
    SPRITE_MATRIX projection = {};
    projection.m[0][0] = 2.0f / LOGICAL_SCREEN_WIDTH;
    projection.m[1][1] = -2.0f / LOGICAL_SCREEN_HEIGHT;
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    projection.m[3][3] = 1.0f;
    return SpriteMatrixMultiply(view, projection);
}

// Holds no camera: the camera's view is part of the world matrix, so screen and world sprites
// share this one product.
static const SPRITE_MATRIX sprite_view_projection = SpriteViewProjectionBuild();

const SPRITE_MATRIX& SpriteViewProjection() { return sprite_view_projection; }

// Appends a step after those already in `matrix`: scale, then turn, then move. Rotation is in
// degrees, clockwise on screen as y points down. With x 10, y 0, rotation 90, sx 2 and sy 1, the
// point (1, 0) becomes (0, 2) and then (10, 2).
void SpriteMatrixApply(SPRITE_MATRIX& matrix, float x, float y, float rotation, float sx, float sy) {
    const float s = sinf(rotation * 0.017453292f);
    const float c = cosf(rotation * 0.017453292f);
    // Scale x RotateZ x Translate folded into one affine factor.
    SPRITE_MATRIX f = SpriteMatrixIdentity();
    f.m[0][0] = sx * c;
    f.m[0][1] = sx * s;
    f.m[1][0] = -sy * s;
    f.m[1][1] = sy * c;
    f.m[3][0] = x;
    f.m[3][1] = y;
    matrix = SpriteMatrixMultiply(matrix, f);
}

void SpriteConstantsBuild(const SPRITE_MATRIX& world, const COLOR4& color, FLOAT2 uvOffset, FLOAT2 uvScale,
                          int32_t drawMode, SPRITE_CONSTANTS& out) {
    const SPRITE_MATRIX wvp = SpriteMatrixMultiply(world, sprite_view_projection);
    for (int i = 0; i < 4; i++) {
        // Stored transposed: the translation in row 3 of `wvp` lands in the last column of the
        // block.
        for (int j = 0; j < 4; j++) out.matrix[i][j] = wvp.m[j][i];
    }
    // SpriteDrawMatrix passes an uninitialised block, so the unused values are written as well.
    for (int i = 0; i < 4; i++) out.reserved[i] = 0.0f;
    out.uvScale[0] = uvScale.x;
    out.uvScale[1] = uvScale.y;
    out.uvScale[2] = out.uvScale[3] = 0.0f;
    out.uvOffset[0] = uvOffset.x;
    out.uvOffset[1] = uvOffset.y;
    out.uvOffset[2] = out.uvOffset[3] = 0.0f;
    out.color[0] = color.r;
    out.color[1] = color.g;
    out.color[2] = color.b;
    out.color[3] = color.a;
    if (drawMode == SPRITE_DRAW_MODE_ALT) {
        out.secondColor[0] = color.r * 0.5f;
        out.secondColor[1] = color.g * 0.5f;
        out.secondColor[2] = color.b * 0.5f;
        out.secondColor[3] = color.a * 0.5f;
    } else {
        // Halving a colour with no negative channel cannot give -1, so the two cases stay
        // distinct.
        for (int i = 0; i < 4; i++) out.secondColor[i] = -1.0f;
    }
}

void SpriteDrawMatrix(const SPRITE_MATRIX& world, const COLOR4& color, int32_t textureSlot, FLOAT2 uvOffset,
                      FLOAT2 uvScale, int32_t drawMode) {
    // Must come before the backend call: an image held back at start gets its device texture here,
    // on its first draw.
    TextureSlotReady(textureSlot);
    SPRITE_CONSTANTS constants;
    SpriteConstantsBuild(world, color, uvOffset, uvScale, drawMode, constants);
    const RECORDED_SPRITE sprite = {world, color, textureSlot, uvOffset, uvScale, drawMode};
    render_backend->spriteDraw(sprite, constants);
}

// Screen space: (0, 0) is the centre of the screen and the camera's view is not applied.
void SpriteDraw(float x, float y, float w, float h, float rotation, const COLOR4& color, int32_t textureSlot,
                FLOAT2 uvOffset, FLOAT2 uvScale) {
    SPRITE_MATRIX world = SpriteMatrixIdentity();
    SpriteMatrixApply(world, x, y, rotation, w, h);
    SpriteDrawMatrix(world, color, textureSlot, uvOffset, uvScale, SPRITE_DRAW_MODE_NORMAL);
}

void SpriteDrawRect(float x, float y, float w, float h, const COLOR4& color) {
    SPRITE_MATRIX world = SpriteMatrixIdentity();
    SpriteMatrixApply(world, x, y, 0.0f, w, h);
    SpriteDrawMatrix(world, color, 0, FLOAT2{0.0f, 0.0f}, FLOAT2{1.0f, 1.0f}, SPRITE_DRAW_MODE_NORMAL);
}

// Cells run leftwards from `position`, which holds the units digit; the sign, if asked for, is
// leftmost. -42 with a digitCount of -1 and the sign draws 2, then 4, then the minus.
void SpriteDrawNumber(int32_t value, FLOAT2 position, FLOAT2 digitSize, int32_t digitCount, const COLOR4& color,
                      float spacing, bool signFlag) {
    // 64 bits so that even the most negative value has a magnitude.
    int64_t m = value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    // -1 means as many digits as the value has; 0 counts none. A fixed count pads with zeros or
    // drops the high digits: with 3, 7 draws as 007 and 1234 as 234.
    if (digitCount == -1) {
        digitCount = 0;
        for (int64_t rest = m; rest != 0; rest /= 10) digitCount++;
    }
    const int32_t cells = digitCount + (signFlag ? 1 : 0);
    for (int32_t i = 0; i < cells; i++) {
        FLOAT2 uv;
        if (signFlag && i == digitCount) {
            uv = FLOAT2{value < 0 ? 0.2f : 0.0f, 0.4f};
        } else {
            const int32_t d = static_cast<int32_t>(m % 10);
            // The digits lie five to a row in cells of 0.2, so 7 is column 2 of row 1, at (0.4,
            // 0.2).
            uv = FLOAT2{static_cast<float>(d % 5) * 0.2f, static_cast<float>(d / 5) * 0.2f};
            m /= 10;
        }
        SPRITE_MATRIX world = SpriteMatrixIdentity();
        SpriteMatrixApply(world, position.x - static_cast<float>(i) * (digitSize.x + spacing), position.y, 0.0f,
                          digitSize.x, digitSize.y);
        SpriteDrawMatrix(world, color, number_texture.slot, uv, FLOAT2{0.2f, 0.2f}, SPRITE_DRAW_MODE_NORMAL);
    }
}

static SPRITE_MATRIX SpriteWorldMatrix(const SPRITE_DRAW_PARAM& param, bool mirrorX) {
    SPRITE_MATRIX m = SpriteMatrixIdentity();
    // Mirrored before any other step, so the image flips in place while its position and rotation
    // stay as given.
    if (mirrorX) SpriteMatrixApply(m, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f);
    SpriteMatrixApply(m, param.position.x, param.position.y, param.rotation, param.size.x, param.size.y);
    SpriteMatrixApply(m, param.parentPosition.x, param.parentPosition.y, param.parentRotation, param.parentScale.x,
                      param.parentScale.y);
    // Two calls, because one would scale before it moves. For x 100, offset -40 and scale 2, this
    // order gives (100 - 40) * 2 = 120; a single call would give 160.
    SpriteMatrixApply(m, sprite_view.offsetX, sprite_view.offsetY, 0.0f, 1.0f, 1.0f);
    SpriteMatrixApply(m, 0.0f, 0.0f, sprite_view.rotation, sprite_view.scaleX, sprite_view.scaleY);
    return m;
}

void SpriteDrawWorld(const SPRITE_DRAW_PARAM& param, bool mirrorX) {
    const SPRITE_MATRIX m = SpriteWorldMatrix(param, mirrorX);
    SpriteDrawMatrix(m, param.color, param.textureSlot, param.uvOffset, param.uvScale, param.drawMode);
}

bool render_rings_merged = true;

// The angle between neighbouring copies of a ring, in radians (a little short of a 32nd of a turn).
constexpr double SPRITE_OUTLINE_STEP = 0.19634375;

void SpriteDrawOutline(const SPRITE_DRAW_PARAM& param, bool mirrorX, float radius) {
    if (render_rings_merged && render_backend->outlineDraw) {
        // This path bypasses SpriteDrawMatrix, so it has to ready the texture itself.
        TextureSlotReady(param.textureSlot);
        SPRITE_OUTLINE outline;
        outline.sprite = RECORDED_SPRITE{SpriteWorldMatrix(param, mirrorX), param.color, param.textureSlot,
                                         param.uvOffset, param.uvScale, param.drawMode};
        // The copies are moved before the camera's view, which turns and scales their circle as it
        // does a world offset (the parent's own turn and scale do not reach it).
        const float s = sinf(sprite_view.rotation * 0.017453292f);
        const float c = cosf(sprite_view.rotation * 0.017453292f);
        // `across` and `down` are where the view takes the offsets (radius, 0) and (0, radius).
        // Radius 3, scale 2 and rotation 90 give about (0, 6) and (-6, 0).
        outline.across = FLOAT2{radius * sprite_view.scaleX * c, radius * sprite_view.scaleX * s};
        outline.down = FLOAT2{-radius * sprite_view.scaleY * s, radius * sprite_view.scaleY * c};
        if (render_backend->outlineDraw(outline)) return;
    }
    const double w = radius;
    SPRITE_DRAW_PARAM copy = param;
    for (int32_t n = 0; n < SPRITE_OUTLINE_COPIES; n++) {
        const double angle = n * SPRITE_OUTLINE_STEP;
        // The offset goes into the parent's position, which is added after the parent's scale and
        // turn, so the ring stays round. Copy 0 lies straight below the sprite, and copy 8, at
        // 1.57075 radians, almost exactly to its right.
        copy.parentPosition = FLOAT2{static_cast<float>(param.parentPosition.x + sin(angle) * w),
                                     static_cast<float>(param.parentPosition.y + cos(angle) * w)};
        SpriteDrawWorld(copy, mirrorX);
    }
}
