// Connect and vanish: the walk over touching blocks, marking groups, breaking them for score, their links.
#include <cmath>

#include "audio/audio.h"
#include "core/frame.h"
#include "puzzle/block.h"
#include "render/render.h"
#include "scenes/scenes.h"

void ChainCollect(CHAIN_RESULT& result, GAME_OBJECT& block) {
    // Walls, bombs, falling blocks, blocks already in a group and non-blocks stop the walk. A record
    // that is no longer active is a block already broken whose neighbours still list it.
    if (!block.active || block.vanishing || !block.landed || !block.solid || !block.connectable) return;

    if (result.count <= 0) {
        for (int32_t& member : result.members) member = -1;
    }
    const int32_t self = static_cast<int32_t>(&block - game_objects);
    for (int32_t& member : result.members) {
        if (member == -1) {
            member = self;
            break;
        }
    }
    result.count += 1;
    if (result.count >= 3) result.found = true;
    if (result.count >= BLOCK_GROUP_COUNT) return;

    for (const GAME_OBJECT_CONTACT& contact : block.neighbours) {
        const int32_t i = contact.index;
        if (i < 0 || i >= GAME_OBJECT_COUNT || i == self) continue;
        GAME_OBJECT& neighbour = game_objects[i];
        // A colour joins its own colour; a super block joins, and passes the walk on to, anything.
        if (neighbour.type != block.type && !block.wildcard && !neighbour.wildcard) continue;
        bool recorded = false;
        for (int32_t member : result.members) {
            if (member == i) recorded = true;
        }
        if (recorded) continue;
        ChainCollect(result, neighbour);
    }
}

void BlockConnectStep(BLOCK_MANAGER_DATA& d) {
    for (int32_t r = 0; r < GAME_OBJECT_COUNT; ++r) {
        if (!GameObjectIsLive(r)) continue;
        CHAIN_RESULT result = {};
        ChainCollect(result, game_objects[r]);
        if (!result.found) continue;

        // Each group writes over the start of the last one's record; a shorter one leaves its tail.
        for (int32_t k = 0; k < BLOCK_GROUP_COUNT; ++k) {
            const int32_t m = result.members[k];
            if (m == -1) continue;
            if (m >= 0 && m < GAME_OBJECT_COUNT) {
                GAME_OBJECT& member = game_objects[m];
                member.vanishing = true;
                member.defenceClass = DEFENCE_CLASS_IMMUNE;
                member.invulnerableFrames = 0;
                member.shakeTimer = 0;
                member.shakeTimerTotal = 0;
            }
            d.group[k] = m;
        }
        // The world holds still for a moment while the links are shown.
        ObjectUpdateDelaySet(60);
        SoundRequest(sound_ids[SOUND_ID_SWITCH_DEFAULT], 0.9f);
        SoundRequest(sound_ids[SOUND_ID_CONNECT], 0.75f);
    }
}

int32_t BlockVanishScore(int32_t count, float bonus) {
    if (count <= 0) return 0;
    const float sizeFactor = (static_cast<float>(count) - 3.0f) * 0.5f + 1.0f;
    const float sizeBonus = (bonus + 1.0f) * 100.0f;
    return static_cast<int32_t>(sizeFactor * sizeBonus);
}

void BlockVanishStep() {
    int32_t count = 0;
    float bonus = 0.0f;
    for (int32_t r = 0; r < GAME_OBJECT_COUNT; ++r) {
        if (!GameObjectIsLive(r)) continue;
        GAME_OBJECT& block = game_objects[r];
        // A member that already broke (its record is released next pass) was scored when it broke.
        if (!block.vanishing || block.deathHandled) continue;
        count += 1;
        block.hp = 0;
        // Enlarged members raise the award, half-size ones lower it, never below nothing.
        bonus = std::fmax(0.0f, bonus + (block.scale.x + block.scale.y) / 2.0f - 1.0f);
    }
    if (count <= 0) return;
    const int32_t gain = BlockVanishScore(count, bonus);
    ScoreAdd(gain);
}

static bool GroupHolds(const BLOCK_MANAGER_DATA& d, int32_t index) {
    for (int32_t member : d.group) {
        if (member == index) return true;
    }
    return false;
}

void BlockGroupLinksDraw(const BLOCK_MANAGER_DATA& d) {
    const float alpha = (frame_counter % 4) < 2 ? 0.9f : 0.4f;
    for (int32_t m : d.group) {
        if (m < 0 || m >= GAME_OBJECT_COUNT) continue;
        const GAME_OBJECT& from = game_objects[m];
        for (const GAME_OBJECT_CONTACT& contact : from.neighbours) {
            const int32_t c = contact.index;
            if (c < 0 || c >= GAME_OBJECT_COUNT || !GroupHolds(d, c)) continue;
            const GAME_OBJECT& to = game_objects[c];
            if (to.type != from.type && !to.wildcard && !from.wildcard) continue;

            const double dx = static_cast<double>(to.pos.x) - from.pos.x;
            const double dy = static_cast<double>(to.pos.y) - from.pos.y;
            const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
            const float angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846);

            // Half a bar from each end, so the two halves of a link meet in the middle.
            SPRITE_DRAW_PARAM bar = {};
            bar.position = {length * 0.25f, 0.0f};
            bar.size = {length * 0.5f, 10.0f};
            bar.color = {2.0f, 2.0f, 2.0f, alpha};
            bar.textureSlot = texture_records[TEXTURE_ID_GRAY].slot;
            bar.drawMode = SPRITE_DRAW_MODE_NORMAL;
            bar.uvScale = {1.0f, 1.0f};
            bar.parentPosition = {from.pos.x, from.pos.y};
            bar.parentRotation = angle;
            bar.parentScale = {1.0f, 1.0f};
            SpriteDrawWorld(bar, false);

            SPRITE_DRAW_PARAM diamond = bar;
            diamond.position = {0.0f, 0.0f};
            diamond.size = {20.0f, 20.0f};
            diamond.parentRotation = 45.0f;
            SpriteDrawWorld(diamond, false);
        }
    }
}
