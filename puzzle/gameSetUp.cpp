// Entry and leave of the game scene: the empty well, the block manager, the player, camera and music.
#include "audio/audio.h"
#include "core/frame.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "scenes/scenes.h"

void PlayerSpawn() {
    for (PLAYER_SLOT& slot : player_slots) slot = PLAYER_SLOT{};
    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_PLAYER];
    prepared.pos = {0.0f, 0.0f, 0.0f};
    GAME_OBJECT* player = GameObjectSpawn(prepared);
    player_slots[0].object = player;
    if (player) CameraPlace(player->pos.x, player->pos.y, camera.zoom);
}

void GameSetUp() {
    GameSceneStart();
    MapCellsClear();
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    GameMapPlace();
    BackgroundSelect(BACKGROUND_VARIANT_FIELD);
    HudStart();

    // Spawned first, so the manager holds the lowest pool index and scores each group once.
    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_BLOCK_MANAGER];
    GameObjectSpawn(prepared);
    PlayerSpawn();

    CameraPlace(0.0f, 32.0f, 1.05f);

    // The music restarts from its beginning with every game.
    SoundPlay(bgm_sound, 1.0f, true);
    if (GameMusicIsValid()) SoundSetVolume(bgm_sound, 0.4f);
}

void GameTearDown() {
    for (PLAYER_SLOT& slot : player_slots) {
        if (slot.object && slot.object->active) GameObjectDestroy(static_cast<int32_t>(slot.object - game_objects));
    }
    MapCellsClear();
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
}
