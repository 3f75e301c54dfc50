// The fixed tables every object is born from: damage rates by defence class, the looks, the templates.
#include <cstring>

#include "objects/gameObject.h"

// Build order matters: ObjectVisualsBuild copies from texture_records, and
// GameObjectTemplatesBuild copies from object_visuals, so each source must be filled first. A
// later change to a source does not reach the copies until the tables are built again.
float damage_rate_table[DAMAGE_RATE_COUNT];
GAME_OBJECT_VISUAL object_visuals[OBJECT_LOOK_MAX];
GAME_OBJECT game_object_templates[GAME_OBJECT_TYPE_MAX];

// DEFENCE_CLASS_IMMUNE: its hits are still registered but take no hit points.
void DamageRateTableBuild() {
    // There are seven rates. If DAMAGE_RATE_COUNT grows without a new value here, the extra
    // entries become 0, which means no damage.
    static const float rates[DAMAGE_RATE_COUNT] = {1.0f, 0.7f, 0.5f, 0.2f, 0.0f, 1.2f, 1.5f};
    for (int i = 0; i < DAMAGE_RATE_COUNT; ++i) damage_rate_table[i] = rates[i];
}

// One enabled layer of a look: a single atlas cell of the given texture, white, not animated.
static void LookLayerSet(GAME_OBJECT_VISUAL& look, int layerIndex, int32_t textureId, FLOAT2 size, FLOAT2 offset,
                         float rotation) {
    // Writes only the fields named here, so the look must have been cleared beforehand. The
    // texture record is copied by value.
    SPRITE_LAYER& layer = look.layers[layerIndex];
    layer.enabled = true;
    layer.texture = texture_records[textureId];
    layer.color = {1, 1, 1, 1};
    layer.columns = layer.rows = layer.frameCount = 1;
    layer.frame = 0;
    layer.animating = false;
    layer.offset = offset;
    layer.size = size;
    layer.rotation = rotation;
}

// One row of OBJECT_LOOK_TABLE as data; the field order must match what the two macros below emit.
struct LOOK_ROW {
    float outlineWidth;
    int32_t textureId;
    FLOAT2 size;
    float rotation;
};

#define LOOK_ROW_OF(name, width, texture, w, h, rotation) {width, texture, {w, h}, rotation},
// Block rows list the texture before the width, so this swaps them and drops the rest. The wall
// becomes width 3, its texture and a 96 x 96 picture; its 94 x 96 body size goes into the template
// instead.
#define LOOK_ROW_OF_BLOCK(name, texture, width, ...) {width, texture, {96, 96}, 0},
// The rows and the OBJECT_LOOK values expand from the same table, so a look's value is also its
// row index.
static const LOOK_ROW look_rows[OBJECT_LOOK_MAX] = {OBJECT_LOOK_TABLE(LOOK_ROW_OF, LOOK_ROW_OF_BLOCK)};
#undef LOOK_ROW_OF
#undef LOOK_ROW_OF_BLOCK

void ObjectVisualsBuild() {
    for (int id = 0; id < OBJECT_LOOK_MAX; ++id) {
        GAME_OBJECT_VISUAL& look = object_visuals[id];
        // Zeroing must come before VisualReset, or it would wipe the defaults that the reset sets.
        // Layers not set afterwards keep what these two steps leave.
        std::memset(static_cast<void*>(&look), 0, sizeof(look));
        VisualReset(look);
        const LOOK_ROW& row = look_rows[id];
        LookLayerSet(look, 0, row.textureId, row.size, {0, 0}, row.rotation);
        look.outlineWidth = row.outlineWidth;
        look.visualId = id;
        look.tint = {1, 1, 1, 1};
        look.hidden = false;
    }
    // The test dummy carries a spark beside its grey diamond.
    LookLayerSet(object_visuals[OBJECT_LOOK_DUMMY], 1, TEXTURE_ID_SPARK, {80, 80}, {200, 0}, 45);
}

// Managers and effects draw nothing of their own picture.
static void VisualClearHidden(GAME_OBJECT_VISUAL& visual) {
    // Clearing hidden later is not enough to show such a visual: its layers are disabled and its
    // scale and opacity are zero, so a whole look has to be assigned.
    std::memset(static_cast<void*>(&visual), 0, sizeof(visual));
    visual.hidden = true;
}

// The callbacks are positional, and most share one type, so swapping two of them still compiles.
// Keep the order equal to the fields of GAME_OBJECT_CALLBACKS.
static GAME_OBJECT_CALLBACKS Callbacks(GAME_OBJECT_FUNC onCreate, GAME_OBJECT_FUNC onFirstUpdate,
                                       GAME_OBJECT_FUNC onEveryPass, GAME_OBJECT_FUNC onUpdate,
                                       GAME_OBJECT_FUNC onDraw, GAME_OBJECT_FUNC onDestroy, GAME_OBJECT_FUNC onHpZero,
                                       GAME_OBJECT_HIT_FUNC onHitGiven, GAME_OBJECT_HIT_FUNC onHitTaken) {
    return {onCreate, onFirstUpdate, onEveryPass, onUpdate, onDraw, onDestroy, onHpZero, onHitGiven, onHitTaken};
}

static void NoOpHit(int32_t, GAME_OBJECT_DAMAGE_RESULT) {}

// Sets both values together so that an object is born with full hit points.
static void HpSet(GAME_OBJECT& t, int32_t hp) {
    t.hp = hp;
    t.hpMax = hp;
}

static void BlockManagerTemplate(GAME_OBJECT& t) {
    VisualClearHidden(t.visual);
    t.drawOrder = 300;
    t.friction = 0;
    t.knockFriction = 0;
    t.ignoresCells = true;
    t.alwaysUpdate = true;
    t.team = GAME_OBJECT_TEAM_NEUTRAL;
    HpSet(t, 1);
    t.defenceClass = DEFENCE_CLASS_IMMUNE;
    // With the visual hidden, BlockManagerDraw is the manager's only drawing; ObjectDrawPass still
    // calls it.
    t.callbacks = Callbacks(BlockManagerCreate, NoOp, NoOp, BlockManagerUpdate, BlockManagerDraw, NoOp, nullptr,
                            nullptr, nullptr);
}

// Blocks and effects share these four callbacks; the block code tells the two apart.
static GAME_OBJECT_CALLBACKS BlockCallbacks() {
    return Callbacks(BlockCreate, BlockFirstUpdate, NoOp, BlockUpdate, NoOp, NoOp, BlockBreak, NoOpHit, NoOpHit);
}

// This is also the base for the other block kinds, so a change here reaches all of them, except
// for the fields that the loop in GameObjectTemplatesBuild overwrites.
static void RedBlockTemplate(GAME_OBJECT& t) {
    t.visual = object_visuals[OBJECT_LOOK_BLOCK_RED];
    t.drawOrder = 600;
    t.size = {86, 86};
    t.scale = {1, 1};
    t.friction = 0.02f;
    t.knockFriction = 0.0025f;
    t.alwaysUpdate = true;
    t.solid = true;
    t.collidesWithObjects = true;
    t.connectable = true;
    t.gravity = 0;
    t.maxFallSpeed = 0;
    t.hittable = true;
    // Gives 43 from the width of 86, so size must be set first. The wall inherits 43 despite its
    // wider body.
    t.hitRadius = t.size.x * 0.5f;
    t.team = GAME_OBJECT_TEAM_FALLING_BLOCK;
    // Equal to the explosion's attack power of 100, while the player's attack has a power of 1,
    // before any damage rate.
    HpSet(t, 100);
    t.defenceClass = DEFENCE_CLASS_NORMAL;
    t.callbacks = BlockCallbacks();
}

// The hit radius of 30 is half the 60 unit size, set by hand; change the two together.
static void PlayerTemplate(GAME_OBJECT& t) {
    t.visual = object_visuals[OBJECT_LOOK_CURSOR];
    t.drawOrder = 400;
    t.size = {60, 60};
    t.friction = 0.24f;
    t.knockFriction = 0.24f;
    t.ignoresCells = true;
    t.keepInView = true;
    t.alwaysUpdate = true;
    t.hittable = true;
    t.hitRadius = 30;
    t.team = GAME_OBJECT_TEAM_PLAYER;
    HpSet(t, 100);
    t.defenceClass = DEFENCE_CLASS_NORMAL;
    t.callbacks = Callbacks(NoOp, NoOp, PlayerEveryPass, PlayerUpdate, PlayerDraw, NoOp, PlayerDefeated, NoOpHit,
                            PlayerHitTaken);
}

// The player's attack and the bomb's explosion are the same hit circle; the explosion is far stronger.
static void AttackTemplate(GAME_OBJECT& t, int32_t power) {
    t.visual = object_visuals[OBJECT_LOOK_FLASH_RING];
    t.drawOrder = 400;
    t.size = {60, 60};
    t.friction = 0;
    t.knockFriction = 0;
    t.ignoresCells = true;
    t.alwaysUpdate = true;
    t.attacks = true;
    t.attackRadius = 48;
    t.attackPower = power;
    t.attackerFreeze = 3;
    t.targetFreeze = 8;
    t.rehitInterval = 60;
    // Only falling blocks are targeted here; the explosion gets landed blocks as well in
    // GameObjectTemplatesBuild.
    t.attackTeams[GAME_OBJECT_TEAM_FALLING_BLOCK] = true;
    t.team = GAME_OBJECT_TEAM_PLAYER_ATTACK;
    HpSet(t, 100);
    t.defenceClass = DEFENCE_CLASS_IMMUNE;
    // onDraw is null, which ObjectDrawPass checks before calling, so an attack shows just its ring
    // picture.
    t.callbacks = Callbacks(NoOp, NoOp, AttackEveryPass, AttackUpdate, nullptr, NoOp, nullptr, AttackHitGiven, NoOpHit);
}

// The dummy both attacks and can be hit: it strikes the player's team with a circle of 20 inside
// its own hit circle of 30.
static void TestDummyTemplate(GAME_OBJECT& t) {
    t.visual = object_visuals[OBJECT_LOOK_DUMMY];
    t.drawOrder = 500;
    t.size = {96, 96};
    t.friction = 1;
    t.knockFriction = 0;
    t.attacks = true;
    t.attackRadius = 20;
    t.attackPower = 5;
    t.attackerFreeze = 3;
    t.targetFreeze = 3;
    t.rehitInterval = 60;
    t.attackTeams[GAME_OBJECT_TEAM_PLAYER] = true;
    t.hittable = true;
    t.hitRadius = 30;
    t.team = GAME_OBJECT_TEAM_NEUTRAL;
    HpSet(t, 1000);
    t.defenceClass = DEFENCE_CLASS_NORMAL;
    t.callbacks = Callbacks(NoOp, DummyFirstUpdate, DummyEveryPass, DummyUpdate, nullptr, NoOp, nullptr, NoOpHit,
                            NoOpHit);
}

static void EffectTemplate(GAME_OBJECT& t) {
    VisualClearHidden(t.visual);
    t.drawOrder = 300;
    t.size = {96, 96};
    t.friction = 0;
    t.knockFriction = 0;
    t.ignoresCells = true;
    t.alwaysUpdate = true;
    t.team = GAME_OBJECT_TEAM_NEUTRAL;
    HpSet(t, 1);
    t.defenceClass = DEFENCE_CLASS_IMMUNE;
    // Both start equal, so the share of life left begins at one; change them together.
    t.lifetime = 60;
    t.lifetimeTotal = 60;
    t.callbacks = BlockCallbacks();
}

// Sets no callbacks, so the type keeps those left by GameObjectReset.
static void VoidTemplate(GAME_OBJECT& t) {
    t.visual = object_visuals[OBJECT_LOOK_VOID];
    t.drawOrder = 600;
    t.size = {96, 96};
    t.friction = 1;
    t.knockFriction = 0;
    t.team = GAME_OBJECT_TEAM_ANY;
    HpSet(t, 1);
    t.defenceClass = DEFENCE_CLASS_NORMAL;
}

// Needs object_visuals to be built already, since the templates copy their looks from it.
void GameObjectTemplatesBuild() {
    for (int type = 0; type < GAME_OBJECT_TYPE_MAX; ++type) {
        // The type is written after the reset so that the reset cannot overwrite it.
        GameObjectReset(game_object_templates[type]);
        game_object_templates[type].type = type;
    }
    BlockManagerTemplate(game_object_templates[GAME_OBJECT_TYPE_BLOCK_MANAGER]);
    // Must be finished before the loop below, which copies it into every other block kind.
    RedBlockTemplate(game_object_templates[GAME_OBJECT_TYPE_BLOCK_RED]);

    // The other blocks are the finished red block (its hit circle too) with their own look, size and
    // rule flags.
    for (const BLOCK_KIND& kind : block_kinds) {
        GAME_OBJECT& t = game_object_templates[kind.type];
        // The copy replaces the whole template, type included, so the lines after it must restore
        // what differs. The super block briefly holds type 5 until its own 11 is written back.
        if (kind.type != GAME_OBJECT_TYPE_BLOCK_RED) t = game_object_templates[GAME_OBJECT_TYPE_BLOCK_RED];
        t.type = kind.type;
        t.visual = object_visuals[kind.look];
        t.size = kind.size;
        // The row's dealt flag and outline colour are not copied into the template; code that
        // needs them has to read block_kinds.
        t.connectable = kind.connectable;
        t.wildcard = kind.wildcard;
        t.explodesOnLanding = kind.explodesOnLanding;
    }

    PlayerTemplate(game_object_templates[GAME_OBJECT_TYPE_PLAYER]);
    AttackTemplate(game_object_templates[GAME_OBJECT_TYPE_PLAYER_ATTACK], 1);
    AttackTemplate(game_object_templates[GAME_OBJECT_TYPE_BLOCK_EXPL], 100);
    // Added after the shared template so that the player's attack, built by the same function,
    // does not gain landed blocks as targets.
    game_object_templates[GAME_OBJECT_TYPE_BLOCK_EXPL].attackTeams[GAME_OBJECT_TEAM_LANDED_BLOCK] = true;
    TestDummyTemplate(game_object_templates[GAME_OBJECT_TYPE_TEST]);
    EffectTemplate(game_object_templates[GAME_OBJECT_TYPE_EFFECT]);
    VoidTemplate(game_object_templates[GAME_OBJECT_TYPE_VOID]);
}
