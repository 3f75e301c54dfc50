// Object pool, templates, damage, movement, push-out and the neighbour scan, on small fixtures of our own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "scenes/scenes.h"

namespace {

// What the fixture callbacks saw; plain functions cannot carry state of their own.
struct CALLBACK_LOG {
    // The callbacks add one per call to the matching counter. SetUp zeroes the whole log, so a
    // count read in a test covers that test alone.
    int created, destroyed, updated, everyPass, hpZero, hitGiven, hitTaken;
    int lastCreatedIndex;
    GAME_OBJECT_DAMAGE_RESULT lastGiven, lastTaken;
    int destroyOnUpdate;  // index that destroys itself in its onUpdate, -1 for none
    // Counted by LogFirstUpdate, which only the child from SpawnChildOnUpdate carries, so it tells
    // how often that child had its first update.
    int firstUpdates;
    // -1 while nothing was spawned, -2 when the pool refused the child, otherwise the child's
    // record index.
    int spawnedIndex;
};
// Shared by all tests here because the callbacks receive an index and at most a damage result,
// with no room for a pointer to the test.
CALLBACK_LOG log_;

void LogCreate(int32_t index) {
    log_.created += 1;
    log_.lastCreatedIndex = index;
}
void LogDestroy(int32_t) { log_.destroyed += 1; }
void LogUpdate(int32_t index) {
    log_.updated += 1;
    // Destroys the object from inside its own update, while ObjectUpdatePass is still going
    // through the pool.
    if (index == log_.destroyOnUpdate) GameObjectDestroy(index);
}
void LogEveryPass(int32_t) { log_.everyPass += 1; }
void LogFirstUpdate(int32_t) { log_.firstUpdates += 1; }
void SpawnChildOnUpdate(int32_t) {
    // The parent's onUpdate runs again on the next pass. Without this guard a second child would
    // be spawned, and its first update would spoil the count of one that the test expects. A
    // refused spawn leaves -2, which does not stop another try.
    if (log_.spawnedIndex >= 0) return;
    GAME_OBJECT child;
    GameObjectReset(child);
    child.alwaysUpdate = true;
    // The reset default for parentIndex is record 0, so a child left at it would depend on
    // whatever object sits there. -1 means no parent.
    child.parentIndex = -1;
    child.callbacks.onFirstUpdate = LogFirstUpdate;
    GAME_OBJECT* spawned = GameObjectSpawn(child);
    // GameObjectSpawn returns a pointer into game_objects, so the distance from the start of the
    // array is the record index.
    log_.spawnedIndex = spawned ? static_cast<int>(spawned - game_objects) : -2;
}
void LogHpZero(int32_t) { log_.hpZero += 1; }
void LogHitGiven(int32_t, GAME_OBJECT_DAMAGE_RESULT result) {
    log_.hitGiven += 1;
    log_.lastGiven = result;
}
void LogHitTaken(int32_t, GAME_OBJECT_DAMAGE_RESULT result) {
    log_.hitTaken += 1;
    log_.lastTaken = result;
}

// Common ground for the tests: the pool, the camera, the map cells and the frame counter are
// globals, so each test begins by putting them into a known state. Place, PlaceBlock and Cell then
// add just the records that a test needs, written directly into those globals.
class ObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the two assignments of -1. Zero is a valid record index:
        // destroyOnUpdate at 0 would make record 0 destroy itself, and spawnedIndex at 0 would
        // keep SpawnChildOnUpdate from spawning.
        std::memset(&log_, 0, sizeof(log_));
        log_.destroyOnUpdate = -1;
        log_.spawnedIndex = -1;
        std::memset(static_cast<void*>(&camera), 0, sizeof(camera));
        // With the camera at the origin and a zoom and scale of 1, the view reaches 960 to the
        // right and 540 up. The liveness and keep-in-view tests count on these edges.
        camera.zoom = 1;
        camera.scaleX = 1;
        camera.scaleY = 1;
        std::memset(static_cast<void*>(map_cells), 0, sizeof(map_cells));
        // Objects left over from an earlier test would otherwise still take part in passes, damage
        // steps and scans.
        for (GAME_OBJECT& object : game_objects) GameObjectReset(object);
        DamageRateTableBuild();
        // Spawn stamps are taken from this counter. ObjectUpdatePass does not advance it, so a
        // test that needs a later frame sets it by hand.
        frame_counter = 100;
    }

    // A live record at a chosen index: updated everywhere, no parent, no behaviour.
    static GAME_OBJECT& Place(int32_t index, float x, float y) {
        // Writes straight into the pool instead of going through GameObjectSpawn, so the test
        // chooses the index and no onCreate runs. Whatever the record held before is wiped,
        // including callbacks, contacts and hit memory.
        GAME_OBJECT& object = game_objects[index];
        GameObjectReset(object);
        object.active = true;
        object.alwaysUpdate = true;
        object.parentIndex = -1;
        // An index alone does not identify an object, since records are reused. Contacts and hit
        // memory are matched by index and stamp together, so a hand-placed record needs a real
        // stamp too.
        object.spawnStamp = static_cast<int32_t>(frame_counter);
        object.pos = {x, y, 0};
        object.prevPos = object.pos;
        return object;
    }

    // A plain 86 x 86 block as the puzzle uses them, without the block callbacks.
    static GAME_OBJECT& PlaceBlock(int32_t index, float x, float y) {
        GAME_OBJECT& block = Place(index, x, y);
        block.solid = true;
        block.collidesWithObjects = true;
        // The size is the full width and height around the centre, so a block reaches 43 to each
        // side. The resting heights in the falling tests are worked out from that.
        block.size = {86, 86};
        block.friction = 0.02f;
        return block;
    }

    // Marks the map cell as occupied. The position is its centre: a cell at y 300 with height 96
    // has its top edge at 300 - 48 = 252.
    static void Cell(int32_t index, float x, float y, float w, float h) {
        map_cells[index].state = 1;
        map_cells[index].pos = {x, y};
        map_cells[index].size = {w, h};
    }

    // For tests that call one step on its own, outside a full pass. An index of -1 marks a free
    // entry, because 0 would name record 0, and the steps are expected to fill the list from entry
    // 0.
    static void ListsEmpty(GAME_OBJECT& object) {
        for (int k = 0; k < GAME_OBJECT_CONTACT_COUNT; ++k) {
            object.contacts[k] = {-1, 0, -1};
            object.neighbours[k] = {-1, 0, -1};
        }
    }

    // Builds a new object for each spawn. GameObjectSpawn empties the callbacks of the object
    // passed to it, so one that was already used would spawn without behaviour.
    static GAME_OBJECT Prepared() {
        GAME_OBJECT prepared;
        GameObjectReset(prepared);
        prepared.alwaysUpdate = true;
        prepared.parentIndex = -1;
        prepared.callbacks.onCreate = LogCreate;
        prepared.callbacks.onDestroy = LogDestroy;
        prepared.callbacks.onUpdate = LogUpdate;
        return prepared;
    }
};

// Follows releaseDelay through its countdown: 2 when destroyed, 1 with the record inactive after
// the next pass, 0 and free after the one after that. The spawns in between show from outside
// whether record 0 is still taken.
TEST_F(ObjectsTest, DestroyedRecordGoesInactiveNextPassAndIsReusedThePassAfter) {
    GAME_OBJECT prepared = Prepared();
    GAME_OBJECT* first = GameObjectSpawn(prepared);
    ASSERT_EQ(first, &game_objects[0]);
    const int32_t oldStamp = first->spawnStamp;
    log_.destroyOnUpdate = 0;

    // Pass n: the object destroys itself but stays active for the rest of the pass and the frame.
    ObjectUpdatePass();
    // Switched off at once, since later passes would otherwise have record 0 destroy itself again
    // as soon as it has a new occupant.
    log_.destroyOnUpdate = -1;
    EXPECT_EQ(log_.destroyed, 1);
    EXPECT_TRUE(game_objects[0].active);
    EXPECT_EQ(game_objects[0].releaseDelay, 2);
    EXPECT_TRUE(GameObjectIsLive(0));
    GAME_OBJECT again = Prepared();
    // Record 0 is still counting down, so the first free record is 1.
    EXPECT_EQ(GameObjectSpawn(again), &game_objects[1]);

    // Pass n + 1: released, picture cleared and hidden, but not yet free.
    frame_counter = 101;
    ObjectUpdatePass();
    EXPECT_FALSE(game_objects[0].active);
    EXPECT_EQ(game_objects[0].releaseDelay, 1);
    EXPECT_TRUE(game_objects[0].visual.hidden);
    EXPECT_EQ(game_objects[0].visual.opacity, 0.0f);
    again = Prepared();
    // Record 0 is inactive but its delay is still 1, and record 1 holds the object from the step
    // before, so this one lands in 2.
    EXPECT_EQ(GameObjectSpawn(again), &game_objects[2]);

    // Pass n + 2: the record is handed out again, with a stamp that tells it from its old occupant.
    frame_counter = 102;
    ObjectUpdatePass();
    EXPECT_EQ(game_objects[0].releaseDelay, 0);
    again = Prepared();
    EXPECT_EQ(GameObjectSpawn(again), &game_objects[0]);
    EXPECT_EQ(game_objects[0].spawnStamp, 102);
    EXPECT_NE(game_objects[0].spawnStamp, oldStamp);
}

TEST_F(ObjectsTest, SpawnCopiesRunsOnCreateOnceAndReleasesThePreparedCallables) {
    GAME_OBJECT prepared = Prepared();
    prepared.pos = {12, 34, 5};
    GAME_OBJECT* object = GameObjectSpawn(prepared);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(log_.created, 1);
    EXPECT_EQ(log_.lastCreatedIndex, 0);
    EXPECT_TRUE(object->active);
    EXPECT_EQ(object->spawnStamp, 100);
    EXPECT_EQ(object->pos.y, 34.0f);
    EXPECT_EQ(object->callbacks.onUpdate, &LogUpdate);
    // The callbacks have moved to the pooled record, and the caller's copy is left empty.
    EXPECT_EQ(prepared.callbacks.onCreate, nullptr);
    EXPECT_EQ(prepared.callbacks.onUpdate, nullptr);
}

TEST_F(ObjectsTest, FullPoolRefusesTheSpawnAndReleasesThePreparedCallablesOnce) {
    // Takes all records, so that no free one is left to find.
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) Place(i, 0, 0);
    GAME_OBJECT prepared = Prepared();
    EXPECT_EQ(GameObjectSpawn(prepared), nullptr);
    // A refused spawn has no record whose index could be passed to onCreate, so the callback must
    // not run.
    EXPECT_EQ(log_.created, 0);
    const GAME_OBJECT_CALLBACKS empty{};
    // Comparing the bytes of the whole struct covers all the callbacks at once, including ones
    // added to it later.
    EXPECT_EQ(std::memcmp(&prepared.callbacks, &empty, sizeof(empty)), 0);
    // A record that is destroyed but not yet released still counts as taken.
    GameObjectDestroy(7);
    // Filled again because the refused spawn above has already emptied the callbacks.
    prepared = Prepared();
    EXPECT_EQ(GameObjectSpawn(prepared), nullptr);
}

TEST_F(ObjectsTest, DestroyAndLivenessRejectWhatIsNotThere) {
    EXPECT_FALSE(GameObjectDestroy(-1));
    EXPECT_FALSE(GameObjectDestroy(GAME_OBJECT_COUNT));
    // The index is in range, but record 3 is not active after the reset, so there is nothing to
    // destroy and onDestroy has no one to run for.
    EXPECT_FALSE(GameObjectDestroy(3));
    EXPECT_FALSE(GameObjectIsLive(-1));
    EXPECT_FALSE(GameObjectIsLive(GAME_OBJECT_COUNT));

    GAME_OBJECT& object = Place(3, 0, 0);
    object.callbacks.onDestroy = LogDestroy;
    // The memory belongs to the record from here on. The test does not free it; GameObjectDestroy
    // takes care of userData and must leave the pointer null, so that nothing can reach it through
    // the record.
    object.userData = std::malloc(64);
    EXPECT_TRUE(GameObjectDestroy(3));
    EXPECT_EQ(object.userData, nullptr);
    EXPECT_EQ(log_.destroyed, 1);

    // Off screen counts as absent unless the object is always updated.
    GAME_OBJECT& far = Place(4, 5000, 0);
    EXPECT_TRUE(GameObjectIsLive(4));
    // Only this flag kept the object at x 5000 live. Without it the position decides, and 5000
    // lies far beyond the right edge at 960.
    far.alwaysUpdate = false;
    EXPECT_FALSE(GameObjectIsLive(4));
    far.pos.x = 960;  // on the right edge of the view: touching counts
    EXPECT_TRUE(GameObjectIsLive(4));
}

TEST_F(ObjectsTest, ChildDiesWithItsParentAndParentIndexDefaultsToRecordZero) {
    GAME_OBJECT& parent = Place(0, 5000, 0);
    parent.alwaysUpdate = false;  // off screen: no longer live
    GAME_OBJECT& child = Place(5, 0, 0);
    // Record 0 is still active but off screen and not always updated. That counts as no longer
    // live, which is enough to take the child along.
    child.parentIndex = 0;
    child.callbacks.onDestroy = LogDestroy;
    GAME_OBJECT& orphan = Place(6, 0, 0);
    // Undoes what Place did, including parentIndex -1 and the active flag, which is why the flags
    // are set again below. The object now hangs on record 0 without having asked for it.
    GameObjectReset(orphan);  // parentIndex left at its default
    orphan.active = true;
    orphan.alwaysUpdate = true;
    GAME_OBJECT& free = Place(7, 0, 0);  // no parent: lives on

    ObjectUpdatePass();
    // A delay of 2 shows that the child was destroyed in this very pass.
    EXPECT_EQ(child.releaseDelay, 2);
    EXPECT_EQ(log_.destroyed, 1);
    EXPECT_EQ(orphan.releaseDelay, 2);
    EXPECT_EQ(free.releaseDelay, 0);

    // With the parent back in view the next child survives.
    parent.pos.x = 0;
    // Uses a fresh record, since 5 and 6 are already on their way out and would not show whether a
    // child can survive.
    Place(8, 0, 0).parentIndex = 0;
    ObjectUpdatePass();
    EXPECT_EQ(game_objects[8].releaseDelay, 0);
}

// The first three fields set up the hit; damage, freeze and shake are what the target must show
// afterwards.
struct DAMAGE_CASE {
    int32_t defenceClass;
    int32_t attackPower;
    int32_t targetFreeze;
    int32_t damage;
    int32_t freeze;
    int32_t shake;
};

class ObjectDamageTest : public ObjectsTest, public testing::WithParamInterface<DAMAGE_CASE> {};

// Damage is power times rate, cut to a whole number and raised to at least 1 unless the target is
// immune. Freeze is targetFreeze times rate, also cut, but with the rate counted as 1 at most.
// Shake is the freeze plus 20, or 0 when no damage was done.
TEST_P(ObjectDamageTest, RateScalesDamageFreezeAndShake) {
    const DAMAGE_CASE c = GetParam();
    GAME_OBJECT& target = Place(0, 0, 0);
    target.hittable = true;
    target.hp = target.hpMax = 100;
    target.defenceClass = c.defenceClass;
    target.callbacks.onHitTaken = LogHitTaken;
    GAME_OBJECT& attacker = Place(1, 20, 0);
    attacker.attacks = true;
    attacker.attackTeams[GAME_OBJECT_TEAM_ANY] = true;
    attacker.attackPower = c.attackPower;
    attacker.targetFreeze = c.targetFreeze;
    attacker.callbacks.onHitGiven = LogHitGiven;

    // The argument is the index of the target; the step looks for the attackers itself.
    ObjectDamageStep(0);
    EXPECT_EQ(100 - target.hp, c.damage);
    EXPECT_EQ(target.freezeTimer, c.freeze);
    EXPECT_EQ(target.freezeTimerTotal, c.freeze);
    EXPECT_EQ(target.shakeTimer, c.shake);
    // The attacker pauses for 3 whatever the rate is, but only if the hit took hit points.
    EXPECT_EQ(attacker.freezeTimer, c.damage > 0 ? 3 : 0);
    // Every hit is remembered and reported, also one that took nothing.
    EXPECT_EQ(target.hitMemory[0].attackerIndex, 1);
    EXPECT_EQ(target.hitMemory[0].cooldown, 60);
    EXPECT_EQ(log_.hitGiven, 1);
    EXPECT_EQ(log_.hitTaken, 1);
    EXPECT_EQ(log_.lastTaken.damage, c.damage);
    EXPECT_EQ(log_.lastGiven.targetIndex, 0);
    EXPECT_FLOAT_EQ(log_.lastTaken.rate, damage_rate_table[c.defenceClass]);
}

// Traced for 0.7: 5 * 0.7 = 3.5 gives damage 3, 3 * 0.7 = 2.1 gives freeze 2, and 2 + 20 gives
// shake 22. For 0.2, 1 * 0.2 is cut to 0 and raised to 1, while 3 * 0.2 = 0.6 leaves no freeze at
// all. For 1.2, 8 * 1.2 = 9.6 is held at 8.
INSTANTIATE_TEST_SUITE_P(Rates, ObjectDamageTest,
                         testing::Values(DAMAGE_CASE{DEFENCE_CLASS_IMMUNE, 100, 8, 0, 0, 0},  // immune
                                         DAMAGE_CASE{3, 1, 3, 1, 0, 20},   // 0.2: never below 1
                                         DAMAGE_CASE{1, 5, 3, 3, 2, 22},   // 0.7: 3.5 truncated
                                         DAMAGE_CASE{DEFENCE_CLASS_NORMAL, 1, 8, 1, 8, 28},   // 1.0
                                         DAMAGE_CASE{2, 1, 8, 1, 4, 24},   // 0.5
                                         DAMAGE_CASE{5, 1, 8, 1, 8, 28})); // 1.2: freeze capped

TEST_F(ObjectsTest, SameAttackerHitsATargetOncePerRehitIntervalAndANewOccupantAtOnce) {
    GAME_OBJECT& target = Place(0, 0, 0);
    target.hittable = true;
    // Enough hit points to outlast all the hits, so that the timing is the only thing that decides
    // when one lands.
    target.hp = target.hpMax = 1000;
    target.callbacks.onHitTaken = LogHitTaken;
    GAME_OBJECT& attacker = Place(1, 0, 0);
    attacker.attacks = true;
    attacker.attackTeams[GAME_OBJECT_TEAM_ANY] = true;
    attacker.rehitInterval = 60;

    int hitsAt[4] = {};
    int hits = 0;
    for (int call = 1; call <= 121; ++call) {
        const int before = log_.hitTaken;
        ObjectDamageStep(0);
        // The log shows only a total, so the call that raised it is found by comparing before and
        // after. The limit of 4 keeps the array from overflowing if hits come too often; the count
        // of 3 below then fails.
        if (log_.hitTaken != before && hits < 4) hitsAt[hits++] = call;
    }
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(hitsAt[0], 1);
    // The hit at call 1 starts a cooldown of 60, which blocks calls 2 to 60 and lets call 61
    // through.
    EXPECT_EQ(hitsAt[1], 61);
    EXPECT_EQ(hitsAt[2], 121);

    // The same record with another stamp is another attacker.
    attacker.spawnStamp += 1;
    // Call 121 has just started another cooldown for record 1. A hit right now is possible only
    // because the hit memory compares the stamp as well as the index.
    ObjectDamageStep(0);
    EXPECT_EQ(log_.hitTaken, 4);
}

// A hit needs agreement from both sides: the attack must list the target's team, and the target
// must list the attack's team. The team checks come first with both objects at the same spot, so
// distance cannot be the reason for a miss.
TEST_F(ObjectsTest, TeamsAndReachDecideWhoHitsWhom) {
    GAME_OBJECT& target = Place(0, 0, 0);
    target.hittable = true;
    target.hitRadius = 30;
    target.team = GAME_OBJECT_TEAM_LANDED_BLOCK;
    target.callbacks.onHitTaken = LogHitTaken;
    GAME_OBJECT& attack = Place(1, 0, 0);
    attack.attacks = true;
    attack.attackRadius = 48;
    attack.attackTeams[GAME_OBJECT_TEAM_FALLING_BLOCK] = true;  // falling blocks only

    ObjectDamageStep(0);
    EXPECT_EQ(log_.hitTaken, 0);
    target.team = GAME_OBJECT_TEAM_FALLING_BLOCK;
    // After a reset the target can be hurt by any team, so this entry has to be cleared before the
    // one for player attacks means anything.
    target.hurtByTeams[GAME_OBJECT_TEAM_ANY] = false;
    target.hurtByTeams[GAME_OBJECT_TEAM_PLAYER_ATTACK] = true;
    ObjectDamageStep(0);
    EXPECT_EQ(log_.hitTaken, 0);  // the attack still has team 0, which only entry 0 lets through
    attack.team = GAME_OBJECT_TEAM_PLAYER_ATTACK;
    attack.pos = {0, 79, 0};  // beyond 48 + 30 in y
    ObjectDamageStep(0);
    EXPECT_EQ(log_.hitTaken, 0);
    // Exactly the sum of the radii, 48 + 30 = 78. A bare touch counts as a hit, and one unit more
    // does not.
    attack.pos = {0, 78, 0};
    ObjectDamageStep(0);
    EXPECT_EQ(log_.hitTaken, 1);
}

// With freezeTimer at 2, two passes are spent frozen and the third is the first normal one. The
// shake timer, age and onEveryPass go on while frozen; movement, onUpdate, lifetime and activeAge
// wait.
TEST_F(ObjectsTest, FrozenObjectCountsShakeRunsEveryPassAndKeepsItsLifetime) {
    GAME_OBJECT& object = Place(0, 0, 0);
    object.freezeTimer = 2;
    object.shakeTimer = 5;
    object.lifetime = 1;
    object.velocity = {10, 0};
    // Without friction the one unfrozen pass moves the object by its full velocity, so a position
    // of exactly 10 proves that it moved once.
    object.friction = 0;
    object.callbacks.onUpdate = LogUpdate;
    object.callbacks.onEveryPass = LogEveryPass;

    ObjectUpdatePass();
    EXPECT_EQ(object.freezeTimer, 1);
    EXPECT_EQ(object.shakeTimer, 4);
    EXPECT_EQ(object.lifetime, 1);
    EXPECT_EQ(object.pos.x, 0.0f);
    EXPECT_EQ(log_.updated, 0);
    EXPECT_EQ(log_.everyPass, 1);
    EXPECT_EQ(object.age, 1);
    EXPECT_EQ(object.activeAge, 0);

    ObjectUpdatePass();
    ObjectUpdatePass();  // unfrozen: moves, updates, and its one pass of lifetime runs out
    EXPECT_EQ(object.pos.x, 10.0f);
    EXPECT_EQ(log_.updated, 1);
    EXPECT_EQ(object.lifetime, 0);
    // The lifetime went from 1 to 0 in the third pass, and the object was destroyed in that same
    // pass.
    EXPECT_EQ(object.releaseDelay, 2);
    EXPECT_EQ(object.activeAge, 1);
    EXPECT_EQ(object.age, 3);
}

// An object spawned during the pass is reached in that pass only when its record comes later.
class ObjectSpawnInPassTest : public ObjectsTest, public testing::WithParamInterface<bool> {};

// Spawning takes the lowest free record. With 0 to 4 taken and the spawner in 5, the child gets 6,
// which the running pass still has ahead of it. With the lower records free it gets 0, which the
// pass has already left behind, so its first update waits for the next pass.
TEST_P(ObjectSpawnInPassTest, SpawnDuringThePassIsReachedByRecordOrder) {
    const bool lowerRecordsTaken = GetParam();
    if (lowerRecordsTaken) {
        for (int32_t i = 0; i < 5; ++i) Place(i, 0, 0);
    }
    Place(5, 0, 0).callbacks.onUpdate = SpawnChildOnUpdate;
    ObjectUpdatePass();
    // Has to stop the test on failure, because the value is used as an array index below and -1 or
    // -2 would read in front of the pool.
    ASSERT_EQ(log_.spawnedIndex, lowerRecordsTaken ? 6 : 0);
    EXPECT_EQ(log_.firstUpdates, lowerRecordsTaken ? 1 : 0);
    EXPECT_EQ(game_objects[log_.spawnedIndex].age, lowerRecordsTaken ? 1 : 0);
    ObjectUpdatePass();
    EXPECT_EQ(log_.firstUpdates, 1);  // the first update runs once either way
}

INSTANTIATE_TEST_SUITE_P(Order, ObjectSpawnInPassTest, testing::Bool());

TEST_F(ObjectsTest, HpZeroRunsOnceWhileTheRecordLasts) {
    GAME_OBJECT& object = Place(0, 0, 0);
    // LogHpZero does not destroy the object, so it is still there with no hit points in the second
    // pass. Only deathHandled keeps the callback from running again.
    object.hp = 0;
    object.callbacks.onHpZero = LogHpZero;
    ObjectUpdatePass();
    ObjectUpdatePass();
    EXPECT_EQ(log_.hpZero, 1);
    EXPECT_TRUE(object.deathHandled);
}

// A thin cell on the path of a 1 x 1 object shows at which positions the fall is tested: a touch
// puts the object back above the cell, and the remaining steps of that pass still follow.
struct SUBSTEP_CASE {
    // The speed of the tested pass with gravity already included; negative values move up.
    float fallSpeed;
    // Centre of the thin cell, or 0 for no cell at all.
    float probeY;
    float expectedY;
};

class ObjectSubStepTest : public ObjectsTest, public testing::WithParamInterface<SUBSTEP_CASE> {};

TEST_P(ObjectSubStepTest, FallMovesInStepsOfAtMostSix) {
    const SUBSTEP_CASE c = GetParam();
    GAME_OBJECT& object = Place(0, 0, 0);
    object.size = {1, 1};
    object.gravity = c.fallSpeed > 0 ? 0.5f : -0.5f;
    // The step adds gravity before it moves the object. Taking it off here makes the distance
    // exactly the speed in the case: 13.5 + 0.5 = 14.
    object.fallSpeed = c.fallSpeed - object.gravity;
    object.maxFallSpeed = 100;
    if (c.probeY != 0) Cell(0, 0, c.probeY, 4, 0.5f);
    ObjectMoveStep(0);
    EXPECT_FLOAT_EQ(object.pos.y, c.expectedY);
}

// A fall of 14 is split into 6, 6 and 2, so the object is tested at 6, 12 and 14. A cell at 6 puts
// it back to 6 - 0.25 - 0.5 - 1 = 4.25, and the other two steps carry it to 12.25. A cell at 12
// puts it back to 10.25, and the last step touches it again with the same result. A cell at 9 lies
// between two tested positions and is passed. Upward moves mirror this.
INSTANTIATE_TEST_SUITE_P(Steps, ObjectSubStepTest,
                         testing::Values(SUBSTEP_CASE{14, 0, 14},
                                         SUBSTEP_CASE{14, 6, 4.25f + 6 + 2},           // touched at the 1st step
                                         SUBSTEP_CASE{14, 12, 12 - 0.25f - 0.5f - 1},  // at the 2nd and 3rd
                                         SUBSTEP_CASE{14, 9, 14},                      // never tested there
                                         SUBSTEP_CASE{-14, 0, -14},
                                         SUBSTEP_CASE{-14, -6, -4.25f - 6 - 2},
                                         SUBSTEP_CASE{-14, -12, -12 + 0.25f + 0.5f + 1},
                                         SUBSTEP_CASE{-14, -9, -14}));

struct FRICTION_CASE {
    float friction;
    float velocity;
    float movedX;
};

class ObjectFrictionTest : public ObjectsTest, public testing::WithParamInterface<FRICTION_CASE> {};

TEST_P(ObjectFrictionTest, FrictionIsTakenOffBeforeTheVelocityIsApplied) {
    const FRICTION_CASE c = GetParam();
    GAME_OBJECT& object = Place(0, 0, 0);
    object.friction = c.friction;
    object.velocity = {c.velocity, 0};
    ObjectMoveStep(0);
    EXPECT_FLOAT_EQ(object.pos.x, c.movedX);
    EXPECT_EQ(object.moved, c.movedX != 0 ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Frictions, ObjectFrictionTest,
                         testing::Values(FRICTION_CASE{1, 20, 0}, FRICTION_CASE{0.5f, 20, 10},
                                         FRICTION_CASE{0, 20, 20}));

TEST_F(ObjectsTest, BoxesThatOnlyTouchOverlap) {
    // The arguments are two centres and then two full sizes. Boxes 10 wide have edges that meet at
    // a centre distance of 5 + 5 = 10, and that still overlaps; 10.01 does not.
    EXPECT_TRUE(BoxOverlap({0, 0}, {10, 0}, {10, 10}, {10, 10}));
    EXPECT_TRUE(BoxOverlap({0, 0}, {10, 10}, {10, 10}, {10, 10}));
    EXPECT_FALSE(BoxOverlap({0, 0}, {10.01f, 0}, {10, 10}, {10, 10}));
    EXPECT_FALSE(BoxOverlap({0, 0}, {0, -10.01f}, {10, 10}, {10, 10}));
}

TEST_F(ObjectsTest, TouchingObjectPushesOneUnitClearSidewaysAndIsRecorded) {
    GAME_OBJECT& mover = PlaceBlock(0, 0, 0);
    mover.size = {10, 10};
    GAME_OBJECT& wall = PlaceBlock(1, 10, 0);
    wall.size = {10, 10};
    ListsEmpty(mover);
    mover.velocity = {3, 0};
    ObjectPushOut(0);
    // The wall's left edge is at 10 - 5 = 5. Half the mover's width and the one unit of clearance
    // leave its centre at 5 - 5 - 1 = -1.
    EXPECT_FLOAT_EQ(mover.pos.x, -1);
    EXPECT_EQ(mover.velocity.x, 0.0f);
    EXPECT_EQ(mover.contacts[0].index, 1);
    EXPECT_EQ(mover.contacts[0].stamp, wall.spawnStamp);
    EXPECT_EQ(mover.contacts[0].side, CONTACT_SIDE_RIGHT);
    EXPECT_EQ(wall.pos.x, 10.0f);  // the other object is never moved

    // A ghost is left out of object push-out.
    mover.pos = mover.prevPos = {0, 0, 0};
    // Removes the contact of the first push-out, which would otherwise still be in entry 0 and
    // hide that the ghost added none.
    ListsEmpty(mover);
    wall.ghostFrames = 1;
    ObjectPushOut(0);
    EXPECT_EQ(mover.pos.x, 0.0f);
    EXPECT_EQ(mover.contacts[0].index, -1);
}

TEST_F(ObjectsTest, BlockFallingOntoACellRestsOneUnitAbove) {
    Cell(0, 0, 300, 96, 96);  // top edge at 252
    GAME_OBJECT& block = PlaceBlock(0, 0, 0);
    block.gravity = 1;
    block.maxFallSpeed = 20;
    int landedAt = 0;
    // The limit of 60 passes only keeps a block that never lands from looping for ever. The loop
    // ends at the first landing, so position and speeds are read from that same pass.
    for (int pass = 1; pass <= 60 && landedAt == 0; ++pass) {
        ObjectUpdatePass();
        if (block.landedNow == 1) landedAt = pass;
    }
    ASSERT_NE(landedAt, 0);
    // Top edge of the cell, minus half the block, minus the one unit of clearance: 208.
    EXPECT_FLOAT_EQ(block.pos.y, 252 - 43 - 1);
    EXPECT_EQ(block.fallSpeed, 0.0f);
    EXPECT_EQ(block.velocity.y, 0.0f);
}

// Falling onto another block: always stopped flush, but only a landed block counts as ground.
class ObjectStackTest : public ObjectsTest, public testing::WithParamInterface<bool> {};

TEST_P(ObjectStackTest, BlockFallingOntoABlockStopsFlush) {
    const bool lowerLanded = GetParam();
    GAME_OBJECT& lower = PlaceBlock(0, 0, 300);
    lower.landed = lowerLanded;
    // Shifted by 10, so the blocks need not be lined up for the upper one to be stopped.
    GAME_OBJECT& upper = PlaceBlock(1, 10, 0);
    upper.gravity = 1;
    upper.maxFallSpeed = 20;
    bool stopped = false;
    float landedNow = 0;
    for (int pass = 1; pass <= 60 && !stopped; ++pass) {
        ObjectUpdatePass();
        stopped = upper.contacts[0].index == 0;
        // Read in the same pass as the contact, since the question is whether this touch counted
        // as landing.
        landedNow = upper.landedNow;
    }
    ASSERT_TRUE(stopped);
    // Against another block the edges meet exactly, at 214, without the one unit that is kept
    // above a map cell.
    EXPECT_FLOAT_EQ(upper.pos.y, 300 - 43 - 43);
    EXPECT_EQ(upper.contacts[0].side, CONTACT_SIDE_BELOW);
    EXPECT_EQ(upper.contacts[0].stamp, lower.spawnStamp);
    EXPECT_EQ(upper.fallSpeed, 0.0f);
    EXPECT_EQ(landedNow, lowerLanded ? 1.0f : 0.0f);
    EXPECT_EQ(lower.pos.y, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Ground, ObjectStackTest, testing::Bool());

TEST_F(ObjectsTest, KeepInViewPutsAnObjectThatLeftInOneStepBackInside) {
    GAME_OBJECT& cursor = Place(0, 900, 0);
    cursor.size = {60, 60};
    cursor.keepInView = true;
    cursor.friction = 0;
    cursor.velocity = {200, 0};
    ObjectMoveStep(0);
    // The step to 1100 goes far past the edge at 960. The limit applies to the centre, which is
    // put back one unit inside, so half the cursor may still stick out.
    EXPECT_FLOAT_EQ(cursor.pos.x, 959);

    // prevPos is moved along, so the second case starts clean from its own position. It goes to
    // -700 and comes back to -539, one unit inside the upper edge at -540.
    cursor.pos = cursor.prevPos = {0, -500, 0};
    cursor.velocity = {0, -200};
    ObjectMoveStep(0);
    EXPECT_FLOAT_EQ(cursor.pos.y, -539);
}

struct NEIGHBOUR_CASE {
    float dx, dy;
    bool neighbours;
};

class ObjectNeighbourTest : public ObjectsTest, public testing::WithParamInterface<NEIGHBOUR_CASE> {};

// The limit holds for each axis by itself: 107 on both is a neighbour although the straight
// distance is larger, while 108 on one axis is enough to fail. Blocks in adjoining columns and
// rows, 96 apart, are therefore neighbours even diagonally, and those two columns apart are not.
TEST_P(ObjectNeighbourTest, PlainBlocksAreNeighboursUpTo107Apart) {
    const NEIGHBOUR_CASE c = GetParam();
    GAME_OBJECT& self = PlaceBlock(0, 0, 0);
    GAME_OBJECT& other = PlaceBlock(1, c.dx, c.dy);
    ListsEmpty(self);
    ListsEmpty(other);
    // A scan fills only the list of the object it is called for, so both are scanned to show that
    // the relation holds in both directions.
    NeighbourScan(0);
    NeighbourScan(1);
    EXPECT_EQ(self.neighbours[0].index == 1, c.neighbours);
    EXPECT_EQ(other.neighbours[0].index == 0, c.neighbours);
    EXPECT_EQ(self.neighbours[1].index, -1);
}

INSTANTIATE_TEST_SUITE_P(Distances, ObjectNeighbourTest,
                         testing::Values(NEIGHBOUR_CASE{107, 107, true}, NEIGHBOUR_CASE{-107, 107, true},
                                         NEIGHBOUR_CASE{108, 108, false}, NEIGHBOUR_CASE{108, 0, false},
                                         NEIGHBOUR_CASE{0, -108, false}, NEIGHBOUR_CASE{96, 96, true},
                                         NEIGHBOUR_CASE{192, 0, false}));

// The two sides of a scan have different conditions: the scanning object must be solid, while the
// one it finds only has to be live.
TEST_F(ObjectsTest, NeighbourScanSkipsNonSolidAndAbsentObjects) {
    GAME_OBJECT& effect = Place(0, 0, 0);  // not solid: scans nothing
    PlaceBlock(1, 50, 0);
    GAME_OBJECT& hidden = PlaceBlock(2, -50, 0);
    hidden.active = false;
    ListsEmpty(effect);
    NeighbourScan(0);
    EXPECT_EQ(effect.neighbours[0].index, -1);
    GAME_OBJECT& block = game_objects[1];
    ListsEmpty(block);
    NeighbourScan(1);
    EXPECT_EQ(block.neighbours[0].index, 0);  // any live type is listed
    EXPECT_EQ(block.neighbours[1].index, -1);
}

struct ANIMATION_CASE {
    uint32_t ticksPerFrame, frameCount;
    uint32_t frames[13];
};

TEST_F(ObjectsTest, AnimatingLayerStepsThroughItsCells) {
    GAME_OBJECT_VISUAL visual{};
    VisualReset(visual);
    SPRITE_LAYER& layer = visual.layers[0];
    layer.enabled = true;
    layer.animating = true;
    layer.ticksPerFrame = 4;
    layer.frameCount = 3;
    // The cell is tick / 4 modulo 3, taken before the tick moves on. Calls 1 to 4 therefore show
    // cell 0, and call 13 is back at 0 after 3 * 4 = 12 ticks.
    const uint32_t expected[13] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0};
    for (uint32_t want : expected) {
        VisualAnimate(visual);
        EXPECT_EQ(layer.frame, want);
    }
    // A layer without a speed keeps its cell rather than dividing by zero.
    layer.ticksPerFrame = 0;
    // The loop ended on cell 0, so another value is set to tell a kept cell from one put back to
    // 0.
    layer.frame = 2;
    VisualAnimate(visual);
    EXPECT_EQ(layer.frame, 2u);
    EXPECT_EQ(visual.layers[1].tick, 0u);  // disabled layers do not count
}

class ObjectTemplatesTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The looks have to be built before the templates, which carry copies of them.
        ObjectVisualsBuild();
        GameObjectTemplatesBuild();
    }
};

TEST_F(ObjectTemplatesTest, BlocksShareTheRedBlockHitRadius) {
    const GAME_OBJECT& red = game_object_templates[GAME_OBJECT_TYPE_BLOCK_RED];
    EXPECT_EQ(red.hitRadius, 43.0f);
    EXPECT_EQ(red.size.x, 86.0f);
    EXPECT_EQ(red.visual.visualId, OBJECT_LOOK_BLOCK_RED);
    const GAME_OBJECT& wall = game_object_templates[GAME_OBJECT_TYPE_BLOCK_WALL];
    EXPECT_EQ(wall.size.x, 94.0f);
    EXPECT_EQ(wall.size.y, 96.0f);
    // The wall is larger than the colour blocks, but its hit radius is still half of their 86 and
    // not of its own size.
    EXPECT_EQ(wall.hitRadius, 43.0f);
    EXPECT_FALSE(wall.connectable);
    EXPECT_EQ(wall.visual.outlineWidth, 3.0f);
    EXPECT_TRUE(game_object_templates[GAME_OBJECT_TYPE_BLOCK_SUPER].wildcard);
    EXPECT_TRUE(game_object_templates[GAME_OBJECT_TYPE_BLOCK_BOMB].explodesOnLanding);
    for (int type = GAME_OBJECT_TYPE_BLOCK_RED; type <= GAME_OBJECT_TYPE_BLOCK_BOMB; ++type) {
        const GAME_OBJECT& t = game_object_templates[type];
        EXPECT_EQ(t.type, type);
        // The block types and their looks run in the same order, so the distance from the red
        // block is the same in both. Inserting a kind into just one of the lists breaks this.
        EXPECT_EQ(t.visual.visualId, OBJECT_LOOK_BLOCK_RED + (type - GAME_OBJECT_TYPE_BLOCK_RED));
        EXPECT_EQ(t.callbacks.onUpdate, &BlockUpdate);
        EXPECT_EQ(t.callbacks.onHpZero, &BlockBreak);
        EXPECT_TRUE(t.solid && t.collidesWithObjects && t.alwaysUpdate && t.hittable);
    }
}

// Each block kind as the rules give it, written out here apart from the kinds' table: its picture,
// outline, size and rule flags reach the template it spawns from.
TEST_F(ObjectTemplatesTest, EveryBlockKindSpawnsWithItsPictureSizeAndRules) {
    struct {
        int32_t type;
        int32_t texture;
        float outlineWidth;
        FLOAT2 size;
        bool connectable, wildcard, explodes;
    } cases[] = {
        {GAME_OBJECT_TYPE_BLOCK_RED, TEXTURE_ID_BLOCK_RED, 6, {86, 86}, true, false, false},
        {GAME_OBJECT_TYPE_BLOCK_YELLOW, TEXTURE_ID_BLOCK_YELLOW, 6, {86, 86}, true, false, false},
        {GAME_OBJECT_TYPE_BLOCK_GREEN, TEXTURE_ID_BLOCK_GREEN, 6, {86, 86}, true, false, false},
        {GAME_OBJECT_TYPE_BLOCK_BLUE, TEXTURE_ID_BLOCK_BLUE, 6, {86, 86}, true, false, false},
        {GAME_OBJECT_TYPE_BLOCK_PURPLE, TEXTURE_ID_BLOCK_PURPLE, 6, {86, 86}, true, false, false},
        {GAME_OBJECT_TYPE_BLOCK_WALL, TEXTURE_ID_BLOCK_WALL, 3, {94, 96}, false, false, false},
        {GAME_OBJECT_TYPE_BLOCK_SUPER, TEXTURE_ID_BLOCK_SUPER, 6, {86, 86}, true, true, false},
        {GAME_OBJECT_TYPE_BLOCK_BOMB, TEXTURE_ID_BLOCK_BOMB, 6, {86, 86}, false, false, true},
    };
    // Slots that tell the textures apart, then the looks and templates again from them.
    TEXTURE_RECORD saved[TEXTURE_ID_MAX];
    // The texture records are global, so their contents are set aside here and put back at the end
    // for the tests that follow.
    std::memcpy(saved, texture_records, sizeof saved);
    for (int32_t id = 0; id < TEXTURE_ID_MAX; ++id) texture_records[id].slot = 500 + id;
    // The slots are copied while building, so the looks and templates made by SetUp do not yet
    // know the new numbers.
    ObjectVisualsBuild();
    GameObjectTemplatesBuild();
    // A block kind added without a row above stops the build instead of going untested.
    static_assert(sizeof cases / sizeof *cases == BLOCK_KIND_COUNT, "one case per block kind");
    for (const auto& c : cases) {
        const GAME_OBJECT& t = game_object_templates[c.type];
        const GAME_OBJECT_VISUAL& look = object_visuals[BlockLook(c.type)];
        EXPECT_EQ(t.visual.visualId, BlockLook(c.type)) << c.type;
        EXPECT_EQ(look.layers[0].texture.slot, 500 + c.texture) << c.type;
        EXPECT_EQ(t.visual.layers[0].texture.slot, 500 + c.texture) << c.type;
        // The picture is drawn 96 wide for all kinds, independent of the collision size checked
        // below.
        EXPECT_EQ(look.layers[0].size.x, 96.0f) << c.type;
        EXPECT_EQ(t.visual.outlineWidth, c.outlineWidth) << c.type;
        EXPECT_EQ(t.size.x, c.size.x) << c.type;
        EXPECT_EQ(t.size.y, c.size.y) << c.type;
        EXPECT_EQ(t.connectable, c.connectable) << c.type;
        EXPECT_EQ(t.wildcard, c.wildcard) << c.type;
        EXPECT_EQ(t.explodesOnLanding, c.explodes) << c.type;
    }
    // The looks after the blocks' are the effects' pictures, and the last one is the spark.
    EXPECT_EQ(object_visuals[OBJECT_LOOK_FLASH_RING].layers[0].texture.slot, 500 + TEXTURE_ID_FLASH_RING);
    EXPECT_EQ(object_visuals[OBJECT_LOOK_MAX - 1].layers[0].texture.slot, 500 + TEXTURE_ID_SPARK);
    // The checks above use EXPECT and not ASSERT, so this line is reached even when one of them
    // fails.
    std::memcpy(texture_records, saved, sizeof saved);
}

TEST_F(ObjectTemplatesTest, ExplosionIsTheAttackWithMorePowerAndTeamFour) {
    // Copies, so the differences can be evened out below without touching the templates
    // themselves.
    GAME_OBJECT attack = game_object_templates[GAME_OBJECT_TYPE_PLAYER_ATTACK];
    GAME_OBJECT explosion = game_object_templates[GAME_OBJECT_TYPE_BLOCK_EXPL];
    EXPECT_EQ(attack.attackPower, 1);
    EXPECT_EQ(explosion.attackPower, 100);
    EXPECT_FALSE(attack.attackTeams[GAME_OBJECT_TEAM_LANDED_BLOCK]);
    EXPECT_TRUE(explosion.attackTeams[GAME_OBJECT_TEAM_LANDED_BLOCK]);
    EXPECT_TRUE(explosion.attackTeams[GAME_OBJECT_TEAM_FALLING_BLOCK]);
    // Power, the landed-block team and the type are the intended differences. Once these are made
    // equal, the byte comparison fails on any further one, so a field changed for only one of the
    // two objects shows up here.
    explosion.attackPower = attack.attackPower;
    explosion.attackTeams[GAME_OBJECT_TEAM_LANDED_BLOCK] = false;
    explosion.type = attack.type;
    // Both were built field by field over a zeroed record, so they compare byte for byte.
    EXPECT_EQ(std::memcmp(&attack, &explosion, sizeof(GAME_OBJECT)), 0);
}

TEST_F(ObjectTemplatesTest, ManagerAndEffectsDrawNoPictureAndLooksAreWhite) {
    EXPECT_TRUE(game_object_templates[GAME_OBJECT_TYPE_BLOCK_MANAGER].visual.hidden);
    EXPECT_TRUE(game_object_templates[GAME_OBJECT_TYPE_EFFECT].visual.hidden);
    EXPECT_EQ(game_object_templates[GAME_OBJECT_TYPE_EFFECT].lifetime, 60);
    const GAME_OBJECT_VISUAL& dummy = object_visuals[OBJECT_LOOK_DUMMY];
    EXPECT_TRUE(dummy.layers[1].enabled);
    EXPECT_EQ(dummy.layers[1].offset.x, 200.0f);
    EXPECT_FALSE(dummy.layers[2].enabled);
    for (int id = 0; id < OBJECT_LOOK_MAX; ++id) {
        EXPECT_EQ(object_visuals[id].visualId, id);
        EXPECT_EQ(object_visuals[id].tint.a, 1.0f);
        EXPECT_EQ(object_visuals[id].layers[0].columns, 1u);
    }
    const GAME_OBJECT_CALLBACKS empty{};
    // The template at index 0 must carry no behaviour at all, which comparing with an empty set of
    // callbacks checks in one go.
    EXPECT_EQ(std::memcmp(&game_object_templates[0].callbacks, &empty, sizeof(empty)), 0);
}

}  // namespace
