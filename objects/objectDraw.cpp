// Object drawing: the back-to-front draw pass, the outline ring, blinking, damage shake and flash,
// the vanishing flicker and depth scaling.
#include <cmath>

#include "core/frame.h"
#include "objects/gameObject.h"
#include "scenes/scenes.h"

// Live indices in draw order, and the merge buffer; fixed so the pass allocates nothing.
static int32_t object_draw_order[GAME_OBJECT_COUNT];
// The merge sort alternates between the two arrays, so each needs room for the full pool: every
// slot may be live at once.
static int32_t object_draw_scratch[GAME_OBJECT_COUNT];

// True when a is drawn before (under) b: deeper first; at nearly the same depth the larger drawOrder first.
static bool ObjectDrawsBefore(const GAME_OBJECT& a, const GAME_OBJECT& b) {
    // The 0.05 band lets drawOrder settle near ties in depth. With z at 0.00, 0.04 and 0.08, each
    // neighbouring pair goes by drawOrder while the outer pair goes by depth. Equal drawOrder
    // inside the band gives false both ways, which the sort treats as a tie.
    const float dz = a.pos.z - b.pos.z;
    if (fabsf(dz) < 0.05f) return a.drawOrder > b.drawOrder;
    return a.pos.z > b.pos.z;
}

// Bottom-up merge sort: the depth tolerance makes the comparison non-transitive, which a merge
// tolerates (it only ever compares the heads of two runs), and equal objects keep pool order.
static void ObjectDrawSort(int32_t count) {
    int32_t* from = object_draw_order;
    int32_t* to = object_draw_scratch;
    for (int32_t width = 1; width < count; width *= 2) {
        for (int32_t start = 0; start < count; start += 2 * width) {
            // Both bounds are clamped to count so that a short last run stays inside the list.
            // With count 5, width 2 and start 4, mid and end are both 5, and the lone element is
            // simply copied across.
            const int32_t mid = start + width < count ? start + width : count;
            const int32_t end = start + 2 * width < count ? start + 2 * width : count;
            int32_t i = start, j = mid, k = start;
            while (i < mid && j < end) {
                // The right-hand element wins only when it is strictly before the left one. Taking
                // it on a tie would break the pool order of equal objects and let them swap.
                if (ObjectDrawsBefore(game_objects[from[j]], game_objects[from[i]])) to[k++] = from[j++];
                else to[k++] = from[i++];
            }
            while (i < mid) to[k++] = from[i++];
            while (j < end) to[k++] = from[j++];
        }
        int32_t* swap = from;
        from = to;
        to = swap;
    }
    // The arrays swap roles after each width, so an odd number of passes leaves the result in the
    // scratch array. Five objects take widths 1, 2 and 4, three passes, and are copied back; none
    // or one takes no pass.
    if (from != object_draw_order) {
        for (int32_t i = 0; i < count; i++) object_draw_order[i] = from[i];
    }
}

// The sorted indices are a snapshot taken before drawing starts. Both loops test for liveness
// again because an onDraw callback runs between draws; a slot filled during the pass is not in the
// list and waits for the next one.
void ObjectDrawPass() {
    int32_t count = 0;
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; i++) {
        if (GameObjectIsLive(i)) object_draw_order[count++] = i;
    }
    ObjectDrawSort(count);
    const FLOAT2 noOffset = {0.0f, 0.0f};
    const FLOAT2 unitScale = {1.0f, 1.0f};
    const COLOR4 noColour = {0.0f, 0.0f, 0.0f, 0.0f};
    const COLOR4 unitColour = {1.0f, 1.0f, 1.0f, 1.0f};
    // Every outline lies under every object.
    for (int32_t n = 0; n < count; n++) {
        const int32_t index = object_draw_order[n];
        if (GameObjectIsLive(index)) ObjectDraw(game_objects[index], true, noOffset, 0.0f, unitScale, noColour, unitColour);
    }
    for (int32_t n = 0; n < count; n++) {
        const int32_t index = object_draw_order[n];
        if (!GameObjectIsLive(index)) continue;
        ObjectDraw(game_objects[index], false, noOffset, 0.0f, unitScale, noColour, unitColour);
        // onDraw runs after the object's own picture, and also when that picture is hidden, since
        // ObjectDraw merely returns early. The block manager relies on this: its visual is hidden
        // but it has a draw callback.
        if (game_objects[index].callbacks.onDraw) game_objects[index].callbacks.onDraw(index);
    }
}

void ObjectDraw(const GAME_OBJECT& object, bool outlinePass, FLOAT2 extraOffset, float extraRotation,
                FLOAT2 scaleFactor, COLOR4 addedColour, COLOR4 colourFactor) {
    // The effects below are applied in order, blink, shake, then vanishing, and a later one
    // overwrites the extra colour of an earlier one.
    if (object.visual.hidden) return;
    FLOAT2 p = {object.pos.x, object.pos.y};
    const float r = object.rotation;
    FLOAT2 s = object.scale;
    bool flash = false;
    float k = 1.0f;
    // Extra colour: eR for red, eG for green and blue.
    float eR = 0.0f, eG = 0.0f;

    if (outlinePass) {
        eR = eG = -0.3f;
    } else if (object.invulnerableFrames > 0 && object.invulnerableFrames % 6 < 3) {
        // Shown for remainders 0 to 2, so a counter of 8 blinks and 9 draws plainly. k reaches
        // only the alpha, and it stays halved even if the shake or vanishing replaces the extra
        // colour.
        k = 0.5f;
        eR = eG = 0.5f;
        flash = true;
    }

    if (object.shakeTimer > 0) {
        const int32_t t = object.shakeTimer;
        // A zero total would divide by zero; it counts as one frame like the camera's shake.
        const float q = static_cast<float>(t) / static_cast<float>(object.shakeTimerTotal > 1 ? object.shakeTimerTotal : 1);
        // Dividing by the zoom offsets the camera's magnification: at zoom 2 the shake spans at
        // most 4.5 world units instead of 9.
        const float g = 1.0f / camera.zoom;
        if (!outlinePass) {
            // Steps 0 and 1 flash bright, 4 and 5 flash red, and 2 and 3 leave whatever the blink
            // set. A timer of 10 gives 4, so red.
            const int32_t m = t % 6;
            if (m < 2) {
                eR = eG = 10.0f;
                flash = true;
            } else if (m >= 4) {
                eR = 10.0f;
                eG = -10.0f;
                flash = true;
            }
        }
        // The swing fades with the timer: 5 left of 10 gives q 0.5, at most 4.5 units at zoom 1.
        // It applies in both passes, or the outline would come away from its shaking object.
        p.x += sinf(static_cast<float>(t) * 6.4f) * q * g * 9.0f;
        p.y += cosf(static_cast<float>(t) * 7.5f) * q * g * 9.0f;
    }

    if (!outlinePass && object.vanishing) {
        // The phase comes from the global frame counter, so all vanishing objects flicker in step.
        // Phases 3 to 5 keep the colour already chosen above.
        const uint32_t c = frame_counter % 9;
        if (c < 3) {
            eR = eG = 10.0f;
            flash = true;
        } else if (c >= 6) {
            eR = eG = -10.0f;
            flash = true;
        }
    }

    // Depth shrinks the size but not the position: z 0 gives 1, z 640 gives 0.5, and a negative z
    // enlarges. The floor of 0.01 keeps far objects from reaching zero or turning inside out.
    const float d = fmaxf(0.01f, 1.0f - object.pos.z / 1280.0f);
    s = FLOAT2{s.x * scaleFactor.x * d, s.y * scaleFactor.y * d};

    const COLOR4& tint = object.visual.tint;
    const COLOR4 C = {tint.r * colourFactor.r, tint.g * colourFactor.g, tint.b * colourFactor.b,
                      k * colourFactor.a * tint.a};
    const COLOR4 A = {eR + addedColour.r, eG + addedColour.g, eG + addedColour.b, addedColour.a};
    // The alternate mode also makes SpriteLayerParam pick the texture's altSlot, so a flash
    // changes both the mode and the texture.
    const int32_t mode = outlinePass || flash ? SPRITE_DRAW_MODE_ALT : SPRITE_DRAW_MODE_NORMAL;
    VisualDraw(object.visual, FLOAT2{p.x + extraOffset.x, p.y + extraOffset.y}, r + extraRotation, s, A, C, mode,
               outlinePass);
}

static void SpriteLayerOutlineDraw(const SPRITE_LAYER& layer, FLOAT2 position, float rotation, FLOAT2 scale,
                                   int32_t drawMode, float radius);

void VisualDraw(const GAME_OBJECT_VISUAL& visual, FLOAT2 position, float rotation, FLOAT2 scale, COLOR4 addedColour,
                COLOR4 colourFactor, int32_t drawMode, bool outlinePass) {
    // A look with zero outline width, such as the cursor, skips the outline pass altogether.
    if (outlinePass && visual.outlineWidth <= 0.0f) return;
    const COLOR4& A = addedColour;
    const COLOR4& C = colourFactor;
    for (int32_t i = 0; i < SPRITE_LAYER_COUNT; i++) {
        if (!visual.layers[i].enabled) continue;
        // Works on a copy, because the colour and mirror flag are changed below and must not pile
        // up in the visual from frame to frame.
        SPRITE_LAYER layer = visual.layers[i];
        const FLOAT2 f = {scale.x * visual.visualScale.x, scale.y * visual.visualScale.y};
        const COLOR4 base = layer.color;
        // Added colour goes in before the factor, so the tint scales the flash too: a white
        // channel with 10 added and a tint of 0.5 gives 5.5.
        layer.color = COLOR4{(base.r + A.r) * C.r, (base.g + A.g) * C.g, (base.b + A.b) * C.b,
                             C.a * visual.opacity * (base.a + A.a)};
        layer.mirrorX = false;
        if (outlinePass) {
            const COLOR4& o = visual.outlineColor;
            layer.color = COLOR4{layer.color.r * o.r, layer.color.g * o.g, layer.color.b * o.b, layer.color.a * o.a};
            // The ring's width is passed on without the scale, so depth scaling does not thin it
            // here.
            SpriteLayerOutlineDraw(layer, position, rotation, f, drawMode, visual.outlineWidth);
        } else {
            SpriteLayerDraw(layer, position, rotation, f, drawMode);
        }
    }
}

// Frames count along a row first. In a grid of 4 columns and 2 rows, frame 5 is column 1, row 1:
// offset (0.25, 0.5), scale (0.25, 0.5).
void SpriteLayerAtlasCell(const SPRITE_LAYER& layer, FLOAT2* uvOffset, FLOAT2* uvScale) {
    // An empty atlas grid would divide by zero; it shows the whole texture as one cell.
    const uint32_t columns = layer.columns ? layer.columns : 1;
    const uint32_t rows = layer.rows ? layer.rows : 1;
    *uvOffset = FLOAT2{static_cast<float>(layer.frame % columns) / static_cast<float>(columns),
                       static_cast<float>(layer.frame / columns) / static_cast<float>(rows)};
    *uvScale = FLOAT2{1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)};
}

static void SpriteLayerParam(const SPRITE_LAYER& layer, FLOAT2 position, float rotation, FLOAT2 scale,
                             int32_t drawMode, SPRITE_DRAW_PARAM& param) {
    // The layer's own placement and its parent's are handed over separately; they are not combined
    // here.
    param.position = layer.offset;
    param.size = layer.size;
    param.rotation = layer.rotation;
    param.color = layer.color;
    param.textureSlot = drawMode == SPRITE_DRAW_MODE_ALT ? layer.texture.altSlot : layer.texture.slot;
    param.drawMode = drawMode;
    SpriteLayerAtlasCell(layer, &param.uvOffset, &param.uvScale);
    param.parentPosition = position;
    param.parentRotation = rotation;
    param.parentScale = scale;
}

void SpriteLayerDraw(const SPRITE_LAYER& layer, FLOAT2 position, float rotation, FLOAT2 scale, int32_t drawMode) {
    // Only hidden is tested here; enabled is checked in VisualDraw, so a direct caller must test
    // it itself.
    if (layer.hidden) return;
    SPRITE_DRAW_PARAM param;
    SpriteLayerParam(layer, position, rotation, scale, drawMode, param);
    SpriteDrawWorld(param, layer.mirrorX);
}

// The layer's outline ring, of `radius` world units about `position`.
static void SpriteLayerOutlineDraw(const SPRITE_LAYER& layer, FLOAT2 position, float rotation, FLOAT2 scale,
                                   int32_t drawMode, float radius) {
    if (layer.hidden) return;
    SPRITE_DRAW_PARAM param;
    SpriteLayerParam(layer, position, rotation, scale, drawMode, param);
    SpriteDrawOutline(param, layer.mirrorX, radius);
}
