// The frame driver's own rules: easing curves, the fade, the object update gate, the sound queue.
#include <gtest/gtest.h>

#include "app/app.h"
#include "scenes/scenes.h"

namespace {

struct EASING_CASE {
    const char* name;
    EASING_FUNC curve;
    float t;
    float expected;
};

// Values at float precision; the sine curves use pi as 3.14159, so EaseInSine(1) is not quite 1.
const EASING_CASE easing_cases[] = {
    {"EaseInSine", EaseInSine, -0.5f, 0.0f},           {"EaseInSine", EaseInSine, 0.25f, 0.0761203393f},
    {"EaseInSine", EaseInSine, 0.5f, 0.292892754f},    {"EaseInSine", EaseInSine, 1.0f, 0.999998689f},
    {"EaseInSine", EaseInSine, 1.5f, 0.999998689f},    {"EaseInOutSine", EaseInOutSine, 0.25f, 0.146446377f},
    {"EaseInOutSine", EaseInOutSine, 0.5f, 0.499999344f}, {"EaseInOutSine", EaseInOutSine, 0.8f, 0.904507875f},
    {"EaseInOutSine", EaseInOutSine, 2.0f, 1.0f},      {"EaseOutBack", EaseOutBack, -1.0f, 0.0f},
    {"EaseOutBack", EaseOutBack, 0.25f, 0.817409694f}, {"EaseOutBack", EaseOutBack, 0.5f, 1.08769751f},
    {"EaseOutBack", EaseOutBack, 1.0f, 1.0f},          {"EaseOutElastic", EaseOutElastic, -0.1f, 0.0f},
    {"EaseOutElastic", EaseOutElastic, 0.0f, 0.0f},    {"EaseOutElastic", EaseOutElastic, 0.25f, 0.911612093f},
    {"EaseOutElastic", EaseOutElastic, 0.5f, 1.01562524f}, {"EaseOutElastic", EaseOutElastic, 1.0f, 1.0f},
    {"EaseOutElastic", EaseOutElastic, 3.0f, 1.0f},    {"EaseOutBounce", EaseOutBounce, 0.25f, 0.47265625f},
    {"EaseOutBounce", EaseOutBounce, 0.5f, 0.765625f}, {"EaseOutBounce", EaseOutBounce, 0.8f, 0.939999998f},
    {"EaseOutBounce", EaseOutBounce, 0.95f, 0.984531224f}, {"EaseOutBounce", EaseOutBounce, 1.0f, 1.0f},
};

TEST(Easing, CurvesMatchTheirTableAndClamp) {
    for (const EASING_CASE& c : easing_cases) {
        EXPECT_NEAR(c.curve(c.t), c.expected, 2e-7f) << c.name << "(" << c.t << ")";
    }
}

int midpoint_calls;
bool fade_active_at_midpoint;
void CountMidpoint() {
    midpoint_calls += 1;
    fade_active_at_midpoint = ScreenFadeIsActive();
}

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenFadesReset();
        midpoint_calls = 0;
        game_paused = false;
    }
    void TearDown() override { game_paused = false; }
};

TEST_F(FadeTest, BlackAfterTenAdvancesThenClearTenLater) {
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, EaseInOutSine, 0));
    EXPECT_FLOAT_EQ(screen_fades[0].speed, 0.1f);
    for (int i = 0; i < 9; i++) ScreenFadeAdvance();
    EXPECT_EQ(midpoint_calls, 0);
    EXPECT_EQ(screen_fades[0].state, SCREEN_FADE_STATE_OUT);
    ScreenFadeAdvance();
    EXPECT_EQ(midpoint_calls, 1);
    EXPECT_TRUE(fade_active_at_midpoint);
    EXPECT_EQ(screen_fades[0].state, SCREEN_FADE_STATE_IN);
    EXPECT_EQ(screen_fades[0].progress, 1.0f);
    for (int i = 0; i < 9; i++) ScreenFadeAdvance();
    EXPECT_TRUE(ScreenFadeIsActive());
    ScreenFadeAdvance();
    EXPECT_FALSE(ScreenFadeIsActive());
    EXPECT_EQ(screen_fades[0].state, SCREEN_FADE_STATE_IDLE);
    EXPECT_EQ(screen_fades[0].progress, 0.0f);
    EXPECT_EQ(midpoint_calls, 1);
}

TEST_F(FadeTest, RequestWhileRunningIsRefusedAndKeepsTheFirst) {
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, nullptr, 0));
    EXPECT_FALSE(ScreenFadeRequest(SceneEnterGame, EaseInOutSine, 4));
    EXPECT_FALSE(SceneChangeRequest(SCENE_ID_TITLE));
    EXPECT_EQ(screen_fades[0].onMidpoint, CountMidpoint);
    EXPECT_FLOAT_EQ(screen_fades[0].speed, 0.1f);
}

TEST_F(FadeTest, FramesSetTheSpeedAndTheRectangleStays) {
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, nullptr, 4));
    EXPECT_FLOAT_EQ(screen_fades[0].speed, 0.25f);
    EXPECT_EQ(screen_fades[0].width, 1920.0f);
    EXPECT_EQ(screen_fades[0].height, 1080.0f);
    for (int i = 0; i < 4; i++) ScreenFadeAdvance();
    EXPECT_EQ(midpoint_calls, 1);
}

TEST_F(FadeTest, FrozenWhilePaused) {
    game_paused = true;
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, EaseInOutSine, 0));
    for (int i = 0; i < 30; i++) ScreenFadeAdvance();
    EXPECT_EQ(screen_fades[0].progress, 0.0f);
    EXPECT_EQ(midpoint_calls, 0);
    game_paused = false;
    for (int i = 0; i < 10; i++) ScreenFadeAdvance();
    EXPECT_EQ(midpoint_calls, 1);
}

TEST_F(FadeTest, DrawnAlphaIsTheEasedProgress) {
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, EaseInOutSine, 0));
    for (int i = 0; i < 5; i++) ScreenFadeAdvance();
    ScreenFadeDraw();
    EXPECT_FLOAT_EQ(screen_fades[0].color.a, EaseInOutSine(screen_fades[0].progress));
    EXPECT_EQ(screen_fades[0].color.r, 0.0f);
}

TEST_F(FadeTest, SceneChangeRequestAcceptsOnlyTheFourScenes) {
    EXPECT_FALSE(SceneChangeRequest(-1));
    EXPECT_FALSE(SceneChangeRequest(4));
    EXPECT_FALSE(ScreenFadeIsActive());
    EXPECT_TRUE(SceneChangeRequest(SCENE_ID_RESULT));
    EXPECT_EQ(screen_fades[0].onMidpoint, SceneEnterResult);
    EXPECT_EQ(screen_fades[0].easing, EaseInOutSine);
}

class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenFadesReset();
        ObjectUpdateDelaySet(0);
        PendingSceneSet(SCENE_ID_NONE, 0);
        ObjectUpdateCountReset();
    }
};

TEST_F(GateTest, HandOverRunsItsPassesThenRequestsTheResult) {
    PendingSceneSet(SCENE_ID_RESULT, 120);
    for (int i = 0; i < 120; i++) ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 120);
    EXPECT_FALSE(ScreenFadeIsActive());
    ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 120);
    ASSERT_TRUE(ScreenFadeIsActive());
    EXPECT_EQ(screen_fades[0].onMidpoint, SceneEnterResult);
    EXPECT_EQ(object_update_delay, -1);
    EXPECT_EQ(pending_scene, SCENE_ID_NONE);
    // Stopped under the fade until a scene entry lets the objects run again.
    for (int i = 0; i < 5; i++) ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 120);
}

TEST_F(GateTest, ZeroCountHandOverWaitsOutTheFreeze) {
    PendingSceneSet(SCENE_ID_RESULT, 0);
    ObjectUpdateDelaySet(90);
    for (int i = 0; i < 90; i++) ObjectUpdateGate();
    EXPECT_FALSE(ScreenFadeIsActive());
    EXPECT_EQ(object_update_delay, 0);
    ObjectUpdateGate();
    EXPECT_TRUE(ScreenFadeIsActive());
    EXPECT_EQ(object_update_count, 0);
}

TEST_F(GateTest, FreezeSkipsPassesAndStopHoldsThem) {
    ObjectUpdateDelaySet(3);
    for (int i = 0; i < 5; i++) ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 2);
    ObjectUpdateDelaySet(-1);
    for (int i = 0; i < 5; i++) ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 2);
}

TEST_F(GateTest, RequestLostToARunningFadeLeavesObjectsStopped) {
    ASSERT_TRUE(ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0));
    PendingSceneSet(SCENE_ID_RESULT, 0);
    ObjectUpdateGate();
    EXPECT_EQ(screen_fades[0].onMidpoint, SceneEnterTitle);
    EXPECT_EQ(object_update_delay, -1);
    EXPECT_EQ(pending_scene, SCENE_ID_NONE);
}

TEST_F(GateTest, LeavingTheGameCancelsAPendingHandOver) {
    current_scene = SCENE_ID_GAME;
    PendingSceneSet(SCENE_ID_RESULT, 120);
    SceneEnterTitle();
    EXPECT_EQ(current_scene, SCENE_ID_TITLE);
    EXPECT_EQ(pending_scene, SCENE_ID_NONE);
    EXPECT_EQ(pending_scene_updates, 0);
    // Only leaving the game drops a hand-over; leaving the title does not.
    PendingSceneSet(SCENE_ID_RESULT, 5);
    SceneEnterTitle();
    EXPECT_EQ(pending_scene, SCENE_ID_RESULT);
    EXPECT_EQ(pending_scene_updates, 5);
    current_scene = SCENE_ID_NONE;
}

class SoundQueueTest : public ::testing::Test {
protected:
    void SetUp() override { SoundRequestsClear(); }
};

TEST_F(SoundQueueTest, RequestsFillSlotsInOrderAndTheFlushEmptiesThem) {
    SoundRequest(3, 0.5f);
    SoundRequest(3, 1.0f);
    EXPECT_TRUE(sound_requests[0].pending);
    EXPECT_EQ(sound_requests[0].volume, 0.5f);
    // The flush plays slot 0 before slot 1, so the second request of a sound is the one heard.
    EXPECT_TRUE(sound_requests[1].pending);
    EXPECT_EQ(sound_requests[1].volume, 1.0f);
    EXPECT_FALSE(sound_requests[2].pending);
    SoundRequestFlush();
    for (const SOUND_REQUEST& request : sound_requests) EXPECT_FALSE(request.pending);
}

TEST_F(SoundQueueTest, TheSixtyFifthRequestIsDropped) {
    for (int i = 0; i < SOUND_REQUEST_COUNT; i++) SoundRequest(i % 12, 1.0f);
    SoundRequest(7, 0.25f);
    for (int i = 0; i < SOUND_REQUEST_COUNT; i++) {
        EXPECT_TRUE(sound_requests[i].pending);
        EXPECT_EQ(sound_requests[i].soundId, i % 12);
    }
    SoundRequestFlush();
    SoundRequest(7, 0.25f);
    EXPECT_EQ(sound_requests[0].soundId, 7);
}

}  // namespace
