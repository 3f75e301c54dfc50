// The scenes around the play: background, overlays, score display, result and title, through the sprites drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

namespace {

// Loaded textures get slots from 100 up, so the slot 0 that some expectations list, as for the
// dark veil behind the pause caption, can't be mistaken for one of them. Sound ids start at 200 in
// the same way, apart from the slots.
constexpr int32_t TEXTURE_SLOT_BASE = 100;
constexpr int32_t SOUND_ID_BASE = 200;

int32_t SlotOf(TEXTURE_ID id) { return TEXTURE_SLOT_BASE + id; }

// Positions are sprite centres measured from the middle of a 1920 by 1080 screen, with y growing
// downwards. A full-screen quad therefore sits at x 0 with w 1920, and a 96-unit tile flush with
// the left edge sits at x -912.
struct DRAWN {
    float x, y, w, h;
    COLOR4 color;
    int32_t slot;
    FLOAT2 uvOffset;
};

// Every sprite drawn by one call, read back from the null renderer's record (unrotated quads).
template <typename F>
std::vector<DRAWN> Drawn(F draw) {
    // Only what is drawn between start and stop is recorded, and the record is copied out before
    // anyone can start another. Each call draws the scene anew, so the result reflects the globals
    // as they stand at that moment.
    RenderRecordStart();
    draw();
    RenderRecordStop();
    std::vector<DRAWN> out;
    for (int32_t i = 0; i < RenderRecordedCount(); i++) {
        const RECORDED_SPRITE* s = RenderRecorded(i);
        // Row 3 of the matrix holds the translation and the diagonal holds the size. The diagonal
        // equals width and height only without rotation; a turned sprite would give its size times
        // a cosine here.
        out.push_back({s->world.m[3][0], s->world.m[3][1], s->world.m[0][0], s->world.m[1][1], s->color,
                       s->textureSlot, s->uvOffset});
    }
    return out;
}

// The digit shown by a cell of the number sheet, or -1 for the plus sign and -2 for the minus sign.
int DigitOf(const DRAWN& d) {
    // The sheet is read as cells of 0.2 by 0.2 with five digits to a row, and rounding absorbs
    // float error in the offsets. An offset of (0.4, 0.2) gives column 2, row 1, so 1 * 5 + 2 = 7.
    // Row 2 holds the signs.
    const int column = static_cast<int>(std::lround(d.uvOffset.x / 0.2f));
    const int row = static_cast<int>(std::lround(d.uvOffset.y / 0.2f));
    if (row == 2) return column == 0 ? -1 : -2;
    return row * 5 + column;
}

// The digits of the number cells matching a filter, read left to right.
template <typename F>
std::string NumberText(const std::vector<DRAWN>& sprites, F keep) {
    // The cells are sorted by x, so the text doesn't depend on the order of drawing. The filter
    // must let through one number only: a shadow or a second number would interleave its digits
    // with the wanted ones.
    std::vector<DRAWN> cells;
    for (const DRAWN& d : sprites) {
        if (d.slot == number_texture.slot && keep(d)) cells.push_back(d);
    }
    std::sort(cells.begin(), cells.end(), [](const DRAWN& a, const DRAWN& b) { return a.x < b.x; });
    std::string text;
    for (const DRAWN& d : cells) {
        const int digit = DigitOf(d);
        text += digit == -2 ? '-' : digit == -1 ? '+' : static_cast<char>('0' + digit);
    }
    return text;
}

int PendingSounds(SOUND_ID id, float volume) {
    int count = 0;
    for (const SOUND_REQUEST& r : sound_requests) {
        // The volume is part of the match because one sound is used at two levels: the title asks
        // for SOUND_ID_START at 1.0 for a start and at 0.5 for a mode switch. Comparing floats
        // exactly works since 0.5, 0.75 and 1.0 have exact binary forms.
        if (r.pending && r.soundId == sound_ids[id] && r.volume == volume) count++;
    }
    return count;
}

// A counter of 0 means up, 1 the frame of the press, and 2 or more a button held since an earlier
// frame. Clearing them all makes the next update see every button released.
void InputsUp() {
    mouse_left = mouse_middle = mouse_right = 0;
    for (int32_t& c : key_counters) c = 0;
    for (int32_t& c : pad_counters) c = 0;
}

// One scene frame as the frame driver runs it: the inputs of the frame, the update, then the flush.
class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < TEXTURE_ID_MAX; i++) texture_records[i].slot = SlotOf(static_cast<TEXTURE_ID>(i));
        // This is a copy, so it has to be taken after the loop has given out the slots; NumberText
        // finds digit cells by this slot.
        number_texture = texture_records[TEXTURE_ID_NUMBER];
        for (int i = 0; i < SOUND_ID_MAX; i++) sound_ids[i] = SOUND_ID_BASE + i;
        HudInit();
        OverlayInit();
        BackgroundInit();
        // The fades, like the other globals set here, outlive a test. One left active would make
        // the result and title scenes ignore presses in the next test.
        for (SCREEN_FADE& fade : screen_fades) fade = SCREEN_FADE{};
        FlushSounds();
        InputsUp();
        input_mode = true;
        game_paused = false;
        current_scene = SCENE_ID_NONE;
        frame_counter = 0;
        score = 0;
        score_gain = 0;
        camera.flashRemaining = 0;
    }
    static void FlushSounds() {
        for (SOUND_REQUEST& r : sound_requests) r.pending = false;
    }
    // Inputs go up after the update, so a counter set to 1 lasts for exactly one call. To press
    // again, a test must set the counter again, and a second call without doing so is the frame of
    // the release.
    static void Frame(void (*update)()) {
        update();
        InputsUp();
    }
};

// ---- The system pointer: hidden over the game window only while the crosshair stands for it.
TEST_F(ScenesTest, SystemPointerHidesOnlyForTheMouseCrosshairInPlay) {
    struct {
        const char* name;
        SCENE_ID scene;
        bool mouseMode;
        bool pauseFirst;  // the pause button pressed in the game scene before looking
        bool shown;
    } cases[] = {
        {"title", SCENE_ID_TITLE, true, false, true},
        {"play with the mouse", SCENE_ID_GAME, true, false, false},
        {"paused play with the mouse", SCENE_ID_GAME, true, true, true},
        {"play with keyboard and pad", SCENE_ID_GAME, false, false, true},
        {"result", SCENE_ID_RESULT, true, false, true},
        {"editor", SCENE_ID_EDITOR, true, false, true},
        {"play with the mouse again", SCENE_ID_GAME, true, false, false},
    };
    // The order of the cases matters: the pointer state carries over from one to the next, and the
    // last case checks that the pointer hides again after having been shown.
    for (const auto& c : cases) {
        current_scene = c.scene;
        InputModeSet(c.mouseMode);
        // Pausing starts from a known false, so the assertion below holds only if GameSceneUpdate
        // itself reacted to the press.
        game_paused = false;
        if (c.pauseFirst) {
            mouse_right = 1;
            Frame(GameSceneUpdate);
            ASSERT_TRUE(game_paused) << c.name;
        }
        PointerVisibilityUpdate();
        EXPECT_EQ(PlatformPointerShown(), c.shown) << c.name;
    }
    // The pointer state lives in the platform layer and isn't reset by SetUp, so the test leaves
    // it shown for those that follow.
    game_paused = false;
    current_scene = SCENE_ID_NONE;
    PointerVisibilityUpdate();
    EXPECT_TRUE(PlatformPointerShown());
}

// ---- Score display.

TEST_F(ScenesTest, ScoreShowsFiveDigitsWithLeadingZeros) {
    struct {
        int32_t score;
        const char* shown;
    } cases[] = {{123, "00123"}, {99999, "99999"}, {0, "00000"}, {7, "00007"}};
    for (const auto& c : cases) {
        HudStart();
        score = c.score;
        HudUpdate();
        // Width tells the numbers apart: score cells are 60 units wide, pop-up cells 36. Among the
        // score cells, alpha then separates the digits from their shadow.
        const std::vector<DRAWN> sprites = Drawn(HudDraw);
        // The score itself is opaque; its shadow shares the digits at three quarters alpha.
        EXPECT_EQ(NumberText(sprites, [](const DRAWN& d) { return d.w == 60.0f && d.color.a == 1.0f; }), c.shown)
            << c.score;
        EXPECT_EQ(NumberText(sprites, [](const DRAWN& d) { return d.w == 60.0f && d.color.a == 0.75f; }), c.shown)
            << c.score;
    }
}

TEST_F(ScenesTest, ScorePanelIsHiddenAndFrozenOutsideTheGame) {
    // HudReset leaves the score display off, unlike HudStart, which the other score tests use. The
    // pending gain must then neither count up the shown score nor open a pop-up.
    HudReset();
    score = 500;
    score_gain = 500;
    HudUpdate();
    EXPECT_EQ(hud.shownScore, 0);
    EXPECT_FALSE(hud.popups[0].active);
    EXPECT_TRUE(Drawn(HudDraw).empty());
}

TEST_F(ScenesTest, SeventeenthGainInOnePopupLifetimeShowsNothing) {
    HudStart();
    // Seventeen updates are far fewer than the 61 a pop-up lives, so none of the sixteen places
    // becomes free before the last gain arrives.
    for (int n = 1; n <= 17; n++) {
        score_gain = n;
        HudUpdate();
        // The gain is consumed even when there is no place left to show it. Otherwise the
        // seventeenth would wait and appear late, once a pop-up had ended.
        EXPECT_EQ(score_gain, 0);
    }
    std::vector<int32_t> values;
    for (const SCORE_POPUP& p : hud.popups) {
        EXPECT_TRUE(p.active);
        values.push_back(p.value);
    }
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // The bump was restarted by the sixteenth gain and only ran down on the seventeenth.
    EXPECT_EQ(hud.bumpTimer, 23);
    for (int n = 0; n < HUD_POPUP_COUNT; n++) EXPECT_EQ(hud.popups[n].slot, n);
}

TEST_F(ScenesTest, PopupLivesSixtyOneUpdatesAndRisesOnItsOwnRow) {
    HudStart();
    score_gain = 30;
    HudUpdate();
    // The update that opens a pop-up already takes one from its 60 frames. After 59 more the timer
    // is 0 but the pop-up is still active, and one further update ends it: 1 + 59 + 1 = 61.
    EXPECT_EQ(hud.popups[0].timer, 59);
    for (int n = 0; n < 59; n++) HudUpdate();
    EXPECT_TRUE(hud.popups[0].active);
    EXPECT_EQ(hud.popups[0].timer, 0);
    HudUpdate();
    EXPECT_FALSE(hud.popups[0].active);

    // A second pop-up while the first is still up takes the next row, 60 units lower.
    HudStart();
    // The two gains come one update apart. After the second update the timers are 58 and 59, and
    // 58 more updates bring them to 0 and 1. The first therefore rests exactly at -422.8, while
    // the second is a frame short of -422.8 + 60 = -362.8, hence the wider tolerance.
    score_gain = 10;
    HudUpdate();
    score_gain = 20;
    HudUpdate();
    for (int n = 0; n < 58; n++) HudUpdate();  // the first at timer 0: fully risen, the second nearly so
    const std::vector<DRAWN> sprites = Drawn(HudDraw);
    std::vector<float> rows;
    for (const DRAWN& d : sprites) {
        // Both +10 and +20 end in a 0 at the same x, so this picks one cell from each pop-up.
        // Expecting exactly two rows also means that no shadow cell shares that x.
        if (d.w == 36.0f && d.x == -724.4f && DigitOf(d) == 0) rows.push_back(d.y);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0], -422.8f);
    EXPECT_NEAR(rows[1], -362.8f, 0.5f);
}

TEST_F(ScenesTest, GainAndLossPopupsTakeTheirColourAndSign) {
    struct {
        int32_t gain;
        const char* shown;
        // The fourth component isn't compared with these values, since alpha changes over a
        // pop-up's life and is checked separately against the easing curve.
        COLOR4 color;
    } cases[] = {{-50, "-50", {-1.0f, 1.0f, 2.0f, 0.0f}}, {120, "+120", {2.0f, 2.0f, -0.2f, 0.0f}}};
    for (const auto& c : cases) {
        HudStart();
        score_gain = c.gain;
        HudUpdate();
        const std::vector<DRAWN> sprites = Drawn(HudDraw);
        // All three channels must be compared, because the loss colour also has a red of -1. Only
        // green and blue distinguish a loss digit from its shadow.
        auto shadow = [](const DRAWN& d) {
            return d.w == 36.0f && d.color.r == -1.0f && d.color.g == -1.0f && d.color.b == -1.0f;
        };
        auto popup = [&](const DRAWN& d) { return d.w == 36.0f && !shadow(d); };
        EXPECT_EQ(NumberText(sprites, popup), c.shown);
        EXPECT_EQ(NumberText(sprites, shadow), c.shown);
        for (const DRAWN& d : sprites) {
            if (!popup(d)) continue;
            EXPECT_EQ(d.color.r, c.color.r);
            EXPECT_EQ(d.color.g, c.color.g);
            EXPECT_EQ(d.color.b, c.color.b);
            // 59 of 60 frames left: nearly opaque.
            EXPECT_NEAR(d.color.a, EaseInOutSine(59.0f / 60.0f), 1e-6);
        }
    }
}

// ---- Background.

TEST_F(ScenesTest, BackgroundLighterRowsMoveAtUpdate65) {
    BackgroundSelect(BACKGROUND_VARIANT_FIELD);
    EXPECT_EQ(object_update_count, 0);
    struct {
        int32_t count;
        // The shift picks which rows are lighter: with 1 they are rows 2, 5, 8 and 11, with 0 rows
        // 0, 3, 6 and 9. Counts 64 and 65 pin down the exact update at which they change.
        int rowShift;
    } cases[] = {{0, 1}, {64, 1}, {65, 0}, {400, 0}};
    for (const auto& c : cases) {
        object_update_count = c.count;
        const std::vector<DRAWN> tiles = Drawn(BackgroundDraw);
        // Twelve rows of twenty tiles, drawn row by row, so tile (i, j) is entry i * 20 + j.
        // Twenty tiles of 96 units span the full 1920 width.
        ASSERT_EQ(tiles.size(), 240u);
        for (int i = 0; i < 12; i++) {
            for (int j = 0; j < 20; j++) {
                const DRAWN& t = tiles[i * 20 + j];
                EXPECT_EQ(t.x, 96.0f * j - 912.0f);
                EXPECT_EQ(t.y, 96.0f * i - 480.0f);
                EXPECT_EQ(t.w, 96.0f);
                EXPECT_EQ(t.slot, SlotOf(TEXTURE_ID_BLOCK_GENERAL));
                // The division is done in float and then widened, which keeps the expected phase
                // close to single-precision arithmetic at large counts. For count 0 and tile (0,
                // 0), sin(cos 0) is about 0.841, so v is about 0.218. Column 0 is a lighter one,
                // which makes red about 1.018, so a channel may exceed 1.
                const double v =
                    (std::sin(std::cos(double(i + j)) + double(float(c.count) / 25.0f)) + 0.25) * 0.2;
                const bool lighter = j % 4 == 0 || (i + c.rowShift) % 3 == 0;
                EXPECT_NEAR(t.color.r, v + 0.4 + (lighter ? 0.4 : 0.0), 1e-5) << c.count << " " << i << " " << j;
                EXPECT_FLOAT_EQ(t.color.r, t.color.g);
                // Red and green are equal and blue is 0.2 lower on every tile, which gives the
                // field its yellowish tone whatever the wave does.
                EXPECT_NEAR(t.color.r - t.color.b, 0.2f, 1e-5);
            }
        }
    }
}

TEST_F(ScenesTest, BackgroundBeforeTheFirstSceneIsBlack) {
    // No variant is selected between this call and the draw, so what gets drawn is the state
    // before any scene has been entered: one opaque quad over the whole screen.
    BackgroundInit();
    const std::vector<DRAWN> quads = Drawn(BackgroundDraw);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].x, 0.0f);
    EXPECT_EQ(quads[0].w, 1920.0f);
    EXPECT_EQ(quads[0].h, 1080.0f);
    EXPECT_EQ(quads[0].slot, SlotOf(TEXTURE_ID_GRAY));
    EXPECT_EQ(quads[0].color.r, 0.0f);
    EXPECT_EQ(quads[0].color.a, 1.0f);
}

// ---- Notices: no sound device at start-up, an F12 picture that was not written.

// The notice row drawn this frame (0 no sound, 1 screenshot), or -1 when none is.
int32_t NoticeShown() {
    int32_t row = -1;
    for (const DRAWN& d : Drawn(HudNoticeDraw)) {
        // The notices are stacked in one texture, one row each, so v times the number of rows
        // gives the row. Rounding absorbs float error, and if several notices were drawn the last
        // would be returned.
        if (d.slot == hud_notice.slot) row = static_cast<int32_t>(std::lround(d.uvOffset.y * static_cast<float>(HUD_NOTICE_COUNT)));
    }
    return row;
}

// Frames a notice stays on screen from now, at most 20 seconds looked at.
int32_t NoticeFrames(int32_t row) {
    // Each round looks first and updates afterwards, so the frame already on screen counts. All
    // 1200 updates run even once the notice has gone, so the call uses the notice up and a second
    // call would count from the state it leaves.
    int32_t frames = 0;
    for (int32_t i = 0; i < 1200; i++) {
        if (NoticeShown() == row) frames++;
        HudNoticeUpdate();
    }
    return frames;
}

TEST_F(ScenesTest, NoSoundDeviceIsSaidOnceForAFewSecondsInAWindowOnly) {
    // Any backend but the silent one stands for a device that opened.
    static const AUDIO_BACKEND device = {};
    // Both settings are globals that outlive the test, so they are saved here and put back at the
    // end. The checks in the loop are EXPECT and not ASSERT, because an early return would skip
    // the restoring lines.
    const bool headless = run_options.headless;
    const AUDIO_BACKEND* backend = audio_backend;
    const struct {
        const char* what;
        bool headless;
        const AUDIO_BACKEND* backend;
        int32_t frames;
    } cases[] = {
        {"a window without a sound device", false, &audio_backend_null, HUD_NOTICE_FRAMES},
        {"a window with one", false, &device, 0},
        {"headless, silent by choice", true, &audio_backend_null, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run_options.headless = c.headless;
        audio_backend = c.backend;
        // The load decides whether to raise the notice, so the run options and the backend must be
        // in place before it.
        HudNoticeLoad();
        EXPECT_EQ(NoticeFrames(HUD_NOTICE_NO_SOUND), c.frames);
        // The notice has to be gone after its time, which also gives the next case a blank start.
        EXPECT_EQ(NoticeShown(), -1);
    }
    run_options.headless = headless;
    audio_backend = backend;
}

TEST_F(ScenesTest, AScreenshotThatCannotBeWrittenIsShownInTheWindow) {
    const bool headless = run_options.headless;
    // Running headless keeps the load from raising the no-sound notice, which would otherwise
    // compete with the one under test.
    run_options.headless = true;
    HudNoticeLoad();
    // The silent renderer writes no picture, as a full disk would refuse one.
    RenderScreenshotRequest("screenshot_0000.png");
    // The request is carried out when the frame is presented. The failure is known only after
    // that, and the next notice update is what puts it on screen.
    RenderPresent();
    EXPECT_EQ(NoticeShown(), -1) << "shown before the frame that follows the failure";
    // Raising the notice doesn't spend any of its time: the count taken after this update is still
    // the full HUD_NOTICE_FRAMES.
    HudNoticeUpdate();
    EXPECT_EQ(NoticeShown(), HUD_NOTICE_SCREENSHOT_FAILED);
    // It stays its few seconds, then goes.
    EXPECT_EQ(NoticeFrames(HUD_NOTICE_SCREENSHOT_FAILED), HUD_NOTICE_FRAMES);
    // A second failure shows it again, from the start.
    RenderScreenshotRequest("screenshot_0000.png");
    RenderPresent();
    HudNoticeUpdate();
    EXPECT_EQ(NoticeFrames(HUD_NOTICE_SCREENSHOT_FAILED), HUD_NOTICE_FRAMES);
    run_options.headless = headless;
}

// ---- Overlays.

TEST_F(ScenesTest, OverlayShowsPauseOrHelpByState) {
    struct {
        SCENE_ID scene;
        bool paused;
        bool mouse;
        std::vector<int32_t> slots;
    } cases[] = {
        {SCENE_ID_GAME, false, true, {SlotOf(TEXTURE_ID_GAME_HELP_2)}},
        {SCENE_ID_GAME, false, false, {SlotOf(TEXTURE_ID_GAME_HELP)}},
        {SCENE_ID_GAME, true, true, {0, SlotOf(TEXTURE_ID_PAUSE_TEXT)}},
        {SCENE_ID_TITLE, false, true, {}},
        {SCENE_ID_RESULT, false, false, {}},
    };
    for (const auto& c : cases) {
        current_scene = c.scene;
        game_paused = c.paused;
        input_mode = c.mouse;
        // The slots are compared in drawing order, since later sprites cover earlier ones. When
        // paused, the veil must come before the caption, and neither help picture is drawn.
        std::vector<int32_t> slots;
        for (const DRAWN& d : Drawn(OverlayDraw)) slots.push_back(d.slot);
        EXPECT_EQ(slots, c.slots) << c.scene << " paused " << c.paused << " mouse " << c.mouse;
    }
}

TEST_F(ScenesTest, PauseCaptionBobsOverADarkVeil) {
    game_paused = true;
    frame_counter = 0;
    std::vector<DRAWN> quads = Drawn(PauseOverlayDraw);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].w, 1922.0f);
    EXPECT_EQ(quads[0].color.a, 0.5f);
    EXPECT_EQ(quads[1].x, 768.0f);
    EXPECT_FLOAT_EQ(quads[1].y, 432.0f);
    // A quarter of 377 is 94.25, so at frame 94 the wave is almost at its peak and the caption has
    // moved its full 20 units, from 432 to 452.
    frame_counter = 94;  // a quarter of the 377-frame bob: near the lowest point
    quads = Drawn(PauseOverlayDraw);
    EXPECT_NEAR(quads[1].y, 452.0f, 0.01f);
    game_paused = false;
    EXPECT_TRUE(Drawn(PauseOverlayDraw).empty());
}

// ---- Result scene, in a folder of its own so that the table it files is the test's.

class ResultTest : public ScenesTest {
protected:
    void SetUp() override {
        ScenesTest::SetUp();
        // Entering the result scene reads and writes highscore.dat by a relative name, so the
        // scratch folder must be current before any test body runs.
        ASSERT_TRUE(scratch_.Enter());
        // The table in memory is shared by the whole process, and a score filed by one test would
        // otherwise rank in the next.
        for (int32_t& h : highscores) h = 0;
    }
    void TearDown() override { ASSERT_TRUE(scratch_.Leave()); }
    static void EnterUnderFade(int32_t runScore) {
        // The score must be set before the call, because ResultEnter reads it and files it at
        // once. The fade is switched on by hand and nothing in these tests advances it, so it
        // stays active until a test clears it.
        score = runScore;
        screen_fades[0].active = true;
        ResultEnter();
    }
    ScratchFolder scratch_{"velmora-result"};
};

TEST_F(ResultTest, ConfirmDuringTheEntryFadeIsIgnoredAndTheFanfareWaits) {
    EnterUnderFade(1234);
    EXPECT_EQ(result_score, 1234);
    EXPECT_FALSE(hud.scoreEnabled);
    key_counters[INPUT_KEY_RETURN] = 1;
    Frame(ResultUpdate);
    EXPECT_EQ(result_leave_length, 0);
    EXPECT_EQ(PendingSounds(SOUND_ID_CMAX, 0.75f), 0);
    EXPECT_EQ(PendingSounds(SOUND_ID_START, 1.0f), 0);

    // With the fade over, the very next update plays the fanfare.
    screen_fades[0].active = false;
    Frame(ResultUpdate);
    EXPECT_EQ(PendingSounds(SOUND_ID_CMAX, 0.75f), 1);
    FlushSounds();
    // Two hundred frames are enough to show that the fanfare isn't repeated and that the
    // appearance value stops at exactly 1 without running past it.
    for (int n = 0; n < 200; n++) Frame(ResultUpdate);
    EXPECT_EQ(PendingSounds(SOUND_ID_CMAX, 0.75f), 0);
    EXPECT_EQ(result_appear, 1.0f);
}

TEST_F(ResultTest, ConfirmButtonsEachStartTheCountdown) {
    struct {
        const char* name;
        // The pointer refers to the live global counter, so a case can press its button by writing
        // through it and Frame can release it again.
        int32_t* counter;
        bool confirms;
    } cases[] = {
        {"pad B", &pad_counters[INPUT_PAD_B], true},         {"pad A", &pad_counters[INPUT_PAD_A], true},
        {"pad X", &pad_counters[INPUT_PAD_X], true},         {"pad Y", &pad_counters[INPUT_PAD_Y], true},
        {"Space", &key_counters[INPUT_KEY_SPACE], true},     {"pad Start", &pad_counters[INPUT_PAD_START], true},
        {"Enter", &key_counters[INPUT_KEY_RETURN], true},    {"right button", &mouse_right, true},
        {"left button", &mouse_left, false},                 {"pad Back", &pad_counters[INPUT_PAD_BACK], false},
        {"Backspace", &key_counters[INPUT_KEY_BACK], false}, {"Left Shift", &key_counters[INPUT_KEY_LSHIFT], false},
    };
    for (const auto& c : cases) {
        // Entering again clears the countdown left by the previous case; the first check below
        // relies on finding 0 there.
        EnterUnderFade(0);
        screen_fades[0].active = false;
        *c.counter = 2;  // held from before: not a press
        Frame(ResultUpdate);
        EXPECT_EQ(result_leave_length, 0) << c.name;
        *c.counter = 1;
        Frame(ResultUpdate);
        // The length stays at 40 for the whole countdown while the timer runs down. The frame of
        // the press already takes one off, so the timer reads 39 after it.
        EXPECT_EQ(result_leave_length, c.confirms ? 40 : 0) << c.name;
        EXPECT_EQ(result_leave_timer, c.confirms ? 39 : 0) << c.name;
    }
}

TEST_F(ResultTest, SecondConfirmStartsNoSecondCountdown) {
    EnterUnderFade(50);
    screen_fades[0].active = false;
    Frame(ResultUpdate);  // fanfare
    FlushSounds();
    mouse_right = 1;
    Frame(ResultUpdate);
    EXPECT_EQ(result_leave_timer, 39);
    EXPECT_EQ(PendingSounds(SOUND_ID_START, 1.0f), 1);
    FlushSounds();
    for (int n = 0; n < 10; n++) Frame(ResultUpdate);
    key_counters[INPUT_KEY_SPACE] = 1;
    Frame(ResultUpdate);
    // The press leaves 39, ten frames bring it to 29 and the frame with Space to 28. A restarted
    // countdown would read 39 here. Another 27 frames leave 1, and the frame after that reaches 0
    // and starts the fade.
    EXPECT_EQ(result_leave_timer, 28);
    EXPECT_EQ(PendingSounds(SOUND_ID_START, 1.0f), 0);
    // The countdown ends in the fade to the title, 39 frames after the press.
    for (int n = 0; n < 27; n++) Frame(ResultUpdate);
    EXPECT_FALSE(ScreenFadeIsActive());
    Frame(ResultUpdate);
    EXPECT_EQ(result_leave_timer, 0);
    EXPECT_TRUE(ScreenFadeIsActive());
    // The scene isn't entered directly: the fade carries the function to call at its midpoint,
    // when the scene is changed.
    EXPECT_EQ(screen_fades[0].onMidpoint, &SceneEnterTitle);
    // The countdown keeps running under a fade, and the fanfare never came back.
    EXPECT_EQ(PendingSounds(SOUND_ID_CMAX, 0.75f), 0);
}

TEST_F(ResultTest, EntryFilesTheScoreAndDrawsTheTable) {
    // A run equal to the last entry leaves the list as it was. A run of 750 goes in third and
    // pushes out 500. A field that isn't a number doesn't spoil the scores around it.
    struct {
        const char* before;  // nullptr: no file
        int32_t run;
        const char* after;
    } cases[] = {
        {nullptr, 1234, "1234;0;0;0;0;"},
        {"900;800;700;600;500;", 500, "900;800;700;600;500;"},
        {"900;800;700;600;500;", 750, "900;800;750;700;600;"},
        {"900;x;800;700;600;500;", 1000, "1000;900;800;700;600;"},
    };
    for (const auto& c : cases) {
        // Both the file and the table in memory are cleared, since the scores filed by the
        // previous case remain in each of them.
        unlink("highscore.dat");
        for (int32_t& h : highscores) h = 0;
        if (c.before) {
            FILE* f = fopen("highscore.dat", "wb");
            fputs(c.before, f);
            fclose(f);
        }
        EnterUnderFade(c.run);
        // The buffer starts zeroed and the read stops one byte short of its size, so the text is
        // terminated whatever the file's length.
        char text[128] = {};
        FILE* f = fopen("highscore.dat", "rb");
        ASSERT_NE(f, nullptr);
        fread(text, 1, sizeof text - 1, f);
        fclose(f);
        EXPECT_STREQ(text, c.after);
    }
    // The last table, best first, in gold, silver, bronze and white under the run's score.
    screen_fades[0].active = false;
    // A zero frame counter and a finished appearance put everything at a known place, which the
    // fixed positions below depend on.
    frame_counter = 0;
    result_appear = 1.0f;
    const std::vector<DRAWN> sprites = Drawn(ResultDraw);
    const float rows[5] = {-251.2f, -171.2f, -91.2f, -11.2f, 68.8f};
    const char* shown[5] = {"01000", "00900", "00800", "00700", "00600"};
    const float red[5] = {1.2f, 0.8f, 1.0f, 1.2f, 1.2f};
    for (int r = 0; r < 5; r++) {
        // The x range keeps to the table's column and the narrow y tolerance to one row; the rows
        // lie 80 units apart.
        auto inRow = [&](const DRAWN& d) { return d.x <= 422.4f && d.x > 200.0f && std::fabs(d.y - rows[r]) < 0.01f; };
        EXPECT_EQ(NumberText(sprites, inRow), shown[r]) << r;
        for (const DRAWN& d : sprites) {
            if (d.slot == number_texture.slot && inRow(d)) {
                // Red alone marks silver at 0.8 and bronze at 1.0, while gold and white share 1.2.
                EXPECT_EQ(d.color.r, red[r]);
            }
        }
    }
    // The run's 1000 is also the best entry, so only the position tells the two numbers apart: the
    // run's own score stands on the left.
    EXPECT_EQ(NumberText(sprites, [](const DRAWN& d) { return d.x <= -155.3f; }), "01000");
}

TEST_F(ResultTest, ReturnPromptFollowsTheModeAndHidesUnderAFade) {
    EnterUnderFade(0);
    // The scene is drawn again on every call, so each check sees the fade and mode set just before
    // it.
    auto prompts = [] {
        std::vector<int32_t> slots;
        for (const DRAWN& d : Drawn(ResultDraw)) {
            if (d.slot == SlotOf(TEXTURE_ID_R_TITLE) || d.slot == SlotOf(TEXTURE_ID_R_TITLE_2)) slots.push_back(d.slot);
        }
        return slots;
    };
    EXPECT_TRUE(prompts().empty());
    screen_fades[0].active = false;
    input_mode = true;
    EXPECT_EQ(prompts(), std::vector<int32_t>{SlotOf(TEXTURE_ID_R_TITLE_2)});
    input_mode = false;
    EXPECT_EQ(prompts(), std::vector<int32_t>{SlotOf(TEXTURE_ID_R_TITLE)});
}

// ---- Title scene.

class TitleTest : public ScenesTest {
protected:
    void SetUp() override {
        ScenesTest::SetUp();
        title_mode_timer = 0;
        TitleEnter();
    }
};

TEST_F(TitleTest, ButtonTableInBothModes) {
    // The right button starts only in mouse mode, Enter and pad Start only in keyboard mode. Space
    // and pad B leave mouse mode, and the left button enters it, without starting anything. The
    // middle button and the stick clicks turn the how-to-play page in either mode.
    struct {
        const char* name;
        bool mouseMode;
        int32_t* counter;
        bool starts;
        bool mouseModeAfter;
        bool toggles;
    } cases[] = {
        {"right button, mouse mode", true, &mouse_right, true, true, false},
        {"Enter, mouse mode", true, &key_counters[INPUT_KEY_RETURN], false, true, false},
        {"pad Start, mouse mode", true, &pad_counters[INPUT_PAD_START], false, true, false},
        {"Space, mouse mode", true, &key_counters[INPUT_KEY_SPACE], false, false, false},
        {"pad B, mouse mode", true, &pad_counters[INPUT_PAD_B], false, false, false},
        {"left button, mouse mode", true, &mouse_left, false, true, false},
        {"Enter, keyboard mode", false, &key_counters[INPUT_KEY_RETURN], true, false, false},
        {"pad Start, keyboard mode", false, &pad_counters[INPUT_PAD_START], true, false, false},
        {"right button, keyboard mode", false, &mouse_right, false, false, false},
        {"Space, keyboard mode", false, &key_counters[INPUT_KEY_SPACE], false, false, false},
        {"pad B, keyboard mode", false, &pad_counters[INPUT_PAD_B], false, false, false},
        {"left button, keyboard mode", false, &mouse_left, false, true, false},
        {"middle button", true, &mouse_middle, false, true, true},
        // A Shift toggles when it is let go (below).
        {"Left Shift", false, &key_counters[INPUT_KEY_LSHIFT], false, false, false},
        {"Right Shift", true, &key_counters[INPUT_KEY_RSHIFT], false, true, false},
        {"left stick click", false, &pad_counters[INPUT_PAD_LTHUMB], false, false, true},
        {"right stick click", true, &pad_counters[INPUT_PAD_RTHUMB], false, true, true},
    };
    for (const auto& c : cases) {
        TitleEnter();
        FlushSounds();
        title_mode_timer = 0;
        // The mode is set after TitleEnter, and the counter after that, so that the single frame
        // below sees exactly the row's conditions.
        input_mode = c.mouseMode;
        *c.counter = 1;
        Frame(TitleUpdate);
        EXPECT_EQ(title_start_timer, c.starts ? 39 : 0) << c.name;
        EXPECT_EQ(PendingSounds(SOUND_ID_START, 1.0f), c.starts ? 1 : 0) << c.name;
        EXPECT_EQ(input_mode, c.mouseModeAfter) << c.name;
        const bool switched = c.mouseModeAfter != c.mouseMode;
        EXPECT_EQ(title_mode_timer, switched ? 39 : 0) << c.name;
        // A switch is announced by the start sound at half volume and a timer of its own, which
        // keeps it distinct from a real start at full volume.
        EXPECT_EQ(PendingSounds(SOUND_ID_START, 0.5f), switched ? 1 : 0) << c.name;
        EXPECT_EQ(title_howto, c.toggles) << c.name;
    }
}

TEST_F(TitleTest, LeftClickSwitchesThenTheNextRightClickStarts) {
    input_mode = false;
    mouse_left = 1;
    Frame(TitleUpdate);
    EXPECT_TRUE(input_mode);
    EXPECT_EQ(title_start_length, 0);
    // The click takes effect in the second frame because the first has already changed the mode;
    // in keyboard mode the right button does nothing.
    mouse_right = 1;
    Frame(TitleUpdate);
    EXPECT_EQ(title_start_timer, 39);
}

TEST_F(TitleTest, ShiftAndMiddleClickTogetherToggleTheHowToPlayOnce) {
    key_counters[INPUT_KEY_LSHIFT] = 1;
    mouse_middle = 1;
    // The middle click turns the page in this frame. Frame then releases everything, so the next
    // call is where the Shift goes up, and by itself that release would toggle the page.
    Frame(TitleUpdate);
    EXPECT_TRUE(title_howto);
    // Letting go of that Shift does not toggle it back.
    Frame(TitleUpdate);
    EXPECT_TRUE(title_howto);
    key_counters[INPUT_KEY_RSHIFT] = 1;
    // The first call is the press and the second the release. Only the release of a Shift used
    // alone toggles, which closes the page here.
    Frame(TitleUpdate);
    Frame(TitleUpdate);
    EXPECT_FALSE(title_howto);
}

// Shift is half of the chord that types + (Shift+= on a US keyboard): + turns the volume up, with or
// without Shift, and the chord's Shift leaves the page alone; a Shift let go alone toggles it.
TEST_F(TitleTest, ALoneShiftTogglesTheHowToPlayAndTheShiftOfPlusDoesNot) {
    struct KEY_STEP {
        int vk;
        bool down;
    };
    struct FRAME_STEP {
        std::vector<KEY_STEP> keys;  // delivered before the frame
        bool howto;                  // the page after it
    };
    struct {
        const char* name;
        std::vector<FRAME_STEP> frames;
        // One press of + is worth ten: 50 becomes 60, and keeping Shift or + down over several
        // frames adds nothing more.
        int32_t volume;  // from 50
    } cases[] = {
        {"a lone Left Shift", {{{{VK_LSHIFT, true}}, false}, {{}, false}, {{{VK_LSHIFT, false}}, true}, {{}, true}}, 50},
        {"a Shift tapped between two frames", {{{{VK_RSHIFT, true}, {VK_RSHIFT, false}}, false}, {{}, true}}, 50},
        {"Shift and =, then a lone Shift",
         {{{{VK_LSHIFT, true}}, false},
          {{{VK_OEM_PLUS, true}}, false},
          {{{VK_OEM_PLUS, false}}, false},
          {{{VK_LSHIFT, false}}, false},
          {{}, false},
          {{{VK_LSHIFT, true}}, false},
          {{{VK_LSHIFT, false}}, true}},
         60},
        {"Shift let go as + goes down",
         {{{{VK_RSHIFT, true}}, false}, {{{VK_OEM_PLUS, true}, {VK_RSHIFT, false}}, false}, {{{VK_OEM_PLUS, false}}, false}},
         60},
        {"keypad + with Shift held",
         {{{{VK_LSHIFT, true}}, false}, {{{VK_ADD, true}}, false}, {{{VK_ADD, false}, {VK_LSHIFT, false}}, false}},
         60},
        {"+ alone", {{{{VK_OEM_PLUS, true}}, false}, {{{VK_OEM_PLUS, false}}, false}}, 60},
    };
    // Keys take the real route here, from platform event through the application's callbacks to
    // the counters, because the order of downs and ups within a frame is what is being checked.
    PlatformCallbacksSet(app_platform_callbacks);
    for (const auto& c : cases) {
        TitleEnter();
        InputClear();
        AudioMasterSet(50, false);
        for (size_t f = 0; f < c.frames.size(); f++) {
            for (const KEY_STEP& k : c.frames[f].keys) {
                PLATFORM_EVENT event = {};
                event.kind = PLATFORM_EVENT_KEY;
                event.key = k.vk;
                event.down = k.down;
                PlatformEventDeliver(event);
            }
            // InputUpdate turns the delivered events into counters and so has to run before the
            // scene. Frame isn't used, as it would wipe the counters between steps. A Shift
            // pressed and released before one update still gives a press in that frame and the
            // release in the next, which is why the tapped Shift toggles one frame later.
            InputUpdate();
            TitleUpdate();
            HudUpdate();
            EXPECT_EQ(title_howto, c.frames[f].howto) << c.name << ", frame " << f;
        }
        EXPECT_EQ(audio_master_level, c.volume) << c.name;
    }
    // The key state and the volume are shared with later tests, so keys are cleared and the level
    // goes back to its maximum.
    InputClear();
    AudioMasterSet(AUDIO_MASTER_LEVEL_MAX, false);
}

TEST_F(TitleTest, StartDuringAFadeIsIgnoredAndTheCountdownLeadsIntoTheGame) {
    screen_fades[0].active = true;
    mouse_right = 1;
    Frame(TitleUpdate);
    EXPECT_EQ(title_start_length, 0);
    screen_fades[0].active = false;
    // The press has to be made again, because the earlier one was released with its frame.
    mouse_right = 1;
    Frame(TitleUpdate);
    EXPECT_EQ(title_start_timer, 39);
    // A second press and the how-to-play page change nothing about the countdown.
    mouse_right = 1;
    mouse_middle = 1;
    Frame(TitleUpdate);
    // A countdown restarted by the second press would read 39; 38 shows that it simply went on.
    EXPECT_EQ(title_start_timer, 38);
    // From 38, these 37 frames leave 1 on the timer, so the fade can't have begun yet. The next
    // frame reaches 0 and starts it.
    for (int n = 0; n < 37; n++) Frame(TitleUpdate);
    EXPECT_FALSE(ScreenFadeIsActive());
    Frame(TitleUpdate);
    EXPECT_TRUE(ScreenFadeIsActive());
    EXPECT_EQ(screen_fades[0].onMidpoint, &SceneEnterGame);
}

TEST_F(TitleTest, PromptsFollowTheModeAndTheIndicatorNamesTheOtherScheme) {
    struct {
        bool mouse;
        bool howto;
        bool fading;
        // These are listed from back to front, so the veil, slot 0, comes after the logo and
        // prompts but before the rules page it sets off. An active fade removes the start prompt;
        // the open page doesn't.
        std::vector<int32_t> slots;
    } cases[] = {
        {true, false, false,
         {SlotOf(TEXTURE_ID_TITLE), SlotOf(TEXTURE_ID_TITLE_START_2), SlotOf(TEXTURE_ID_T_MODE_KEYBOARD),
          SlotOf(TEXTURE_ID_TITLE_HOWTOPLAY_2)}},
        {false, false, false,
         {SlotOf(TEXTURE_ID_TITLE), SlotOf(TEXTURE_ID_TITLE_START), SlotOf(TEXTURE_ID_T_MODE_MOUSE),
          SlotOf(TEXTURE_ID_TITLE_HOWTOPLAY)}},
        {true, true, true,
         {SlotOf(TEXTURE_ID_TITLE), SlotOf(TEXTURE_ID_T_MODE_KEYBOARD), 0, SlotOf(TEXTURE_ID_GAME_RULE_2),
          SlotOf(TEXTURE_ID_TITLE_HOWTOPLAYEND_2)}},
        {false, true, false,
         {SlotOf(TEXTURE_ID_TITLE), SlotOf(TEXTURE_ID_TITLE_START), SlotOf(TEXTURE_ID_T_MODE_MOUSE), 0,
          SlotOf(TEXTURE_ID_GAME_RULE), SlotOf(TEXTURE_ID_TITLE_HOWTOPLAYEND)}},
    };
    for (const auto& c : cases) {
        input_mode = c.mouse;
        title_howto = c.howto;
        screen_fades[0].active = c.fading;
        std::vector<int32_t> slots;
        for (const DRAWN& d : Drawn(TitleDraw)) slots.push_back(d.slot);
        EXPECT_EQ(slots, c.slots) << "mouse " << c.mouse << " howto " << c.howto << " fading " << c.fading;
    }
}

TEST_F(TitleTest, LogoDropsInAndPromptSpringsBackAfterStart) {
    frame_counter = 0;
    std::vector<DRAWN> quads = Drawn(TitleDraw);
    EXPECT_NEAR(quads[0].y, -910.0f, 0.01f);  // starts at -918, bobbed down by 8
    // No button is pressed during these frames, so the countdown stays at rest while the logo
    // covers its 810 units from -918 to -108.
    for (int n = 0; n < 120; n++) Frame(TitleUpdate);
    quads = Drawn(TitleDraw);
    EXPECT_NEAR(quads[0].y, -100.0f, 0.01f);  // in place at -108, bobbed down by 8
    EXPECT_EQ(quads[1].w, 800.0f);
    mouse_right = 1;
    Frame(TitleUpdate);
    quads = Drawn(TitleDraw);
    // One frame after the press the timer is at 39 of 40, so 1/40 of the spring has passed. The
    // prompt must already have shrunk to less than half its resting width of 800.
    EXPECT_NEAR(quads[1].w, 800.0f * EaseOutElastic(1.0f / 40.0f), 0.01f);
    EXPECT_LT(quads[1].w, 400.0f);
}

TEST_F(TitleTest, EntryStartsAFreshRunAndKeepsTheScheme) {
    // The values set here differ from those of a fresh title, so each reset checked below has to
    // come from TitleEnter. The mode is set to false, unlike in SetUp, to show that it survives
    // the entry.
    score = 4321;
    HudStart();
    input_mode = false;
    title_howto = true;
    title_appear = 1.0f;
    TitleEnter();
    EXPECT_EQ(score, 0);
    EXPECT_FALSE(hud.scoreEnabled);
    EXPECT_FALSE(title_howto);
    EXPECT_EQ(title_appear, 0.0f);
    EXPECT_FALSE(input_mode);
    EXPECT_EQ(background_variant, BACKGROUND_VARIANT_FIELD);
    EXPECT_EQ(object_update_delay, 0);
}

}  // namespace
