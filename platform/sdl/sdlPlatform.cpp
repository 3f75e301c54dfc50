// SDL backend: the game and editor windows, native events as window messages, the pad, message boxes.
#include <SDL.h>
#include <SDL_syswm.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"

static SDL_Window* sdl_windows[2];
static SDL_GameController* sdl_pad;
static SDL_JoystickID sdl_pad_instance = -1;
static PAD_STATE sdl_pad_last;

static void SdlPlusKeyFind();

static bool SdlCodesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// SDL's X11 box draws its texts in the character type the environment names (it sets the locale from
// the environment while the box is up); without a UTF-8 one the Japanese texts come out blank. Name a
// UTF-8 character type for the process when the environment's is not one; nothing else changes.
static void SdlBoxLocaleEnsure() {
    char saved[256];
    const char* current = setlocale(LC_CTYPE, nullptr);
    snprintf(saved, sizeof saved, "%s", current ? current : "C");
    const bool utf8 = setlocale(LC_CTYPE, "") && SdlCodesetIsUtf8();
    if (!utf8) {
        const char* all = getenv("LC_ALL");
        const char* variable = all && all[0] ? "LC_ALL" : "LC_CTYPE";
        for (const char* candidate : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (setlocale(LC_CTYPE, candidate) && SdlCodesetIsUtf8()) {
                setenv(variable, candidate, 1);
                break;
            }
        }
    }
    setlocale(LC_CTYPE, saved);
}

// SDL's stand-in drivers draw into nothing: a window there is a game nobody can see or close.
static bool SdlVideoDriverIsReal() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0) return true;
    // Asked for by name, as CI does: that is the caller's choice.
    const char* wanted = getenv("SDL_VIDEODRIVER");
    return wanted && strcmp(wanted, driver) == 0;
}

static void SdlNoDisplayReport() {
    const char* display = getenv("DISPLAY");
    fprintf(stderr, "velmora: no display to show the game on (DISPLAY is %s); start it in a desktop session, "
                    "or run it with --headless --frames N\n",
            display && display[0] ? display : "not set");
}

static bool SdlInit() {
    // Quitting is the game's decision, after its confirmation; only a signal ends it directly, and
    // the game's own handlers take those (also while a box is open).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SdlBoxLocaleEnsure();
    // Nothing to show a window on: say so before SDL's drivers try (and print their own complaints).
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const char* wanted = getenv("SDL_VIDEODRIVER");
    if (!(x11 && x11[0]) && !(wayland && wayland[0]) && !(wanted && wanted[0])) {
        SdlNoDisplayReport();
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "velmora: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    if (!SdlVideoDriverIsReal()) {
        SdlNoDisplayReport();
        SDL_Quit();
        return false;
    }
    // The renderer makes a 3.3 core context on the game window and shares it with the editor window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    // No depth buffer: the frame is drawn without one, and with one bound Mesa's software renderer
    // draws every quad as two triangles instead of one rectangle.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    return true;
}

// The usable area of the screen the window opens on (the desktop less panels and docks).
static PLATFORM_RECT SdlUsableArea() {
    SDL_Rect bounds = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) SDL_GetDisplayBounds(0, &bounds);
    return PLATFORM_RECT{bounds.x, bounds.y, bounds.w, bounds.h};
}

// Whether the window has been placed with its real frame yet; the frame is only known once shown.
static bool sdl_window_framed;

static void SdlWindowPlace(SDL_Window* window) {
    PLATFORM_FRAME frame = {};
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = {};
    const PLATFORM_RECT client = PlatformWindowFit(SdlUsableArea(), frame, platform_window_placement.width,
                                                   platform_window_placement.height);
    SDL_SetWindowSize(window, client.width, client.height);
    SDL_SetWindowPosition(window, client.x, client.y);
}

// Keeps the control window above the game window, as a window owned by it is; without this a click
// into the game window raises it over the lists. Only the stacking changes, never the focus.
static void SdlEditorWindowRaise() {
    SDL_Window* editor = sdl_windows[PLATFORM_WINDOW_EDITOR];
    if (!editor || !(SDL_GetWindowFlags(editor) & SDL_WINDOW_SHOWN)) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(editor, &info) || info.subsystem != SDL_SYSWM_X11) return;
    typedef int (*X_RAISE_WINDOW)(Display*, Window);
    typedef int (*X_FLUSH)(Display*);
    static X_RAISE_WINDOW raise_window;
    static X_FLUSH flush;
    if (!raise_window) {
        // SDL has libX11 loaded already; its functions are looked up there rather than linked.
        void* x11 = SDL_LoadObject("libX11.so.6");
        if (!x11) return;
        raise_window = reinterpret_cast<X_RAISE_WINDOW>(SDL_LoadFunction(x11, "XRaiseWindow"));
        flush = reinterpret_cast<X_FLUSH>(SDL_LoadFunction(x11, "XFlush"));
        if (!raise_window || !flush) {
            raise_window = nullptr;
            return;
        }
    }
    raise_window(info.info.x11.display, info.info.x11.window);
    flush(info.info.x11.display);
}

static void SdlPlacementTrack() {
    SDL_Window* window = sdl_windows[PLATFORM_WINDOW_GAME];
    if (!window) return;
    const uint32_t flags = SDL_GetWindowFlags(window);
    platform_window_placement.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (platform_window_placement.fullscreen || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowSize(window, &platform_window_placement.width, &platform_window_placement.height);
}

static bool SdlWindowsCreate() {
    if (!sdl_windows[PLATFORM_WINDOW_GAME]) {
        sdl_windows[PLATFORM_WINDOW_GAME] =
            SDL_CreateWindow("DirectX Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, CLIENT_WIDTH,
                             CLIENT_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!sdl_windows[PLATFORM_WINDOW_GAME]) {
            fprintf(stderr, "velmora: cannot create the game window: %s\n", SDL_GetError());
            PlatformWindowsCreateFailureSet(SDL_GetError());
            return false;
        }
        SDL_Window* game = sdl_windows[PLATFORM_WINDOW_GAME];
        SDL_SetWindowMinimumSize(game, 320, 180);
        SdlPlusKeyFind();
        sdl_window_framed = false;
        SdlWindowPlace(game);
        if (platform_window_placement.fullscreen) SDL_SetWindowFullscreen(game, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (!sdl_windows[PLATFORM_WINDOW_EDITOR]) {
        // No caption text, as the control window has none; it is dragged by its client area.
        sdl_windows[PLATFORM_WINDOW_EDITOR] =
            SDL_CreateWindow("", 10, 10, 540, 640,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
        if (!sdl_windows[PLATFORM_WINDOW_EDITOR]) {
            fprintf(stderr, "velmora: cannot create the editor window: %s\n", SDL_GetError());
        } else {
            // Owned by the game window: window managers keep it above its owner and out of the lists.
            SDL_SetWindowModalFor(sdl_windows[PLATFORM_WINDOW_EDITOR], sdl_windows[PLATFORM_WINDOW_GAME]);
        }
    }
    return true;
}

static void SdlWindowShow(PLATFORM_WINDOW window, bool show) {
    if (window < 0 || window > 1 || !sdl_windows[window]) return;
    if (show) SDL_ShowWindow(sdl_windows[window]);
    else SDL_HideWindow(sdl_windows[window]);
    if (show && window == PLATFORM_WINDOW_EDITOR) SdlEditorWindowRaise();
}

static void* SdlWindowHandle(PLATFORM_WINDOW window) {
    if (window < 0 || window > 1) return nullptr;
    return sdl_windows[window];
}

static bool SdlWindowIsForeground(PLATFORM_WINDOW window) {
    if (window < 0 || window > 1 || !sdl_windows[window]) return false;
    return (SDL_GetWindowFlags(sdl_windows[window]) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

static uint32_t SdlTicks() { return SDL_GetTicks(); }

// Leaves the event in the queue: the pump takes it.
static void SdlWaitEvents(uint32_t timeoutMs) { SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)); }

// ---- Keys: SDL keys to the Windows virtual-key codes the game reads.
// The main key that types + with Shift on the player's layout, by its own symbol (SDL names a key by
// what it types without Shift): = on a US keyboard, ; on a Japanese one. Windows calls that key
// VK_OEM_PLUS whatever is printed on it; the game does the same.
static SDL_Keycode sdl_plus_key = SDLK_EQUALS;

// Asked of the X server's keymap: the first key whose Shift level is +. Without X, = stands for it.
static void SdlPlusKeyFind() {
    sdl_plus_key = SDLK_EQUALS;
    SDL_Window* game = sdl_windows[PLATFORM_WINDOW_GAME];
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!game || !SDL_GetWindowWMInfo(game, &info) || info.subsystem != SDL_SYSWM_X11) return;
    typedef KeySym (*X_KEYCODE_TO_KEYSYM)(Display*, KeyCode, int, int);
    typedef int (*X_DISPLAY_KEYCODES)(Display*, int*, int*);
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return;
    X_KEYCODE_TO_KEYSYM symbol = reinterpret_cast<X_KEYCODE_TO_KEYSYM>(SDL_LoadFunction(x11, "XkbKeycodeToKeysym"));
    X_DISPLAY_KEYCODES range = reinterpret_cast<X_DISPLAY_KEYCODES>(SDL_LoadFunction(x11, "XDisplayKeycodes"));
    int low = 0, high = -1;
    if (symbol && range) range(info.info.x11.display, &low, &high);
    const KeySym plus = 0x2B;  // XK_plus; the keypad's + is a key of its own
    for (int code = low; code <= high && code <= 255; code++) {
        const KeyCode key = static_cast<KeyCode>(code);
        const KeySym unshifted = symbol(info.info.x11.display, key, 0, 0);
        // Latin-1 symbols are the characters themselves, as SDL's key codes of printable keys are.
        if (symbol(info.info.x11.display, key, 0, 1) == plus && unshifted > 0x20 && unshifted < 0x7F) {
            sdl_plus_key = static_cast<SDL_Keycode>(unshifted);
            break;
        }
    }
    SDL_UnloadObject(x11);
}

static int32_t SdlKeyToVk(const SDL_Keysym& key) {
    SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z) return 'A' + (code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return '0' + (code - SDLK_0);
    // By the symbol on the key, as Windows names these, whatever the layout puts them on.
    if (code == SDLK_MINUS) return VK_OEM_MINUS;
    if (code == SDLK_PLUS || code == SDLK_EQUALS || code == sdl_plus_key) return VK_OEM_PLUS;
    if (code == SDLK_KP_MINUS) return VK_SUBTRACT;
    if (code == SDLK_KP_PLUS) return VK_ADD;
    SDL_Scancode scan = key.scancode;
    if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return 'A' + (scan - SDL_SCANCODE_A);
    if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return '1' + (scan - SDL_SCANCODE_1);
    if (scan == SDL_SCANCODE_0) return '0';
    if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12) return 0x70 + (scan - SDL_SCANCODE_F1);
    switch (scan) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PAUSE: return 0x13;
    default: return 0;
    }
}

// ---- Mouse: window pixels back to the 1344 x 756 client space, through the renderer's letterbox
// (it only differs from the identity in fullscreen).
static void SdlMouseToClient(int wx, int wy, int32_t* cx, int32_t* cy) {
    SDL_Window* window = sdl_windows[PLATFORM_WINDOW_GAME];
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) {
        *cx = wx;
        *cy = wy;
        return;
    }
    // Window points to drawable pixels first: they differ on a high-density screen.
    const int64_t px = static_cast<int64_t>(wx) * dw / ww;
    const int64_t py = static_cast<int64_t>(wy) * dh / wh;
    if (!PlatformPointerToClient(px, py, dw, dh, cx, cy)) {
        *cx = wx;
        *cy = wy;
    }
}

// F11 and F12 are known by where they sit, whatever the layout puts on them.
static int32_t SdlWindowKey(SDL_Scancode scan) {
    if (scan == SDL_SCANCODE_F11) return VK_F11;
    if (scan == SDL_SCANCODE_F12) return VK_F12;
    return 0;
}

static void SdlFullscreenToggle() {
    SDL_Window* window = sdl_windows[PLATFORM_WINDOW_GAME];
    bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SdlPlacementTrack();
}

// ---- Pad.
static void SdlPadOpen(int deviceIndex) {
    if (sdl_pad || !SDL_IsGameController(deviceIndex)) return;
    sdl_pad = SDL_GameControllerOpen(deviceIndex);
    if (!sdl_pad) return;
    sdl_pad_instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(sdl_pad));
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_PAD_CONNECT;
    PlatformEventRecord(event);
}

static void SdlPadClose() {
    if (!sdl_pad) return;
    SDL_GameControllerClose(sdl_pad);
    sdl_pad = nullptr;
    sdl_pad_instance = -1;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_PAD_DISCONNECT;
    PlatformEventRecord(event);
}

struct SDL_PAD_BUTTON {
    SDL_GameControllerButton button;
    uint16_t bit;
};

static const SDL_PAD_BUTTON sdl_pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_B},
    {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BUTTON_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_BUTTON_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_BUTTON_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
};

// XInput counts stick Y up as positive, SDL down; -(-32768) does not fit and becomes 32767.
static int16_t SdlAxisUp(int16_t value) { return value == -32768 ? 32767 : static_cast<int16_t>(-value); }

static uint8_t SdlTrigger(int16_t value) { return value <= 0 ? 0 : static_cast<uint8_t>(value * 255 / 32767); }

static void SdlPadRead(PAD_STATE* state) {
    if (!sdl_pad) {
        memset(state, 0, sizeof(*state));
        return;
    }
    PAD_STATE read = {};
    for (const SDL_PAD_BUTTON& entry : sdl_pad_buttons) {
        if (SDL_GameControllerGetButton(sdl_pad, entry.button)) read.buttons |= entry.bit;
    }
    read.leftTrigger = SdlTrigger(SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    read.rightTrigger = SdlTrigger(SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    read.thumbLX = SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_LEFTX);
    read.thumbLY = SdlAxisUp(SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_LEFTY));
    read.thumbRX = SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_RIGHTX);
    read.thumbRY = SdlAxisUp(SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_RIGHTY));
    // The packet number moves whenever anything changed, as XInput's does.
    read.packetNumber = sdl_pad_last.packetNumber;
    if (memcmp(&read.buttons, &sdl_pad_last.buttons, sizeof(PAD_STATE) - offsetof(PAD_STATE, buttons)) != 0)
        read.packetNumber += 1;
    sdl_pad_last = read;
    *state = read;
}

static void SdlPadEventRecord(const SDL_Event& e) {
    PLATFORM_EVENT event = {};
    if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) {
        if (e.cbutton.which != sdl_pad_instance) return;
        for (const SDL_PAD_BUTTON& entry : sdl_pad_buttons) {
            if (entry.button != e.cbutton.button) continue;
            event.kind = PLATFORM_EVENT_PAD_BUTTON;
            event.button = entry.bit;
            event.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            PlatformEventRecord(event);
        }
    } else if (e.type == SDL_CONTROLLERAXISMOTION && e.caxis.which == sdl_pad_instance &&
               (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        event.kind = PLATFORM_EVENT_PAD_STICK;
        event.x = SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_LEFTX);
        event.y = SdlAxisUp(SDL_GameControllerGetAxis(sdl_pad, SDL_CONTROLLER_AXIS_LEFTY));
        PlatformEventRecord(event);
    }
}

// ---- The pump.
static uint32_t SdlEventWindowId(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
    }
}

static void SdlGameWindowEvent(const SDL_Event& e) {
    // With a replay the scripted events stand in for live input; the close button still works.
    bool live = run_options.replayPath == nullptr;
    PLATFORM_EVENT event = {};
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            event.kind = PLATFORM_EVENT_CLOSE;
            PlatformEventDeliver(event);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            // The window manager's frame is known now: place the window once more if it spills over.
            if (!sdl_window_framed) {
                sdl_window_framed = true;
                SDL_Window* window = sdl_windows[PLATFORM_WINDOW_GAME];
                PLATFORM_FRAME frame = {};
                int width = 0, height = 0;
                SDL_GetWindowSize(window, &width, &height);
                if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) &&
                    SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
                    PlatformWindowFit(SdlUsableArea(), frame, width, height).width != width)
                    SdlWindowPlace(window);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: SdlPlacementTrack(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SdlEditorWindowRaise(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (PlatformWindowKeyTake(SdlWindowKey(e.key.keysym.scancode), down, e.key.repeat != 0)) break;
        if (!live) break;
        event.kind = PLATFORM_EVENT_KEY;
        event.key = SdlKeyToVk(e.key.keysym);
        event.down = down;
        event.repeat = e.key.repeat != 0;
        if (event.key > 0) PlatformEventDeliver(event);
        break;
    }
    case SDL_MOUSEMOTION:
        if (!live) break;
        event.kind = PLATFORM_EVENT_MOUSE_MOVE;
        SdlMouseToClient(e.motion.x, e.motion.y, &event.x, &event.y);
        PlatformEventDeliver(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.type == SDL_MOUSEBUTTONDOWN) SdlEditorWindowRaise();
        if (!live) break;
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        // The press position arrives with the press, as Win32 packs it into the button message.
        event.kind = PLATFORM_EVENT_MOUSE_MOVE;
        SdlMouseToClient(e.button.x, e.button.y, &event.x, &event.y);
        int32_t liveX = 0, liveY = 0;
        platform_callbacks.mousePosition(&liveX, &liveY);
        if (event.x != liveX || event.y != liveY) PlatformEventDeliver(event);
        if (button < 0) break;
        event.kind = PLATFORM_EVENT_MOUSE_BUTTON;
        event.button = button;
        event.down = e.type == SDL_MOUSEBUTTONDOWN;
        PlatformEventDeliver(event);
        break;
    }
    case SDL_MOUSEWHEEL:
        if (!live || e.wheel.y == 0) break;
        event.kind = PLATFORM_EVENT_MOUSE_WHEEL;
        event.delta = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        PlatformEventDeliver(event);
        break;
    default: break;
    }
}

// Activation is the application's, as WM_ACTIVATEAPP is: moving between the game window and the
// editor window keeps it. Settled once the queue is empty, when both windows' focus flags are final.
static bool sdl_app_active = true;
static bool sdl_focus_changed;

static void SdlActivationSettle() {
    sdl_focus_changed = false;
    bool active = SdlWindowIsForeground(PLATFORM_WINDOW_GAME) || SdlWindowIsForeground(PLATFORM_WINDOW_EDITOR);
    if (active == sdl_app_active) return;
    sdl_app_active = active;
    if (run_options.replayPath) return;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_FOCUS;
    event.down = active;
    PlatformEventDeliver(event);
}

static bool SdlPumpOne() {
    SDL_Event e;
    if (!SDL_PollEvent(&e)) {
        if (!sdl_focus_changed) return false;
        SdlActivationSettle();
        return true;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        sdl_focus_changed = true;
    // A click that brings the window to the front comes with its focus change: the activation is
    // delivered first, as Win32 does, so the game knows the click for what it is.
    if (e.type == SDL_MOUSEBUTTONDOWN) SdlActivationSettle();
    switch (e.type) {
    case SDL_KEYMAPCHANGED:
        SdlPlusKeyFind();
        return true;
    case SDL_QUIT:
        // Only a signal (Ctrl-C, SIGTERM) gets here; the windows' close buttons ask first.
        PlatformQuitPost(0);
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        SdlPadOpen(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (e.cdevice.which == sdl_pad_instance) {
            SdlPadClose();
            for (int i = 0; i < SDL_NumJoysticks() && !sdl_pad; i++) SdlPadOpen(i);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        if (!run_options.replayPath) SdlPadEventRecord(e);
        return true;
    default: break;
    }
    uint32_t windowId = SdlEventWindowId(e);
    if (windowId == 0) return true;
    SDL_Window* editor = sdl_windows[PLATFORM_WINDOW_EDITOR];
    if (editor && windowId == SDL_GetWindowID(editor)) {
        // The control window's events are its own and never reach the game's input.
        platform_callbacks.editorWindowEvent(&e);
        return true;
    }
    SDL_Window* game = sdl_windows[PLATFORM_WINDOW_GAME];
    if (game && windowId == SDL_GetWindowID(game)) SdlGameWindowEvent(e);
    return true;
}

static PLATFORM_MSGBOX_ANSWER SdlMessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons) {
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxButtonData data[2] = {};
    int count = 2;
    const PLATFORM_MSGBOX_ANSWER fallback = PlatformMessageBoxDefault(buttons);
    switch (buttons) {
    case PLATFORM_MSGBOX_OK:
        data[0] = {enter | escape, PLATFORM_MSGBOX_ANSWER_OK, "OK"};
        count = 1;
        break;
    case PLATFORM_MSGBOX_OKCANCEL:
        data[0] = {enter, PLATFORM_MSGBOX_ANSWER_OK, "OK"};
        data[1] = {escape, PLATFORM_MSGBOX_ANSWER_CANCEL, "キャンセル"};
        break;
    case PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL:
        data[0] = {0, PLATFORM_MSGBOX_ANSWER_OK, "OK"};
        data[1] = {enter | escape, PLATFORM_MSGBOX_ANSWER_CANCEL, "キャンセル"};
        break;
    case PLATFORM_MSGBOX_RETRYCANCEL:
        data[0] = {enter, PLATFORM_MSGBOX_ANSWER_RETRY, "再試行"};
        data[1] = {escape, PLATFORM_MSGBOX_ANSWER_CANCEL, "キャンセル"};
        break;
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = sdl_windows[PLATFORM_WINDOW_GAME];
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    PlatformMessageBoxOpen(true);
    const int shown = SDL_ShowMessageBox(&box, &pressed);
    PlatformMessageBoxOpen(false);
    // A terminal signal took the box down: answer as its close button would, without a word.
    if (PlatformSignalReceived()) return count == 1 ? PLATFORM_MSGBOX_ANSWER_OK : PLATFORM_MSGBOX_ANSWER_CANCEL;
    if (shown != 0) {
        // No box could be shown: the default answers, except that nobody is there to retry for.
        fprintf(stderr, "velmora: %s: %s (%s)\n", caption, text, SDL_GetError());
        return fallback == PLATFORM_MSGBOX_ANSWER_RETRY ? PLATFORM_MSGBOX_ANSWER_CANCEL : fallback;
    }
    // Closed without a button: as Escape would, Cancel where there is one.
    if (pressed < 0) return count == 1 ? PLATFORM_MSGBOX_ANSWER_OK : PLATFORM_MSGBOX_ANSWER_CANCEL;
    return static_cast<PLATFORM_MSGBOX_ANSWER>(pressed);
}

static void SdlFrameDone() { platform_callbacks.editorWindowDraw(); }

static void SdlPointerShow(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

static void SdlShutdown() {
    if (sdl_pad) SDL_GameControllerClose(sdl_pad);
    sdl_pad = nullptr;
    sdl_pad_instance = -1;
    for (SDL_Window*& window : sdl_windows) {
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    SDL_Quit();
}

const PLATFORM_BACKEND platform_backend_sdl = {
    .name = "sdl",
    .init = SdlInit,
    .windowsCreate = SdlWindowsCreate,
    .windowShow = SdlWindowShow,
    .windowHandle = SdlWindowHandle,
    .windowIsForeground = SdlWindowIsForeground,
    .ticks = SdlTicks,
    .waitEvents = SdlWaitEvents,
    .pumpOne = SdlPumpOne,
    .padRead = SdlPadRead,
    .messageBox = SdlMessageBox,
    .frameDone = SdlFrameDone,
    .shutdown = SdlShutdown,
    .pointerShow = SdlPointerShow,
    .fullscreenToggle = SdlFullscreenToggle,
    .frameLoopRun = nullptr,
};
