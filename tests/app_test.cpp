// The frame driver's own rules: easing curves, the fade, the object update gate, the sound queue,
// and the replay lines that repeat a session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "editor/editor.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

// Checks the frame driver through its global state: a test sets the globals or makes a request,
// steps the driver by hand one call at a time, then reads the globals back. Because fades, the
// gate's counters, the pending scene and the sound queue outlive a test, the fixtures reset them
// first. The replay tests turn events into text lines and lines into events, and compare both
// sides field by field. Editor lines depend on a command table that has to be installed
// beforehand, so that fixture installs it and removes it again.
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

// These live at file scope because the fade takes a plain function pointer, which has no way to
// carry a test object along.
int midpoint_calls;
bool fade_active_at_midpoint;
void CountMidpoint() {
    midpoint_calls += 1;
    // Sampled inside the callback, since what the fade reports after ScreenFadeAdvance returns
    // would not show what the midpoint itself saw.
    fade_active_at_midpoint = ScreenFadeIsActive();
}

class FadeTest : public ::testing::Test {
protected:
    // The fade slot must be idle before a test begins, because a request made while a fade runs is
    // refused and the first ASSERT would fail.
    void SetUp() override {
        ScreenFadesReset();
        midpoint_calls = 0;
        game_paused = false;
    }
    // FrozenWhilePaused can leave early through its ASSERT with the pause still on. TearDown runs
    // even then, so the next test does not start with frozen fades.
    void TearDown() override { game_paused = false; }
};

// With 0 frames the fade takes its default speed of 0.1 per advance, so it needs ten advances to
// black and ten back. Stopping at nine each time pins the change to the exact call.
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
    // Ten float additions of 0.1 do not land exactly on 1, so this exact comparison holds only
    // when progress is set to its end value at black. The comparison with 0 at the end works the
    // same way.
    EXPECT_EQ(screen_fades[0].progress, 1.0f);
    for (int i = 0; i < 9; i++) ScreenFadeAdvance();
    EXPECT_TRUE(ScreenFadeIsActive());
    ScreenFadeAdvance();
    EXPECT_FALSE(ScreenFadeIsActive());
    EXPECT_EQ(screen_fades[0].state, SCREEN_FADE_STATE_IDLE);
    EXPECT_EQ(screen_fades[0].progress, 0.0f);
    // Still 1 after the way back: the midpoint belongs to the moment of black and must not run
    // again when the fade ends.
    EXPECT_EQ(midpoint_calls, 1);
}

// A refused request must leave no trace. Had the second one leaked in, the midpoint would be
// SceneEnterGame and the speed 1/4 = 0.25 instead of 0.1. Scene changes go through the same fade,
// so they are refused as well.
TEST_F(FadeTest, RequestWhileRunningIsRefusedAndKeepsTheFirst) {
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, nullptr, 0));
    EXPECT_FALSE(ScreenFadeRequest(SceneEnterGame, EaseInOutSine, 4));
    EXPECT_FALSE(SceneChangeRequest(SCENE_ID_TITLE));
    EXPECT_EQ(screen_fades[0].onMidpoint, CountMidpoint);
    EXPECT_FLOAT_EQ(screen_fades[0].speed, 0.1f);
}

// A frame count becomes the speed as 1 / frames: 4 gives 0.25, and four advances reach black.
// Passing no easing is allowed.
TEST_F(FadeTest, FramesSetTheSpeedAndTheRectangleStays) {
    ASSERT_TRUE(ScreenFadeRequest(CountMidpoint, nullptr, 4));
    EXPECT_FLOAT_EQ(screen_fades[0].speed, 0.25f);
    // The request has no size argument, so the rectangle has to keep the full 1920 by 1080 through
    // ScreenFadesReset and the request.
    EXPECT_EQ(screen_fades[0].width, 1920.0f);
    EXPECT_EQ(screen_fades[0].height, 1080.0f);
    for (int i = 0; i < 4; i++) ScreenFadeAdvance();
    EXPECT_EQ(midpoint_calls, 1);
}

// A pause stops the advance but not the request, which is still accepted. Thirty advances would be
// enough for a whole fade of twenty, so zero progress shows that none of them counted. After the
// pause the midpoint comes at the usual tenth advance.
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
    // Five advances leave the fade about half way out. The expected alpha is computed from the
    // progress actually reached, so rounding in the five steps cannot disturb the comparison.
    for (int i = 0; i < 5; i++) ScreenFadeAdvance();
    ScreenFadeDraw();
    EXPECT_FLOAT_EQ(screen_fades[0].color.a, EaseInOutSine(screen_fades[0].progress));
    EXPECT_EQ(screen_fades[0].color.r, 0.0f);
}

TEST_F(FadeTest, SceneChangeRequestAcceptsOnlyTheFourScenes) {
    EXPECT_FALSE(SceneChangeRequest(-1));
    EXPECT_FALSE(SceneChangeRequest(4));
    // The two refused ids must not have started a fade, or the valid request that follows would be
    // turned down for the wrong reason.
    EXPECT_FALSE(ScreenFadeIsActive());
    EXPECT_TRUE(SceneChangeRequest(SCENE_ID_RESULT));
    EXPECT_EQ(screen_fades[0].onMidpoint, SceneEnterResult);
    EXPECT_EQ(screen_fades[0].easing, EaseInOutSine);
}

// The gate is steered by object_update_delay: a positive value skips that many passes, 0 lets
// objects run, and -1 holds them until something sets it again. A pending scene adds a count of
// passes still to run before its change is requested.
class GateTest : public ::testing::Test {
protected:
    // Starts from an idle fade, running objects, no hand-over and a zero count, so that the counts
    // in the tests are absolute numbers.
    void SetUp() override {
        ScreenFadesReset();
        ObjectUpdateDelaySet(0);
        PendingSceneSet(SCENE_ID_NONE, 0);
        ObjectUpdateCountReset();
    }
};

// The 120 passes all run before anything fades. Call 121 runs no pass: it requests the result
// scene, clears the hand-over and sets the delay to -1, so the count stays at 120.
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

// A freeze takes precedence over a hand-over, even one with no passes left. The first 90 calls
// only count the delay down to 0, and call 91 makes the request without running an object pass.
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

// Of five calls with a delay of 3, three are skipped and two run, giving 2. A delay of -1 is not
// counted down, so five more calls add nothing.
TEST_F(GateTest, FreezeSkipsPassesAndStopHoldsThem) {
    ObjectUpdateDelaySet(3);
    for (int i = 0; i < 5; i++) ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 2);
    ObjectUpdateDelaySet(-1);
    for (int i = 0; i < 5; i++) ObjectUpdateGate();
    EXPECT_EQ(object_update_count, 2);
}

// The hand-over is used up even when its fade request is refused: it is not tried again later, and
// the objects stop all the same. The fade already running keeps its own midpoint, here the title's
// entry.
TEST_F(GateTest, RequestLostToARunningFadeLeavesObjectsStopped) {
    ASSERT_TRUE(ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0));
    PendingSceneSet(SCENE_ID_RESULT, 0);
    ObjectUpdateGate();
    EXPECT_EQ(screen_fades[0].onMidpoint, SceneEnterTitle);
    EXPECT_EQ(object_update_delay, -1);
    EXPECT_EQ(pending_scene, SCENE_ID_NONE);
}

TEST_F(GateTest, LeavingTheGameCancelsAPendingHandOver) {
    // Set by hand so that SceneEnterTitle sees the game as the scene being left, without entering
    // the game first.
    current_scene = SCENE_ID_GAME;
    PendingSceneSet(SCENE_ID_RESULT, 120);
    SceneEnterTitle();
    EXPECT_EQ(current_scene, SCENE_ID_TITLE);
    EXPECT_EQ(pending_scene, SCENE_ID_NONE);
    EXPECT_EQ(pending_scene_updates, 0);
    // Only leaving the game drops a hand-over; leaving the title does not.
    PendingSceneSet(SCENE_ID_RESULT, 5);
    // The first call made the title the current scene, so this one leaves the title, and the
    // hand-over with its 5 passes must survive.
    SceneEnterTitle();
    EXPECT_EQ(pending_scene, SCENE_ID_RESULT);
    EXPECT_EQ(pending_scene_updates, 5);
    // Puts the shared scene id back to none so that later tests do not begin in the title.
    current_scene = SCENE_ID_NONE;
}

class SoundQueueTest : public ::testing::Test {
protected:
    void SetUp() override { SoundRequestsClear(); }
};

// Requests are not merged by sound id: two requests for sound 3 take slots 0 and 1, each with its
// own volume, and slot 2 stays free.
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

// Ids cycle through the sound table, so the content of each slot is known in advance. With twelve
// sounds the last slot, 63, holds 63 % 12 = 3. The extra request must neither overwrite a slot nor
// write past the end.
TEST_F(SoundQueueTest, TheSixtyFifthRequestIsDropped) {
    for (int i = 0; i < SOUND_REQUEST_COUNT; i++) SoundRequest(i % SOUND_ID_MAX, 1.0f);
    SoundRequest(7, 0.25f);
    for (int i = 0; i < SOUND_REQUEST_COUNT; i++) {
        EXPECT_TRUE(sound_requests[i].pending);
        EXPECT_EQ(sound_requests[i].soundId, i % SOUND_ID_MAX);
    }
    SoundRequestFlush();
    SoundRequest(7, 0.25f);
    // Slot 0 held sound 0 before the flush, so finding 7 here shows that the flush freed the queue
    // and filling starts again at the front.
    EXPECT_EQ(sound_requests[0].soundId, 7);
}


// Lines beyond input that a recording writes so a replay repeats the session: box answers, seeds,
// the editor's control-window commands and the volume and mute the run started with.
struct REPLAY_LINE_CASE {
    // The leading number is the frame the event belongs to, followed by the word for its kind and
    // that kind's arguments.
    const char* line;
    PLATFORM_EVENT_KIND kind;  // when good
    // Holds the answer for a message box line and the command for an editor line; other kinds
    // leave it 0.
    int32_t button;
    // Holds the number given to map, block and object, 0 or 1 for mode and viewsize, and the
    // volume of a settings line.
    int32_t x;
    uint32_t value;
    const char* text;  // nullptr: the line is bad, or carries no text
    bool good;
    // Only settings lines use it here, for mute, so the other rows can leave it out.
    bool down = false;
};

// Bad rows sit beside the good ones they nearly match: seed 4294967295 is the largest 32-bit value
// and 4294967296 is one too many. In names, a percent sign and two hex digits of either case stand
// for one byte, so A%20B%23c%25 reads as "A B#c%". A space would split the name into two words, #
// starts a comment, and %00 is refused because a zero byte would end the C string early.
const REPLAY_LINE_CASE replay_line_cases[] = {
    {"15 msgbox ok", PLATFORM_EVENT_MSGBOX, PLATFORM_MSGBOX_ANSWER_OK, 0, 0, nullptr, true},
    {"15 msgbox cancel", PLATFORM_EVENT_MSGBOX, PLATFORM_MSGBOX_ANSWER_CANCEL, 0, 0, nullptr, true},
    {"0 msgbox retry # window", PLATFORM_EVENT_MSGBOX, PLATFORM_MSGBOX_ANSWER_RETRY, 0, 0, nullptr, true},
    {"15 msgbox yes", PLATFORM_EVENT_MSGBOX, 0, 0, 0, nullptr, false},
    {"15 msgbox", PLATFORM_EVENT_MSGBOX, 0, 0, 0, nullptr, false},
    {"15 msgbox ok ok", PLATFORM_EVENT_MSGBOX, 0, 0, 0, nullptr, false},
    {"40 seed 4294967295", PLATFORM_EVENT_SEED, 0, 0, 4294967295u, nullptr, true},
    {"40 seed 0", PLATFORM_EVENT_SEED, 0, 0, 0, nullptr, true},
    {"40 seed -1", PLATFORM_EVENT_SEED, 0, 0, 0, nullptr, false},
    {"40 seed 4294967296", PLATFORM_EVENT_SEED, 0, 0, 0, nullptr, false},
    {"40 seed 12x", PLATFORM_EVENT_SEED, 0, 0, 0, nullptr, false},
    {"3 editor add SECOND_WELL", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_ADD, 0, 0, "SECOND_WELL", true},
    {"3 editor add A%20B%23c%25%e5%90%8D", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_ADD, 0, 0, "A B#c%\xe5\x90\x8d", true},
    {"3 editor add", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"3 editor add AB%2", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"3 editor add AB%G0", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"3 editor add A%00B", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"3 editor add A B", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"4 editor map 1", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_MAP, 1, 0, nullptr, true},
    {"4 editor block 10", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_BLOCK, 10, 0, nullptr, true},
    {"4 editor object 0", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_OBJECT, 0, 0, nullptr, true},
    {"4 editor map -1", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"4 editor block", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"4 editor mode object", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_MODE, 1, 0, nullptr, true},
    {"4 editor mode block", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_MODE, 0, 0, nullptr, true},
    {"4 editor mode sideways", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"4 editor viewsize on", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_VIEW_SIZE, 1, 0, nullptr, true},
    {"4 editor viewsize off", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_VIEW_SIZE, 0, 0, nullptr, true},
    {"4 editor close", PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_CLOSE, 0, 0, nullptr, true},
    {"4 editor close now", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"4 editor jump", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"4 editor", PLATFORM_EVENT_EDITOR, 0, 0, 0, nullptr, false},
    {"0 settings volume 90 mute 0", PLATFORM_EVENT_SETTINGS, 0, 90, 0, nullptr, true, false},
    {"0 settings volume 0 mute 1", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, true, true},
    {"0 settings volume 101 mute 0", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, false},
    {"0 settings volume 90 mute 2", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, false},
    {"0 settings volume 90", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, false},
    {"0 settings mute 0 volume 90", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, false},
    {"0 settings volume 90 mute 0 fullscreen 1", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, false},
    // What the run starts with: after the first frame it is too late.
    {"5 settings volume 90 mute 0", PLATFORM_EVENT_SETTINGS, 0, 0, 0, nullptr, false},
};

// Replay lines with the editor's commands known, as the game's run has them.
class ReplayLines : public ::testing::Test {
protected:
    // Without the table the reader refuses editor lines, so the good editor rows would fail. The
    // setting is global, hence the reset in TearDown.
    void SetUp() override { PlatformReplayCommandsSet(&editor_command_table); }
    void TearDown() override { PlatformReplayCommandsSet(nullptr); }
};

TEST_F(ReplayLines, AnswersSeedsEditorCommandsAndSettingsAreRead) {
    for (const REPLAY_LINE_CASE& c : replay_line_cases) {
        uint32_t frame = 0;
        PLATFORM_EVENT event = {};
        const char* reason = nullptr;
        // The reader returns 1 for an event, 0 for a line that holds none and -1 for a bad line,
        // in which case it also gives a reason.
        int result = PlatformReplayLineRead(c.line, &frame, &event, &reason);
        // For a bad line only the refusal and its reason are checked; the row's other expected
        // fields are placeholders.
        if (!c.good) {
            EXPECT_EQ(result, -1) << c.line;
            EXPECT_NE(reason, nullptr) << c.line;
            continue;
        }
        ASSERT_EQ(result, 1) << c.line << ": " << (reason ? reason : "");
        EXPECT_EQ(event.kind, c.kind) << c.line;
        EXPECT_EQ(event.button, c.button) << c.line;
        EXPECT_EQ(event.x, c.x) << c.line;
        EXPECT_EQ(event.value, c.value) << c.line;
        EXPECT_EQ(event.down, c.down) << c.line;
        if (c.text) {
            ASSERT_NE(event.text, nullptr) << c.line;
            EXPECT_STREQ(event.text, c.text) << c.line;
        }
    }
}

// What --record writes reads back as the same events, map names of any bytes included.
TEST_F(ReplayLines, RecordedLinesReadBackAsTheSameEvents) {
    // Must be a writable array, because mkstemp replaces the six X characters in place with the
    // name it chose.
    char path[] = "/tmp/velmora-record-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed: the recorder opens the file itself by path.
    close(fd);
    PlatformCallbacksSet(app_platform_callbacks);
    ASSERT_TRUE(PlatformRecordOpen(path));

    // Events carry a bare pointer to their text, so this string has to outlive the vector and stay
    // unmodified. Its 300 characters exceed PLATFORM_RECORD_TEXT_MAX, which brings the cut into
    // play.
    const std::string longName(300, 'L');
    std::vector<PLATFORM_EVENT> events;
    auto add = [&](PLATFORM_EVENT_KIND kind, int32_t button, int32_t x = 0, uint32_t value = 0,
                   const char* text = nullptr) {
        PLATFORM_EVENT event = {};
        event.kind = kind;
        event.button = button;
        event.x = x;
        event.value = value;
        event.text = text;
        events.push_back(event);
    };
    add(PLATFORM_EVENT_MSGBOX, PLATFORM_MSGBOX_ANSWER_CANCEL);
    // Above 2147483647, so a seed that passed through a signed 32-bit number would come back
    // changed.
    add(PLATFORM_EVENT_SEED, 0, 0, 3000000000u);
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_ADD, 0, 0, "WELL_2");
    // Mixes a space, #, %, a quote, bytes above ASCII and a tab: characters that would break or
    // alter the line if written raw.
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_ADD, 0, 0, "a b#c%d\"\xe3\x81\x82\t");
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_ADD, 0, 0, longName.c_str());
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_MAP, 3);
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_BLOCK, 11);
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_OBJECT, 14);
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_MODE, 1);
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_VIEW_SIZE, 1);
    add(PLATFORM_EVENT_EDITOR, EDITOR_COMMAND_CLOSE);
    add(PLATFORM_EVENT_SETTINGS, 0, 70);
    // The helper has no parameter for down, so mute is set afterwards on the event just added.
    events.back().down = true;
    // PlatformEventRecord is given no frame, so the number written comes from this counter, which
    // is put back once the events are recorded.
    const uint32_t frameWas = frame_counter;
    // Settings are read only as frame 0's.
    frame_counter = 0;
    for (const PLATFORM_EVENT& event : events) PlatformEventRecord(event);
    frame_counter = frameWas;
    // Closed before reading, so that everything recorded is in the file when the stream below
    // opens it.
    PlatformRecordClose();

    std::ifstream in(path);
    std::string line;
    size_t next = 0;
    while (std::getline(in, line)) {
        uint32_t frame = 0;
        PLATFORM_EVENT read = {};
        const char* reason = nullptr;
        int result = PlatformReplayLineRead(line.c_str(), &frame, &read, &reason);
        ASSERT_NE(result, -1) << line << ": " << reason;
        // A line without an event, such as a comment, is fine in a recording and does not use up
        // an expected event.
        if (result == 0) continue;
        // Guards the index below: one recorded line too many stops the test instead of reading
        // past the vector.
        ASSERT_LT(next, events.size()) << line;
        const PLATFORM_EVENT& written = events[next++];
        EXPECT_EQ(read.kind, written.kind) << line;
        EXPECT_EQ(read.button, written.button) << line;
        EXPECT_EQ(read.x, written.x) << line;
        EXPECT_EQ(read.value, written.value) << line;
        EXPECT_EQ(read.down, written.down) << line;
        // Compares pointers, not text, to pick out the one event whose name is expected to come
        // back shortened.
        if (written.text == longName.c_str()) {
            // Cut, but still longer than a name may be, so it is refused the same way.
            ASSERT_NE(read.text, nullptr);
            EXPECT_EQ(std::string(read.text), longName.substr(0, PLATFORM_RECORD_TEXT_MAX));
        } else if (written.text) {
            ASSERT_NE(read.text, nullptr) << line;
            EXPECT_STREQ(read.text, written.text) << line;
        }
    }
    // Catches events that were never written. Without it an empty recording would pass, since the
    // loop would have nothing to compare.
    EXPECT_EQ(next, events.size());
    // Windows keeps an open file from being removed.
    in.close();
    std::remove(path);
}

// Every kind of event the recorder writes is read back whole by the replay, field by field.
TEST_F(ReplayLines, EveryKindOfEventWritesAndReadsBack) {
    // Starts from all zeros, so fields a kind does not use are 0 on both sides and the comparison
    // can cover every field for every kind.
    auto make = [](PLATFORM_EVENT_KIND kind) {
        PLATFORM_EVENT event = {};
        event.kind = kind;
        return event;
    };
    std::vector<PLATFORM_EVENT> events;
    PLATFORM_EVENT e = make(PLATFORM_EVENT_KEY);
    e.key = VK_LSHIFT;
    e.down = true;
    events.push_back(e);
    // The vector holds copies, so the same event can be changed and pushed again; here it is still
    // a key event, now released.
    e.key = 'A';
    e.down = false;
    events.push_back(e);
    e = make(PLATFORM_EVENT_MOUSE_MOVE);
    // The two ends of the signed 16-bit range, to show that the sign and the full width survive
    // the text form.
    e.x = -32768;
    e.y = 32767;
    events.push_back(e);
    for (int32_t button = 0; button < 3; button++) {
        e = make(PLATFORM_EVENT_MOUSE_BUTTON);
        e.button = button;
        // Buttons 0 and 2 are pressed and button 1 is released, so both states are covered along
        // with the three buttons.
        e.down = button != 1;
        events.push_back(e);
    }
    e = make(PLATFORM_EVENT_MOUSE_WHEEL);
    e.delta = -240;
    events.push_back(e);
    events.push_back(make(PLATFORM_EVENT_PAD_CONNECT));
    events.push_back(make(PLATFORM_EVENT_PAD_DISCONNECT));
    e = make(PLATFORM_EVENT_PAD_BUTTON);
    e.button = PAD_BUTTON_START;
    e.down = true;
    events.push_back(e);
    e = make(PLATFORM_EVENT_PAD_STICK);
    e.x = 12000;
    e.y = -32768;
    events.push_back(e);
    e = make(PLATFORM_EVENT_FOCUS);
    e.down = true;
    events.push_back(e);
    e.down = false;
    events.push_back(e);
    events.push_back(make(PLATFORM_EVENT_CLOSE));
    e = make(PLATFORM_EVENT_MSGBOX);
    e.button = PLATFORM_MSGBOX_ANSWER_RETRY;
    events.push_back(e);
    e = make(PLATFORM_EVENT_SEED);
    e.value = UINT32_MAX;
    events.push_back(e);
    e = make(PLATFORM_EVENT_EDITOR);
    e.button = EDITOR_COMMAND_ADD;
    e.text = "x y%";
    events.push_back(e);
    // The mode command carries no text. Left in place, the old name would make the check that both
    // sides have text, or neither does, fail.
    e.text = nullptr;
    e.button = EDITOR_COMMAND_MODE;
    e.x = 1;
    events.push_back(e);
    e = make(PLATFORM_EVENT_SETTINGS);
    e.x = 100;
    e.down = true;
    events.push_back(e);

    // Marks the kinds that were tried. A kind added to the enum without an event in this list
    // fails the loop after the round trips, which keeps the list complete.
    bool kindSeen[PLATFORM_EVENT_KIND_COUNT] = {};
    for (const PLATFORM_EVENT& written : events) {
        char line[PLATFORM_REPLAY_LINE_MAX];
        // Written for frame 0 because a settings line is refused on a later frame.
        ASSERT_TRUE(PlatformReplayLineWrite(0, written, line, sizeof line)) << "kind " << written.kind;
        kindSeen[written.kind] = true;
        // Starts at 1 so that finding 0 afterwards shows the reader stored the frame, not that the
        // variable was left alone.
        uint32_t frame = 1;
        PLATFORM_EVENT read = {};
        const char* reason = nullptr;
        ASSERT_EQ(PlatformReplayLineRead(line, &frame, &read, &reason), 1) << line << (reason ? reason : "");
        EXPECT_EQ(frame, 0u) << line;
        EXPECT_EQ(read.kind, written.kind) << line;
        EXPECT_EQ(read.key, written.key) << line;
        EXPECT_EQ(read.button, written.button) << line;
        EXPECT_EQ(read.down, written.down) << line;
        EXPECT_EQ(read.x, written.x) << line;
        EXPECT_EQ(read.y, written.y) << line;
        EXPECT_EQ(read.delta, written.delta) << line;
        EXPECT_EQ(read.value, written.value) << line;
        EXPECT_EQ(read.text != nullptr, written.text != nullptr) << line;
        if (read.text && written.text) {
            EXPECT_STREQ(read.text, written.text) << line;
        }
    }
    for (int kind = 0; kind < PLATFORM_EVENT_KIND_COUNT; kind++) EXPECT_TRUE(kindSeen[kind]) << "kind " << kind;

    // Events that have no line leave nothing behind that could be read as one.
    std::vector<PLATFORM_EVENT> lineless;
    // Four events that cannot be expressed as a line: key 0, mouse button 3 when the buttons are 0
    // to 2, an added map with an empty name, and a command number one past the last.
    e = make(PLATFORM_EVENT_KEY);
    e.key = 0;
    lineless.push_back(e);
    e = make(PLATFORM_EVENT_MOUSE_BUTTON);
    e.button = 3;
    lineless.push_back(e);
    e = make(PLATFORM_EVENT_EDITOR);
    e.button = EDITOR_COMMAND_ADD;
    e.text = "";
    lineless.push_back(e);
    e.button = EDITOR_COMMAND_COUNT;
    lineless.push_back(e);
    for (const PLATFORM_EVENT& event : lineless) {
        // Filled beforehand so that an empty string afterwards can only come from the writer
        // clearing the buffer when it refuses.
        char line[PLATFORM_REPLAY_LINE_MAX] = "x";
        EXPECT_FALSE(PlatformReplayLineWrite(5, event, line, sizeof line)) << "kind " << event.kind;
        EXPECT_STREQ(line, "") << "kind " << event.kind;
    }
}

// Each of the editor's commands goes out and comes back with its own field, by the editor's table.
TEST_F(ReplayLines, EveryEditorCommandWritesAndReadsBackWithItsField) {
    struct COMMAND_CASE {
        EDITOR_COMMAND command;
        int32_t x;
        const char* text;
        const char* line;
    };
    // The expected text is spelled out, so a writer and reader that agreed on a wrong format would
    // still fail. "WELL 2" becomes WELL%202, which is %20 for the space followed by the digit 2.
    // Mode and viewsize appear twice, once for each of their words.
    const COMMAND_CASE cases[] = {
        {EDITOR_COMMAND_ADD, 0, "WELL 2", "7 editor add WELL%202\n"},
        {EDITOR_COMMAND_MAP, 2, nullptr, "7 editor map 2\n"},
        {EDITOR_COMMAND_BLOCK, 12, nullptr, "7 editor block 12\n"},
        {EDITOR_COMMAND_OBJECT, 0, nullptr, "7 editor object 0\n"},
        {EDITOR_COMMAND_MODE, 0, nullptr, "7 editor mode block\n"},
        {EDITOR_COMMAND_MODE, 1, nullptr, "7 editor mode object\n"},
        {EDITOR_COMMAND_VIEW_SIZE, 0, nullptr, "7 editor viewsize off\n"},
        {EDITOR_COMMAND_VIEW_SIZE, 1, nullptr, "7 editor viewsize on\n"},
        {EDITOR_COMMAND_CLOSE, 0, nullptr, "7 editor close\n"},
    };
    bool commandSeen[EDITOR_COMMAND_COUNT] = {};
    for (const COMMAND_CASE& c : cases) {
        PLATFORM_EVENT written = {};
        written.kind = PLATFORM_EVENT_EDITOR;
        written.button = c.command;
        written.x = c.x;
        written.text = c.text;
        char line[PLATFORM_REPLAY_LINE_MAX];
        ASSERT_TRUE(PlatformReplayLineWrite(7, written, line, sizeof line)) << c.line;
        EXPECT_STREQ(line, c.line);
        uint32_t frame = 0;
        PLATFORM_EVENT read = {};
        const char* reason = nullptr;
        // The line is passed on with its trailing newline, which the reader has to accept.
        ASSERT_EQ(PlatformReplayLineRead(line, &frame, &read, &reason), 1) << c.line << (reason ? reason : "");
        EXPECT_EQ(frame, 7u);
        EXPECT_EQ(read.button, c.command) << c.line;
        EXPECT_EQ(read.x, c.x) << c.line;
        EXPECT_EQ(read.text != nullptr, c.text != nullptr) << c.line;
        if (read.text && c.text) {
            EXPECT_STREQ(read.text, c.text);
        }
        commandSeen[c.command] = true;
    }
    // A command added to the editor without a row above fails here.
    for (int command = 0; command < EDITOR_COMMAND_COUNT; command++) EXPECT_TRUE(commandSeen[command]) << command;
}

// A program that has not named the editor's commands refuses editor lines and writes none.
TEST(ReplayLinesWithoutEditor, EditorLinesAreRefusedAndNotWritten) {
    // Set here as well, so the test does not depend on another fixture having run its TearDown
    // before it.
    PlatformReplayCommandsSet(nullptr);
    uint32_t frame = 0;
    PLATFORM_EVENT read = {};
    const char* reason = nullptr;
    EXPECT_EQ(PlatformReplayLineRead("3 editor close", &frame, &read, &reason), -1);
    ASSERT_NE(reason, nullptr);
    // A reason must say something: an empty string would pass the null check but leave the user
    // with no explanation.
    EXPECT_STRNE(reason, "");
    // Lines of the platform's own kinds are read as ever.
    EXPECT_EQ(PlatformReplayLineRead("3 msgbox ok", &frame, &read, &reason), 1);

    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_EDITOR;
    event.button = EDITOR_COMMAND_CLOSE;
    char line[PLATFORM_REPLAY_LINE_MAX] = "x";
    // Close needs no text or number, so with the table installed this event would be written; the
    // missing table is what makes it fail.
    EXPECT_FALSE(PlatformReplayLineWrite(3, event, line, sizeof line));
    EXPECT_STREQ(line, "");
}

}  // namespace
