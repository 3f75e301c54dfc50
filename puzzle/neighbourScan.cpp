// The neighbour scan: which live objects lie within 21 pixels of a solid object after its move.
#include "puzzle/block.h"

// Records o as a neighbour of self when their boxes, self's widened by the margin, overlap.
static inline __attribute__((always_inline)) void NeighbourTest(GAME_OBJECT& self, float hw, float hh, int32_t k) {
    if (!GameObjectIsLive(k)) return;
    const GAME_OBJECT& o = game_objects[k];
    const FLOAT3 p = self.prevPos;
    const float ow = o.size.x * o.scale.x * 0.5f;
    const float oh = o.size.y * o.scale.y * 0.5f;
    if (!(self.pos.x + hw >= o.pos.x - ow && o.pos.x + ow >= self.pos.x - hw &&
          self.pos.y + hh >= o.pos.y - oh && o.pos.y + oh >= self.pos.y - hh)) {
        return;
    }
    // A side is found only when the widened edge reached the other's facing edge in this move.
    int32_t side = CONTACT_SIDE_NONE;
    if (p.y - hh >= o.pos.y + oh && o.pos.y + oh >= self.pos.y - hh) side = CONTACT_SIDE_ABOVE;
    if (p.y + hh <= o.pos.y - oh && o.pos.y - oh <= self.pos.y + hh) side = CONTACT_SIDE_BELOW;
    if (p.x + hw <= o.pos.x - ow && o.pos.x - ow <= self.pos.x + hw) side = CONTACT_SIDE_RIGHT;
    if (p.x - hw >= o.pos.x + ow && o.pos.x + ow >= self.pos.x - hw) side = CONTACT_SIDE_LEFT;
    for (GAME_OBJECT_CONTACT& entry : self.neighbours) {
        if (entry.index == -1) {
            entry = {k, o.spawnStamp, side};
            break;
        }
    }
}

void NeighbourScan(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& self = game_objects[index];
    if (!self.solid) return;
    // The margin lets blocks in adjacent places, diagonals included, count as touching.
    const float hw = (self.size.x * self.scale.x + 42) * 0.5f;
    const float hh = (self.size.y * self.scale.y + 42) * 0.5f;
    if (broad_phase_all_pairs) {
        for (int32_t k = 0; k < GAME_OBJECT_COUNT; ++k) {
            if (k != index) NeighbourTest(self, hw, hh, k);
        }
        return;
    }

    BroadPhaseEnsureCurrent();
    const BROAD_PHASE_BOX widened = {self.pos.x - hw, self.pos.y - hh, self.pos.x + hw, self.pos.y + hh};
    const bool wide = widened.left <= widened.right, tall = widened.top <= widened.bottom;
    const float left = wide ? widened.left : widened.right, right = wide ? widened.right : widened.left;
    const float top = tall ? widened.top : widened.bottom, bottom = tall ? widened.bottom : widened.top;
    BROAD_PHASE_QUERY near;
    near.valid = false;
    BroadPhaseObjectsQuery(near, widened);
    for (int32_t k = BroadPhaseNext(near, -1); k >= 0; k = BroadPhaseNext(near, k)) {
        if (k == index) continue;
        // The registered box spans the edges the full test reads, whichever way round they lie.
        const BROAD_PHASE_BOX& box = broad_phase_object_boxes[k];
        if (!((right >= box.left) & (box.right >= left) & (bottom >= box.top) & (box.bottom >= top))) continue;
        NeighbourTest(self, hw, hh, k);
    }
}
