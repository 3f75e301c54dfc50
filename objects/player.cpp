// The player cursor (type 1): steering, the ring attack and its cooldown gauge, damage and defeat.
#include "audio/audio.h"
#include "core/frame.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "render/render.h"
#include "scenes/scenes.h"

// Player behaviour split into functions that take a pool index and share two things: the record in
// game_objects and the slot in player_slots that points at it. PlayerUpdate steers first, then
// either counts the slot's cooldown down or starts an attack that refills it, and PlayerDraw sizes
// its bar from the same cooldown fields. A record without a slot can still be steered, but it
// neither attacks nor shows a bar.
PLAYER_SLOT player_slots[PLAYER_SLOT_COUNT];

// Added to the velocity on each steered update; the friction in MoveStep is what keeps the speed
// from growing without end.
constexpr float PLAYER_PUSH = 4.8f;
constexpr int32_t PLAYER_ATTACK_COOLDOWN = 20;

// Matches by the record's address; null means a bad index or a record that no slot points at.
static PLAYER_SLOT* PlayerSlotFind(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return nullptr;
    for (PLAYER_SLOT& slot : player_slots) {
        if (slot.object == &game_objects[index]) return &slot;
    }
    return nullptr;
}

static void PlayerSteer(GAME_OBJECT& player) {
    // The stick wins over everything else; stick up moves up the screen.
    if (pad_state.thumbLX != 0 || pad_state.thumbLY != 0) {
        // Full deflection, 32767, adds 4.8 and half of it about 2.4. Any non-zero reading ends the
        // steering here, so keys and pointer are then ignored.
        player.velocity.x += PLAYER_PUSH * (pad_state.thumbLX / 32767.0f);
        player.velocity.y -= PLAYER_PUSH * (pad_state.thumbLY / 32767.0f);
        return;
    }

    const bool left = pad_counters[INPUT_PAD_LEFT] > 0 || key_counters[INPUT_KEY_A] > 0;
    const bool right = pad_counters[INPUT_PAD_RIGHT] > 0 || key_counters[INPUT_KEY_D] > 0;
    const bool up = pad_counters[INPUT_PAD_UP] > 0 || key_counters[INPUT_KEY_W] > 0;
    const bool down = pad_counters[INPUT_PAD_DOWN] > 0 || key_counters[INPUT_KEY_S] > 0;
    // Opposite directions cancel out but still take this branch, which keeps the pointer from
    // steering. A diagonal adds 4.8 on both axes.
    if (left || right || up || down) {
        if (left) player.velocity.x -= PLAYER_PUSH;
        if (right) player.velocity.x += PLAYER_PUSH;
        if (up) player.velocity.y -= PLAYER_PUSH;
        if (down) player.velocity.y += PLAYER_PUSH;
        return;
    }

    if (!input_mode) return;
    // Glide a quarter of the way to the pointer: client pixels to the logical screen, then unzoomed.
    double screenX, screenY;
    MouseScreenPosition(&screenX, &screenY);
    // At zoom 2 a pointer at screen x 1440 gives 240; a player at x 0 moves to 60, then to 105.
    const float targetX = static_cast<float>((screenX - 960.0) / camera.zoom);
    const float targetY = static_cast<float>((screenY - 540.0) / camera.zoom);
    player.pos.x += (targetX - player.pos.x) * 0.25f;
    player.pos.y += (targetY - player.pos.y) * 0.25f;
}

// Steering accepts any positive count, an attack only exactly 1, so a counter that has gone past 1
// does not trigger again.
static bool AttackPressed() {
    return pad_counters[INPUT_PAD_B] == 1 || pad_counters[INPUT_PAD_A] == 1 || pad_counters[INPUT_PAD_Y] == 1 ||
           pad_counters[INPUT_PAD_X] == 1 || key_counters[INPUT_KEY_SPACE] == 1 || mouse_left == 1;
}

static void AttackEffectSpawn(const GAME_OBJECT& player, int32_t kind, FLOAT2 scale, float rotation,
                              int32_t lifetime) {
    GAME_OBJECT* effect = EffectSpawnAt(kind, player.pos, scale, rotation, lifetime);
    if (effect) effect->visual.tint = {1.0f, 1.0f, 1.0f, 1.0f};
}

static void PlayerAttack(const GAME_OBJECT& player, PLAYER_SLOT& slot) {
    // Set before the spawn, so an attack that finds no free record still costs the cooldown. The
    // total is the divisor in PlayerDraw.
    slot.attackCooldown = slot.attackCooldownTotal = PLAYER_ATTACK_COOLDOWN;
    SoundRequest(sound_ids[SOUND_ID_VANISH], 0.8f);

    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_PLAYER_ATTACK];
    GAME_OBJECT* attack = GameObjectSpawn(prepared);
    if (attack) {
        attack->lifetime = attack->lifetimeTotal = 6;
        attack->scale = {1.8f, 1.8f};
        attack->pos = player.pos;
        // Scale and position changed after the spawn, and ObjectDamageStep finds attackers through
        // the broad phase, so it has to be told.
        BroadPhaseObjectMoved(attack);
    }

    // Three streaks a third of a turn apart, a flash and two widening rings.
    for (int32_t j = 0; j < 3; ++j) {
        const double a = j * 120 * 3.1415 / 180;
        AttackEffectSpawn(player, EFFECT_KIND_RING, {0.3f, 2.0f}, static_cast<float>(a * DEGREES_PER_RADIAN), 16);
    }
    AttackEffectSpawn(player, EFFECT_KIND_TWINKLE, {1.5f, 1.5f}, 0.0f, 10);
    AttackEffectSpawn(player, EFFECT_KIND_FLASH, {3.0f, 3.0f}, 0.0f, 16);
    AttackEffectSpawn(player, EFFECT_KIND_FLASH, {5.0f, 5.0f}, 0.0f, 16);
}

void PlayerUpdate(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& player = game_objects[index];
    if (player.deathHandled) return;
    PlayerSteer(player);

    PLAYER_SLOT* slot = PlayerSlotFind(index);
    if (!slot) return;
    // An attack sets 20, the next 20 updates count it down, and the one after those can attack
    // again.
    if (slot->attackCooldown > 0) {
        // A press while cooling down is lost, even in the pass the cooldown runs out.
        slot->attackCooldown -= 1;
    } else if (AttackPressed()) {
        PlayerAttack(player, *slot);
    }
}

void PlayerEveryPass(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& player = game_objects[index];
    if (GameObjectIsOnScreen(player)) return;
    // Closes a twenty-fourth of the gap per call: 240 away moves 10. It stops once the player is
    // on screen, not at the centre.
    player.pos.x += (camera.x - player.pos.x) / 24.0f;
    player.pos.y += (camera.y - player.pos.y) / 24.0f;
}

void PlayerDraw(int32_t index) {
    const PLAYER_SLOT* slot = PlayerSlotFind(index);
    if (!slot || slot->attackCooldownTotal < 1 || slot->attackCooldown < 1) return;
    const GAME_OBJECT& player = game_objects[index];
    const float g = static_cast<float>(slot->attackCooldown) / static_cast<float>(slot->attackCooldownTotal);

    // A bar 120 wide under the cursor; its light part shrinks to the left as the cooldown runs out.
    SPRITE_DRAW_PARAM param = {};
    param.textureSlot = 0;
    param.drawMode = SPRITE_DRAW_MODE_NORMAL;
    param.uvScale = {1.0f, 1.0f};
    param.parentPosition = {player.pos.x, player.pos.y + player.size.y * 1.2f};
    param.parentScale = {1.0f, 1.0f};

    // With 15 of 20 left g is 0.75: the dark part spans 30 to 60 and the light part -60 to 30, so
    // they meet without overlapping.
    param.position = {g * 60.0f, 0.0f};
    param.size = {(1.0f - g) * 120.0f, 10.0f};
    param.color = {0.2f, 0.2f, 0.5f, 0.75f};
    SpriteDrawWorld(param, false);

    param.position = {-(1.0f - g) * 60.0f, 0.0f};
    param.size = {g * 120.0f, 10.0f};
    param.color = {0.75f, 1.0f, 1.0f, 0.75f};
    SpriteDrawWorld(param, false);
}

void PlayerHitTaken(int32_t, GAME_OBJECT_DAMAGE_RESULT result) {
    // DamageTry also reports hits that took no hit points; those do not shake the camera.
    if (result.damage > 0) CameraShake(8.0f, 25);
}

void PlayerDefeated(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& player = game_objects[index];
    PendingSceneSet(SCENE_ID_RESULT, 0);
    player.defenceClass = DEFENCE_CLASS_IMMUNE;
    player.invulnerableFrames = 0;
    player.shakeTimer = player.shakeTimerTotal = 0;
    if (GameMusicIsValid()) SoundStop(bgm_sound);
    ObjectUpdateDelaySet(90);
    ScreenFlash({10.0f, 0.0f, 0.0f, 0.5f});
    CameraShake(16.0f, 35);
    // The stamp goes along with the index because a pool record can be reused; it is 0 if the
    // player is no longer live.
    CameraFocusStart(index, GameObjectIsLive(index) ? game_objects[index].spawnStamp : 0, GameObjectLocate, 0.05f,
                     2.0f, EaseInSine);
}
