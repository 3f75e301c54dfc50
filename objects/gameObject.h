// Game objects: the record and its pool, templates, the update pass, drawing, player, attacks, effects.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "objects/objectKinds.h"
#include "render/render.h"

constexpr int GAME_OBJECT_COUNT = 1024;
constexpr int GAME_OBJECT_CONTACT_COUNT = 16;
constexpr int GAME_OBJECT_HIT_COUNT = 32;
constexpr int GAME_OBJECT_TEAM_COUNT = 8;
constexpr int SPRITE_LAYER_COUNT = 8;
constexpr int DAMAGE_RATE_COUNT = 7;

// Damage teams (team, attackTeams, hurtByTeams): entry 0 of either list lets every team through.
enum GAME_OBJECT_TEAM : int32_t {
    GAME_OBJECT_TEAM_ANY = 0,
    GAME_OBJECT_TEAM_PLAYER = 1,
    GAME_OBJECT_TEAM_PLAYER_ATTACK = 2,  // the player's attacks and the explosions
    GAME_OBJECT_TEAM_FALLING_BLOCK = 3,
    GAME_OBJECT_TEAM_LANDED_BLOCK = 4,
    GAME_OBJECT_TEAM_NEUTRAL = 6,        // everything else
};

// Defence classes index damage_rate_table; the game uses two of its seven rates.
enum DEFENCE_CLASS : int32_t {
    DEFENCE_CLASS_NORMAL = 0,  // full damage
    DEFENCE_CLASS_IMMUNE = 4,  // hits are registered but take no hit points
};

// What an effect object (type 14) shows; the warm kinds, the thuds' and breaks' flashes, take the orange
// textures (TEXTURE_ID_FLASH_*_ENEM).
enum EFFECT_KIND : int32_t {
    EFFECT_KIND_FLASH = 1,               // a flash ring growing from nothing
    EFFECT_KIND_RING = 2,                // seven streaks widening
    EFFECT_KIND_CLOSING_RING = 3,        // three streaks closing in
    EFFECT_KIND_FLASH_WARM = 4,
    EFFECT_KIND_RING_WARM = 5,
    EFFECT_KIND_CLOSING_RING_WARM = 6,
    EFFECT_KIND_TWINKLE = 7,
    EFFECT_KIND_SPARK = 8,
    EFFECT_KIND_AFTERIMAGE = 9,          // a still copy of a block's picture
};

// Where a touching object lies, seen from the object whose contact list holds it.
enum CONTACT_SIDE : int32_t {
    CONTACT_SIDE_NONE = -1,  // overlapping without a side
    CONTACT_SIDE_ABOVE = 0,
    CONTACT_SIDE_LEFT = 1,
    CONTACT_SIDE_BELOW = 2,
    CONTACT_SIDE_RIGHT = 3,
};

// One quad of an object's picture.
struct SPRITE_LAYER {
    bool enabled;
    TEXTURE_RECORD texture;
    COLOR4 color;
    uint32_t columns, rows;
    uint32_t frameCount;
    uint32_t ticksPerFrame;
    bool animating;
    bool hidden;
    uint32_t tick;
    uint32_t frame;
    FLOAT2 offset;
    FLOAT2 size;
    float rotation;
    bool mirrorX;
};

struct GAME_OBJECT_VISUAL {
    int32_t visualId;
    bool hidden;
    bool animationStopped;
    COLOR4 tint;
    float opacity;
    float outlineWidth;
    COLOR4 outlineColor;
    FLOAT2 visualScale;
    SPRITE_LAYER layers[SPRITE_LAYER_COUNT];
};

// side: a CONTACT_SIDE.
struct GAME_OBJECT_CONTACT {
    int32_t index;
    int32_t stamp;
    int32_t side;
};

struct GAME_OBJECT_HIT {
    int32_t attackerIndex;
    int32_t stamp;
    int32_t cooldown;
    int32_t cooldownTotal;
};

struct GAME_OBJECT_DAMAGE_RESULT {
    int32_t attackerIndex;
    int32_t targetIndex;
    int32_t damage;
    float rate;
};

typedef void (*GAME_OBJECT_FUNC)(int32_t index);
typedef void (*GAME_OBJECT_HIT_FUNC)(int32_t index, GAME_OBJECT_DAMAGE_RESULT result);

// The nine behaviour slots, in slot order; an empty slot is skipped.
struct GAME_OBJECT_CALLBACKS {
    GAME_OBJECT_FUNC onCreate;
    GAME_OBJECT_FUNC onFirstUpdate;
    GAME_OBJECT_FUNC onEveryPass;
    GAME_OBJECT_FUNC onUpdate;
    GAME_OBJECT_FUNC onDraw;
    GAME_OBJECT_FUNC onDestroy;
    GAME_OBJECT_FUNC onHpZero;
    GAME_OBJECT_HIT_FUNC onHitGiven;
    GAME_OBJECT_HIT_FUNC onHitTaken;
};

struct GAME_OBJECT {
    bool active;
    int8_t releaseDelay;
    bool solid;
    bool collidesWithObjects;
    int32_t ghostFrames;
    bool connectable, wildcard, explodesOnLanding;
    GAME_OBJECT_CONTACT contacts[GAME_OBJECT_CONTACT_COUNT];
    GAME_OBJECT_CONTACT neighbours[GAME_OBJECT_CONTACT_COUNT];
    bool landed, vanishing;
    int32_t airFrames;
    float fallDistance;
    int32_t spawnStamp;
    int32_t age;
    int32_t activeAge;
    int32_t lifetime;
    int32_t lifetimeTotal;
    int32_t parentIndex;
    FLOAT3 pos;
    FLOAT3 prevPos;
    int32_t drawOrder;
    float rotation;
    FLOAT2 scale;
    FLOAT2 velocity;
    float friction;
    float knockFriction;
    FLOAT2 knockVelocity;
    FLOAT2 size;
    bool ignoresCells;
    bool keepInView;
    bool alwaysUpdate;
    float gravity;
    float maxFallSpeed;
    float fallSpeed;
    float landedNow;
    float moved;
    GAME_OBJECT_HIT hitMemory[GAME_OBJECT_HIT_COUNT];
    bool attacks;
    float attackRadius;
    int32_t attackPower;
    int32_t attackerFreeze;
    int32_t targetFreeze;
    int32_t rehitInterval;
    bool attackTeams[GAME_OBJECT_TEAM_COUNT];
    bool hittable;
    float hitRadius;
    bool hurtByTeams[GAME_OBJECT_TEAM_COUNT];
    int32_t shakeTimer, shakeTimerTotal;
    int32_t freezeTimer, freezeTimerTotal;
    int32_t type;
    int32_t team;
    GAME_OBJECT_VISUAL visual;
    int32_t hp, hpMin, hpMax;
    int32_t defenceClass;
    int32_t invulnerableFrames;
    bool deathHandled;
    GAME_OBJECT_CALLBACKS callbacks;
    int32_t effectKind;
    void* userData;
};

extern GAME_OBJECT game_objects[GAME_OBJECT_COUNT];
extern GAME_OBJECT game_object_templates[GAME_OBJECT_TYPE_MAX];
extern GAME_OBJECT_VISUAL object_visuals[OBJECT_LOOK_MAX];
extern float damage_rate_table[DAMAGE_RATE_COUNT];

// Initialisation, in the order game initialisation runs it.
void DamageRateTableBuild();
void GameObjectReset(GAME_OBJECT& object);
void ObjectVisualsBuild();
void GameObjectTemplatesBuild();

// The pool.
GAME_OBJECT* GameObjectSpawn(GAME_OBJECT& prepared);
bool GameObjectDestroy(int32_t index);
bool GameObjectIsOnScreen(const GAME_OBJECT& object);
bool GameObjectIsLive(int32_t index);
// The position of the object at index while it is still the one spawned with that stamp (the camera's
// close-up follows it through this).
bool GameObjectLocate(int32_t index, int32_t spawnStamp, FLOAT2* position);
void NoOp(int32_t index);
// Start of every update pass: destroyed records become inactive, then free one pass later.
void ObjectReleaseStep();

// The update pass and its steps.
void ObjectUpdatePass();
void ObjectDamageStep(int32_t target);
void ObjectMoveStep(int32_t index);
void ObjectPushOut(int32_t index);
bool BoxOverlap(FLOAT2 centreA, FLOAT2 centreB, FLOAT2 sizeA, FLOAT2 sizeB);

// The broad phase: every active object and every board cell registered in a coarse grid, so that the
// push-out, the neighbour scan and the damage step test only what lies near, in ascending index order.
// Whatever moves, spawns, resizes or releases an object, or places, clears or removes a cell, tells it.
constexpr int BROAD_PHASE_WORDS = 16;
struct BROAD_PHASE_BITS {
    uint64_t words[BROAD_PHASE_WORDS];  // bit i: record i
};
// Edges as the overlap tests compute them (a cell of negative size keeps them crossed).
struct BROAD_PHASE_BOX {
    float left, top, right, bottom;
};
// The candidates of one box; start it with `valid` false. Asking again with a box whose squares it
// already covers keeps the candidates it has.
struct BROAD_PHASE_QUERY {
    BROAD_PHASE_BITS bits;
    uint32_t used;  // bit w: words[w] may hold candidates; the other words are never read
    int32_t x0, y0, x1, y1;
    bool valid;
    bool everything;
};
// Set, every record and cell is a candidate and nothing is filtered early: the all-pairs reference.
extern bool broad_phase_all_pairs;
// How many records or cells the last BroadPhaseSync found out of date.
extern int32_t broad_phase_stale_found;
void BroadPhaseObjectUpdate(int32_t index);
// The same for a record named by its address; anything outside the pool is ignored.
void BroadPhaseObjectMoved(const GAME_OBJECT* object);
void BroadPhaseCellUpdate(int32_t index);
// Re-reads every record and cell: for code that writes the tables directly (tests, benchmarks).
void BroadPhaseSync();
bool BroadPhaseIsCurrent();
// The update pass brackets itself with these; a step called on its own outside a pass syncs first.
void BroadPhasePassBegin();
void BroadPhasePassEnd();
void BroadPhaseEnsureCurrent();
void BroadPhaseObjectsQuery(BROAD_PHASE_QUERY& query, const BROAD_PHASE_BOX& box);
void BroadPhaseCellsQuery(BROAD_PHASE_QUERY& query, const BROAD_PHASE_BOX& box);
// The first candidate above `after` (-1 to start), or -1 when there is none.
inline int32_t BroadPhaseNext(const BROAD_PHASE_QUERY& query, int32_t after) {
    int32_t i = after < 0 ? 0 : after + 1;
    if (i >= BROAD_PHASE_WORDS * 64) return -1;
    int32_t w = i >> 6;
    uint64_t word = (query.used >> w & 1) ? query.bits.words[w] & (~uint64_t{0} << (i & 63)) : 0;
    while (word == 0) {
        const uint32_t rest = query.used & (~uint32_t{0} << (w + 1));
        if (rest == 0) return -1;
        w = __builtin_ctz(rest);
        word = query.bits.words[w];
    }
    return (w << 6) + __builtin_ctzll(word);
}
int32_t BroadPhaseNextAttacker(int32_t after);
// The registered boxes, written only by the broad phase: a candidate's box can be tested before its
// record is read (the boxes of records that are not present are stale).
extern BROAD_PHASE_BOX broad_phase_object_boxes[GAME_OBJECT_COUNT];
extern BROAD_PHASE_BOX broad_phase_cell_boxes[];  // MAP_CELL_COUNT entries

// Pictures.
void SpriteLayerReset(SPRITE_LAYER& layer);
void VisualReset(GAME_OBJECT_VISUAL& visual);
void VisualAnimate(GAME_OBJECT_VISUAL& visual);

// The draw pass, once per frame.
void ObjectDrawPass();
void ObjectDraw(const GAME_OBJECT& object, bool outlinePass, FLOAT2 extraOffset, float extraRotation,
                FLOAT2 scaleFactor, COLOR4 addedColour, COLOR4 colourFactor);
void VisualDraw(const GAME_OBJECT_VISUAL& visual, FLOAT2 position, float rotation, FLOAT2 scale, COLOR4 addedColour,
                COLOR4 colourFactor, int32_t drawMode, bool outlinePass);
// The part of its texture a layer's frame shows: the frame's cell of the columns x rows atlas grid (an
// empty grid counts as one cell, the whole texture).
void SpriteLayerAtlasCell(const SPRITE_LAYER& layer, FLOAT2* uvOffset, FLOAT2* uvScale);
void SpriteLayerDraw(const SPRITE_LAYER& layer, FLOAT2 position, float rotation, FLOAT2 scale, int32_t drawMode);

// The player cursor (type 1) and its slots: the cursor object and its attack cooldown.
struct PLAYER_SLOT {
    GAME_OBJECT* object;
    int32_t attackCooldown;
    int32_t attackCooldownTotal;
};
constexpr int PLAYER_SLOT_COUNT = 2;
extern PLAYER_SLOT player_slots[PLAYER_SLOT_COUNT];
void PlayerUpdate(int32_t index);
void PlayerEveryPass(int32_t index);
void PlayerDraw(int32_t index);
void PlayerHitTaken(int32_t index, GAME_OBJECT_DAMAGE_RESULT result);
void PlayerDefeated(int32_t index);

// Attacks and explosions (types 2 and 13), the test dummy (type 3).
void AttackEveryPass(int32_t index);
void AttackUpdate(int32_t index);
void AttackHitGiven(int32_t index, GAME_OBJECT_DAMAGE_RESULT result);
void DummyFirstUpdate(int32_t index);
void DummyEveryPass(int32_t index);
void DummyUpdate(int32_t index);
extern bool dummy_placed;  // the first test dummy of the run has been put at the origin

// Effects (type 14).
GAME_OBJECT* EffectSpawn(int32_t kind);
// An effect of a kind at a position, scaled and turned, living for a number of passes (the streaks,
// flashes and rings of attacks and explosions); nullptr when the pool is full.
GAME_OBJECT* EffectSpawnAt(int32_t kind, FLOAT3 position, FLOAT2 scale, float rotation, int32_t lifetime);
GAME_OBJECT* AfterimageSpawn(const GAME_OBJECT& source, COLOR4 tint);

// ---- The board's side of the update pass and the templates (kept by puzzle/): the board cells every
// object is pushed out of, the neighbour scan after each move, the callbacks of the board's types.
constexpr int MAP_CELL_COUNT = 1024;

struct MAP_CELL {
    uint8_t state;
    int32_t kind;
    FLOAT2 pos;
    FLOAT2 size;
    SPRITE_LAYER layer;
};

extern MAP_CELL map_cells[MAP_CELL_COUNT];

// Connect and vanish: which live objects touch a solid object after its move.
void NeighbourScan(int32_t index);

// Block manager (type 4).
void BlockManagerCreate(int32_t index);
void BlockManagerUpdate(int32_t index);
void BlockManagerDraw(int32_t index);

// Blocks (types 5 to 12) and effects (type 14) share these callbacks.
void BlockCreate(int32_t index);
void BlockFirstUpdate(int32_t index);
void BlockUpdate(int32_t index);
void BlockBreak(int32_t index);
