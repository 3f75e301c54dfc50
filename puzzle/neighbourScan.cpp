// The neighbour scan: which live objects lie within 21 pixels of a solid object after its move.
#include "puzzle/block.h"

void NeighbourScan(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& self = game_objects[index];
    if (!self.solid) return;
    // The margin lets blocks in adjacent places, diagonals included, count as touching.
    const float hw = (self.size.x * self.scale.x + 42) * 0.5f;
    const float hh = (self.size.y * self.scale.y + 42) * 0.5f;
    const FLOAT3 p = self.prevPos;
    for (int32_t k = 0; k < GAME_OBJECT_COUNT; ++k) {
        if (k == index || !GameObjectIsLive(k)) continue;
        const GAME_OBJECT& o = game_objects[k];
        const float ow = o.size.x * o.scale.x * 0.5f;
        const float oh = o.size.y * o.scale.y * 0.5f;
        if (!(self.pos.x + hw >= o.pos.x - ow && o.pos.x + ow >= self.pos.x - hw &&
              self.pos.y + hh >= o.pos.y - oh && o.pos.y + oh >= self.pos.y - hh)) {
            continue;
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
}
