// Input devices: edge counters, the Shift and modifier translation, focus loss, the dead zone, async keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "input/input.h"
#include "platform/platform.h"

namespace {

bool KeyBit(int vk) { return (key_live[vk / 32] >> (vk % 32)) & 1u; }

void Key(int vk, bool down) {
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_KEY;
    event.key = vk;
    event.down = down;
    PlatformEventDeliver(event);
}

void MouseButton(int button, bool down) {
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_BUTTON;
    event.button = button;
    event.down = down;
    PlatformEventDeliver(event);
}

void PadButton(uint16_t bit, bool down) {
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_PAD_BUTTON;
    event.button = bit;
    event.down = down;
    PlatformEventDeliver(event);
}

void PadEvent(PLATFORM_EVENT_KIND kind, int32_t x = 0, int32_t y = 0) {
    PLATFORM_EVENT event = {};
    event.kind = kind;
    event.x = x;
    event.y = y;
    PlatformEventDeliver(event);
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformCallbacksSet(app_platform_callbacks);
        InputClear();
        PlatformPadScriptEnable(true);
        PadEvent(PLATFORM_EVENT_PAD_CONNECT);
    }
    void TearDown() override { PlatformPadScriptEnable(false); }
};

// One input of each device, pressed for N frames and then let go.
struct COUNTER_CASE {
    const char* name;
    void (*press)(bool down);
    const int32_t* counter;
};

const COUNTER_CASE counter_cases[] = {
    {"key A", [](bool down) { Key('A', down); }, &key_counters[INPUT_KEY_A]},
    {"Enter", [](bool down) { Key(VK_RETURN, down); }, &key_counters[INPUT_KEY_RETURN]},
    {"Right Shift", [](bool down) { Key(VK_RSHIFT, down); }, &key_counters[INPUT_KEY_RSHIFT]},
    {"left button", [](bool down) { MouseButton(0, down); }, &mouse_left},
    {"middle button", [](bool down) { MouseButton(2, down); }, &mouse_middle},
    {"pad Start", [](bool down) { PadButton(PAD_BUTTON_START, down); }, &pad_counters[INPUT_PAD_START]},
    {"pad Y", [](bool down) { PadButton(PAD_BUTTON_Y, down); }, &pad_counters[INPUT_PAD_Y]},
};

TEST_F(InputTest, CountersCountHeldFramesThenReadMinusOneThenZero) {
    for (const COUNTER_CASE& c : counter_cases) {
        InputClear();
        c.press(true);
        for (int frame = 1; frame <= 5; frame++) {
            InputUpdate();
            EXPECT_EQ(*c.counter, frame) << c.name;
        }
        c.press(false);
        InputUpdate();
        EXPECT_EQ(*c.counter, -1) << c.name;
        InputUpdate();
        EXPECT_EQ(*c.counter, 0) << c.name;
        // Pressed again right after the release frame: counts from 1 again.
        c.press(true);
        InputUpdate();
        EXPECT_EQ(*c.counter, 1) << c.name;
        c.press(false);
    }
}

// A press and release between two frames: pressed in the next frame, released in the one after.
TEST_F(InputTest, ATapBetweenTwoFramesIsPressedThenReleased) {
    // The pad is read by polling, so only keys and mouse buttons have taps between frames.
    for (const COUNTER_CASE& c : counter_cases) {
        if (std::strncmp(c.name, "pad", 3) == 0) continue;
        InputClear();
        InputUpdate();
        c.press(true);
        c.press(false);
        InputUpdate();
        EXPECT_EQ(*c.counter, 1) << c.name;
        InputUpdate();
        EXPECT_EQ(*c.counter, -1) << c.name;
        InputUpdate();
        EXPECT_EQ(*c.counter, 0) << c.name;
    }
    // The frame's mouse snapshot shows the tapped button too, and a tap lost to a focus change is gone.
    MouseButton(0, true);
    MouseButton(0, false);
    InputUpdate();
    EXPECT_TRUE(mouse_snapshot.leftButton);
    InputUpdate();
    EXPECT_FALSE(mouse_snapshot.leftButton);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    PLATFORM_EVENT focus = {};
    focus.kind = PLATFORM_EVENT_FOCUS;
    PlatformEventDeliver(focus);
    focus.down = true;
    PlatformEventDeliver(focus);
    InputUpdate();
    EXPECT_EQ(key_counters[INPUT_KEY_SPACE], 0);
}

// The arrow keys steer through the same counters as W A S D, and replays name them.
TEST_F(InputTest, ArrowKeysCountAsWASD) {
    const struct {
        const char* name;
        INPUT_KEY counter;
    } arrows[] = {{"LEFT", INPUT_KEY_A}, {"RIGHT", INPUT_KEY_D}, {"UP", INPUT_KEY_W}, {"DOWN", INPUT_KEY_S}};
    for (const auto& arrow : arrows) {
        int32_t vk = PlatformKeyFromName(arrow.name);
        ASSERT_GT(vk, 0) << arrow.name;
        EXPECT_STREQ(PlatformKeyName(vk), arrow.name);
        InputClear();
        Key(vk, true);
        InputUpdate();
        InputUpdate();
        EXPECT_EQ(key_counters[arrow.counter], 2) << arrow.name;
        Key(vk, false);
        InputUpdate();
        EXPECT_EQ(key_counters[arrow.counter], -1) << arrow.name;
    }
    // Letter and arrow together: the counter runs on until both are up.
    InputClear();
    Key('A', true);
    Key(PlatformKeyFromName("LEFT"), true);
    InputUpdate();
    Key('A', false);
    InputUpdate();
    EXPECT_EQ(key_counters[INPUT_KEY_A], 2);
    Key(PlatformKeyFromName("LEFT"), false);
    InputUpdate();
    EXPECT_EQ(key_counters[INPUT_KEY_A], -1);
}

TEST_F(InputTest, ReleasingOneShiftClearsBoth) {
    Key(VK_LSHIFT, true);
    Key(VK_RSHIFT, true);
    EXPECT_TRUE(KeyBit(VK_LSHIFT));
    EXPECT_TRUE(KeyBit(VK_RSHIFT));
    EXPECT_FALSE(KeyBit(VK_SHIFT));
    Key(VK_RSHIFT, false);
    EXPECT_FALSE(KeyBit(VK_LSHIFT));
    EXPECT_FALSE(KeyBit(VK_RSHIFT));
}

TEST_F(InputTest, ModifiersTakeTheirSideFromTheMessage) {
    // Raw messages as Win32 sends them: the generic key, the side in the extended bit or scan code.
    KeyboardProcessMessage(WM_KEYDOWN, VK_CONTROL, 1 | (0x1D << 16) | (1 << 24));
    KeyboardProcessMessage(WM_SYSKEYDOWN, VK_MENU, 1 | (0x38 << 16));
    KeyboardProcessMessage(WM_KEYDOWN, VK_SHIFT, 1 | (0x2A << 16));
    EXPECT_TRUE(KeyBit(VK_RCONTROL));
    EXPECT_FALSE(KeyBit(VK_LCONTROL));
    EXPECT_TRUE(KeyBit(VK_LMENU));
    EXPECT_TRUE(KeyBit(VK_LSHIFT));
    EXPECT_FALSE(KeyBit(VK_CONTROL));
    EXPECT_FALSE(KeyBit(VK_MENU));
    EXPECT_FALSE(KeyBit(VK_SHIFT));
    // Codes above 254 change nothing.
    KeyboardProcessMessage(WM_KEYDOWN, 255, 0);
    EXPECT_FALSE(KeyBit(255 - 32));
}

TEST_F(InputTest, FocusLossClearsKeysAndMouseButKeepsTheWheel) {
    Key('W', true);
    Key(VK_SPACE, true);
    PLATFORM_EVENT move = {};
    move.kind = PLATFORM_EVENT_MOUSE_MOVE;
    move.x = 300;
    move.y = 200;
    PlatformEventDeliver(move);
    MouseButton(1, true);
    MouseProcessMessage(WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-240)) << 16, 0);
    EXPECT_EQ(mouse_live.scrollWheelValue, -240);

    PLATFORM_EVENT focus = {};
    focus.kind = PLATFORM_EVENT_FOCUS;
    focus.down = false;
    PlatformEventDeliver(focus);
    for (uint32_t word : key_live) EXPECT_EQ(word, 0u);
    EXPECT_FALSE(mouse_live.rightButton);
    EXPECT_EQ(mouse_live.x, 0);
    EXPECT_EQ(mouse_live.y, 0);
    EXPECT_EQ(mouse_live.scrollWheelValue, -240);
    EXPECT_FALSE(PlatformWindowIsForeground(PLATFORM_WINDOW_GAME));

    // Coming back changes nothing until the next key-down message.
    focus.down = true;
    PlatformEventDeliver(focus);
    InputUpdate();
    EXPECT_EQ(key_counters[INPUT_KEY_W], 0);
    EXPECT_TRUE(PlatformWindowIsForeground(PLATFORM_WINDOW_GAME));
}

TEST_F(InputTest, MousePositionsAreSignedWords) {
    MouseProcessMessage(WM_MOUSEMOVE, 0, static_cast<int64_t>((0xFFF6u << 16) | 0xFFFBu));
    EXPECT_EQ(mouse_live.x, -5);
    EXPECT_EQ(mouse_live.y, -10);
    EXPECT_EQ(mouse_live.lastX, -5);
    // The wheel message carries no position of the client area.
    MouseProcessMessage(WM_MOUSEWHEEL, 120u << 16, (700 << 16) | 900);
    EXPECT_EQ(mouse_live.x, -5);
    EXPECT_EQ(mouse_live.scrollWheelValue, 120);
}

// The wheel sum is a 32-bit value that wraps around, as the platform's does, without undefined
// behaviour (this test runs in the UndefinedBehaviorSanitizer build too).
TEST_F(InputTest, TheWheelSumWrapsAroundAt32Bits) {
    const uint64_t notch = static_cast<uint64_t>(static_cast<uint16_t>(32767)) << 16;
    const int count = 70000;
    for (int i = 0; i < count; i++) MouseProcessMessage(WM_MOUSEWHEEL, notch, 0);
    const uint32_t expected = static_cast<uint32_t>(count) * 32767u;
    EXPECT_EQ(static_cast<uint32_t>(mouse_live.scrollWheelValue), expected);
    EXPECT_LT(mouse_live.scrollWheelValue, 0);
    // And back down through the lowest value.
    const uint64_t back = static_cast<uint64_t>(static_cast<uint16_t>(-32768)) << 16;
    for (int i = 0; i < 2 * count; i++) MouseProcessMessage(WM_MOUSEWHEEL, back, 0);
    EXPECT_EQ(static_cast<uint32_t>(mouse_live.scrollWheelValue), expected - static_cast<uint32_t>(2 * count) * 32768u);
}

struct DEAD_ZONE_CASE {
    int32_t x, y;
    int16_t expectedX, expectedY;
};

const DEAD_ZONE_CASE dead_zone_cases[] = {
    {7848, -7848, 0, 0},   {-7848, 7848, 0, 0},     {7849, 0, 7849, 0},       {0, 20000, 0, 20000},
    {-7849, 100, -7849, 100}, {100, -32768, 100, -32768}, {0, 0, 0, 0},
};

TEST_F(InputTest, LeftStickDeadZoneIsASquare) {
    for (const DEAD_ZONE_CASE& c : dead_zone_cases) {
        PadEvent(PLATFORM_EVENT_PAD_STICK, c.x, c.y);
        InputUpdate();
        EXPECT_EQ(pad_state.thumbLX, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(pad_state.thumbLY, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(InputTest, UnpluggedPadReadsAsNothingPressed) {
    PadButton(PAD_BUTTON_A, true);
    InputUpdate();
    EXPECT_EQ(pad_counters[INPUT_PAD_A], 1);
    PadEvent(PLATFORM_EVENT_PAD_DISCONNECT);
    InputUpdate();
    EXPECT_EQ(pad_counters[INPUT_PAD_A], -1);
    EXPECT_EQ(pad_state.buttons, 0);
}

// A native box as Win32's modal loop runs one: the game window's own messages still come through it
// (here a key and an activation change), while the releases of what was held go to the box.
PLATFORM_MSGBOX_ANSWER NativeBoxWithTraffic(const char*, const char*, PLATFORM_MSGBOX_BUTTONS) {
    Key('D', true);
    MouseButton(2, true);
    PLATFORM_EVENT focus = {};
    focus.kind = PLATFORM_EVENT_FOCUS;
    PlatformEventDeliver(focus);
    return PLATFORM_MSGBOX_ANSWER_OK;
}

TEST_F(InputTest, ABoxLetsGoOfWhatWasHeldAndTakesNothingWhileOpen) {
    char path[] = "/tmp/velmora_box_record_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Clear of any frame an earlier case activated the window in, whose clicks only activate it.
    frame_counter = 4242;
    ASSERT_TRUE(PlatformRecordOpen(path));
    PLATFORM_BACKEND native = platform_backend_headless;
    native.messageBox = NativeBoxWithTraffic;
    const PLATFORM_BACKEND* const saved = platform_backend;
    platform_backend = &native;

    PLATFORM_EVENT move = {};
    move.kind = PLATFORM_EVENT_MOUSE_MOVE;
    move.x = 300;
    move.y = 200;
    PlatformEventDeliver(move);
    Key(VK_LCONTROL, true);
    Key(VK_RSHIFT, true);
    Key('A', true);
    MouseButton(0, true);
    MouseButton(1, true);
    PadButton(PAD_BUTTON_A, true);
    InputUpdate();
    EXPECT_EQ(key_counters[INPUT_KEY_A], 1);
    // The save's query, as the editor makes it before its box.
    EXPECT_NE(InputAsyncKeyState(VK_CONTROL), 0);
    EXPECT_NE(InputAsyncKeyState(VK_SHIFT), 0);

    EXPECT_EQ(PlatformMessageBox("text", "caption", PLATFORM_MSGBOX_OK), PLATFORM_MSGBOX_ANSWER_OK);
    platform_backend = saved;

    for (uint32_t word : key_live) EXPECT_EQ(word, 0u);
    EXPECT_FALSE(mouse_live.leftButton);
    EXPECT_FALSE(mouse_live.rightButton);
    EXPECT_FALSE(mouse_live.middleButton) << "a press while the box was up reached the game";
    EXPECT_EQ(mouse_live.x, 300) << "the pointer stays where it was";
    EXPECT_EQ(mouse_live.y, 200);
    EXPECT_TRUE(PlatformWindowIsForeground(PLATFORM_WINDOW_GAME)) << "an activation change while the box was up";
    // Not asked again while nothing is pressed anew: the next frame does not save a second time.
    EXPECT_EQ(InputAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(InputAsyncKeyState(VK_SHIFT), 0);
    InputUpdate();
    EXPECT_EQ(key_counters[INPUT_KEY_A], -1);
    EXPECT_EQ(key_counters[INPUT_KEY_D], 0);
    EXPECT_EQ(mouse_left, -1);
    EXPECT_EQ(mouse_right, -1);
    EXPECT_EQ(mouse_middle, 0);
    // The pad is read as it is, box or not.
    EXPECT_EQ(pad_counters[INPUT_PAD_A], 2);

    // The recording holds what came before the box and its answer: no line of the letting go, which a
    // replay does by itself, and nothing of what the box passed on.
    ASSERT_TRUE(PlatformRecordClose());
    const std::string recorded = [&] {
        std::string text;
        FILE* f = fopen(path, "r");
        char buffer[256];
        while (f && fgets(buffer, sizeof buffer, f)) text += buffer;
        if (f) fclose(f);
        return text;
    }();
    unlink(path);
    EXPECT_EQ(recorded, "# velmora input recording\n4242 mouse move 300 200\n4242 key LCONTROL down\n"
                        "4242 key RSHIFT down\n4242 key A down\n4242 mouse left down\n4242 mouse right down\n"
                        "4242 pad button A down\n4242 msgbox ok\n");
}

TEST_F(InputTest, AsyncKeysSeeHeldKeysAndPressesSinceTheLastQuery) {
    EXPECT_EQ(InputAsyncKeyState(VK_DELETE), 0);
    // Pressed and let go between two queries: reported once.
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    EXPECT_NE(InputAsyncKeyState(VK_DELETE), 0);
    EXPECT_EQ(InputAsyncKeyState(VK_DELETE), 0);
    // Held: reported on every query.
    Key(VK_INSERT, true);
    EXPECT_NE(InputAsyncKeyState(VK_INSERT), 0);
    EXPECT_NE(InputAsyncKeyState(VK_INSERT), 0);
    // The generic modifiers answer for either side.
    Key(VK_RCONTROL, true);
    Key(VK_LSHIFT, true);
    EXPECT_NE(InputAsyncKeyState(VK_CONTROL), 0);
    EXPECT_NE(InputAsyncKeyState(VK_SHIFT), 0);
    Key(VK_RCONTROL, false);
    EXPECT_EQ(InputAsyncKeyState(VK_CONTROL), 0);
}

}  // namespace
