// The camera: shake, flash, close-up and how they place a world sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects/gameObject.h"
#include "render/render.h"
#include "scenes/scenes.h"

namespace {

// Where the camera alone puts a world point: its view handed over, a unit world sprite drawn there.
FLOAT2 Through(float x, float y) {
    // The view is handed over on every call, so a camera changed between two calls is seen by the
    // second one.
    CameraViewApply();
    SPRITE_DRAW_PARAM param = {};
    param.position = FLOAT2{x, y};
    param.size = FLOAT2{1, 1};
    param.parentScale = FLOAT2{1, 1};
    RenderRecordStart();
    SpriteDrawWorld(param, false);
    RenderRecordStop();
    // NAN fails both EXPECT_EQ and EXPECT_NEAR, so a sprite that was not recorded cannot pass for
    // one drawn at 0, 0.
    if (RenderRecordedCount() != 1) return FLOAT2{NAN, NAN};
    const SPRITE_MATRIX& m = RenderRecorded(0)->world;
    return FLOAT2{m.m[3][0], m.m[3][1]};
}

// An easing whose result differs from its input: at the full value 1 it gives 0.5, so a blend
// using the raw value would miss the expected place.
float Half(float t) { return t * 0.5f; }

class Camera : public ::testing::Test {
protected:
    void SetUp() override { CameraReset(); }
    // The camera and game_objects outlive a test; clearing slot 5 keeps its object from staying
    // live for the next one.
    void TearDown() override {
        CameraReset();
        memset(static_cast<void*>(&game_objects[5]), 0, sizeof game_objects[5]);
    }
};

}  // namespace

TEST_F(Camera, ResetGivesTheTableValues) {
    camera.zoom = 3;
    camera.focusObject = 7;
    CameraReset();
    EXPECT_EQ(camera.zoom, 1);
    EXPECT_EQ(camera.scaleX, 1);
    EXPECT_EQ(camera.shakeDuration, 1);
    EXPECT_EQ(camera.shakeMagnitude, 1);
    EXPECT_EQ(camera.focusObject, -1);
    EXPECT_EQ(camera.focusEasing, nullptr);
}

TEST_F(Camera, ShakeFadesLinearlyAndStopsWhenTheCounterRunsOut) {
    CameraShake(16, 35);
    // n mirrors the shake counter because each place is read before CameraUpdate lowers it. The
    // amplitude is 16 at n = 35, 3.2 at n = 7 and 0 at n = 0; the last update starts from a
    // counter of 0 and must leave it there.
    for (int32_t n = 35; n >= 0; n--) {
        SCOPED_TRACE(n);
        const FLOAT2 p = Through(0, 0);
        const double f = n / 35.0 * 16.0;
        EXPECT_NEAR(p.x, sin(static_cast<double>(7.6f) * n) * f, 1e-4);
        EXPECT_NEAR(p.y, cos(static_cast<double>(5.6f) * n) * f, 1e-4);
        CameraUpdate();
    }
    EXPECT_EQ(camera.shakeCounter, 0);
    const FLOAT2 still = Through(0, 0);
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.y, 0.0f);
}

TEST_F(Camera, ZeroShakeDurationCountsAsOne) {
    camera.shakeCounter = 2;
    // The fade divides the counter by the duration; with 0 taken as 1 the amplitude is 2 / 1 * 1 =
    // 2.
    camera.shakeDuration = 0;
    camera.shakeMagnitude = 1;
    const FLOAT2 p = Through(0, 0);
    EXPECT_NEAR(p.x, sin(static_cast<double>(7.6f) * 2) * 2.0, 1e-5);
}

TEST_F(Camera, ZoomAndRotationActAboutTheScreenCentre) {
    // The offset comes off before the zoom: (110 - 100) * 2 = 20, where zooming first would give
    // 120.
    camera.x = 100;
    camera.zoom = 2;
    camera.rotation = 90;
    // The point 10 right of the camera: scaled to 20, then turned back 90 degrees (anticlockwise): up.
    const FLOAT2 p = Through(110, 0);
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -20, 1e-4);
}

TEST_F(Camera, FlashFadesOverFortyFramesAndRestartsAtFullAlpha) {
    ScreenFlash(COLOR4{10, 0, 0, 0.5f});
    RenderRecordStart();
    FlashOverlayDraw();
    for (int i = 0; i < 20; i++) CameraUpdate();
    FlashOverlayDraw();
    // The first flash is only half faded here; the new one must start at its own 0.4.
    ScreenFlash(COLOR4{0, 0, 10, 0.4f});
    FlashOverlayDraw();
    // After 40 updates nothing is left to draw, so the fourth call adds no record and the count
    // stays 3.
    for (int i = 0; i < 40; i++) CameraUpdate();
    FlashOverlayDraw();
    RenderRecordStop();
    ASSERT_EQ(RenderRecordedCount(), 3);
    EXPECT_FLOAT_EQ(RenderRecorded(0)->color.a, 0.5f);
    EXPECT_FLOAT_EQ(RenderRecorded(0)->color.r, 10);
    // Half of the 40 frames have passed: 0.5 * (1 - 20 / 40) = 0.25.
    EXPECT_FLOAT_EQ(RenderRecorded(1)->color.a, 0.25f);
    EXPECT_FLOAT_EQ(RenderRecorded(2)->color.a, 0.4f);
    EXPECT_FLOAT_EQ(RenderRecorded(2)->color.b, 10);
    // Screen space, slightly larger than the screen.
    const SPRITE_MATRIX& w = RenderRecorded(0)->world;
    EXPECT_FLOAT_EQ(w.m[0][0], 1922);
    EXPECT_FLOAT_EQ(w.m[1][1], 1082);
    EXPECT_FLOAT_EQ(w.m[3][0], -1);
}

TEST_F(Camera, CloseUpStepsByTheDefaultSpeedAndStopsInOneUpdateAtSpeedOne) {
    // A speed of 0 selects the default step of 0.1 per update.
    CameraFocusStart(-1, 0, nullptr, 0, 2, nullptr);
    CameraUpdate();
    EXPECT_NEAR(camera.focusValue, 0.1f, 1e-6);
    CameraUpdate();
    EXPECT_NEAR(camera.focusValue, 0.2f, 1e-6);
    // The step of 1 is larger than the 0.2 left, so the value must be held at 0 and not reach
    // -0.8.
    CameraFocusStop(1.0f);
    CameraUpdate();
    EXPECT_EQ(camera.focusValue, 0.0f);
}

TEST_F(Camera, CloseUpFollowsItsObjectFromTheSecondFrameAndKeepsItsLastPlace) {
    GAME_OBJECT& object = game_objects[5];
    memset(static_cast<void*>(&object), 0, sizeof object);
    object.active = true;
    object.alwaysUpdate = true;
    // The stamp has to equal the serial given to CameraFocusStart, as slot and stamp together
    // identify the object.
    object.spawnStamp = 42;
    object.pos = FLOAT3{200, 100, 0};
    ASSERT_TRUE(GameObjectIsLive(5));

    CameraFocusStart(5, 42, GameObjectLocate, 0.5f, 2.0f, Half);
    EXPECT_EQ(camera.focusSerial, 42);
    CameraUpdate();  // value was 0: the target is not refreshed yet
    EXPECT_EQ(camera.focusX, 0.0f);
    EXPECT_FLOAT_EQ(camera.focusValue, 0.5f);
    CameraUpdate();
    EXPECT_EQ(camera.focusX, 200.0f);
    EXPECT_EQ(camera.focusY, 100.0f);
    // The eased factor (0.5) blends the position and the scale half way.
    const FLOAT2 centre = Through(100, 50);
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    const FLOAT2 right = Through(110, 50);
    // Half way between scale 1 and 2 is 1.5, so 10 units right of the centre land at 15.
    EXPECT_NEAR(right.x, 15, 1e-3);

    // A later object in the same record is not followed.
    object.spawnStamp = 43;
    object.pos = FLOAT3{-500, -500, 0};
    CameraUpdate();
    // The stamp is now 43 against a stored serial of 42, so the last place stays.
    EXPECT_EQ(camera.focusX, 200.0f);
}
