// Platform layer: every call that is not portable. Backends: sdl/ (a real window) and headless/.
#pragma once

#include <cstddef>
#include <cstdint>

// The game window's client area: the logical screen at 0.7 scale.
constexpr int CLIENT_WIDTH = 1344;
constexpr int CLIENT_HEIGHT = 756;

// Virtual-key codes (Windows numbering): what the platform layer reports keys as and the game reads.
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_ADD = 0x6B;       // keypad +
constexpr int VK_SUBTRACT = 0x6D;  // keypad -
constexpr int VK_F9 = 0x78;
constexpr int VK_OEM_PLUS = 0xBB;   // the + key of the main keys (= on a US layout)
constexpr int VK_OEM_MINUS = 0xBD;  // the - key of the main keys
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// ---- Run options: the command line, parsed once at process start.
constexpr int RUN_SCREENSHOT_MAX = 32;

struct RUN_SCREENSHOT {
    uint32_t frame;
    char path[512];
};

struct RUN_OPTIONS {
    bool headless;
    bool editor;
    int64_t frames;  // -1: unlimited
    bool hasSeed;
    uint32_t seed;
    const char* replayPath;
    const char* recordPath;
    const char* tracePath;
    const char* stateOutPath;
    int32_t screenshotCount;
    RUN_SCREENSHOT screenshots[RUN_SCREENSHOT_MAX];
};

extern RUN_OPTIONS run_options;

// ---- Trace: one line per sound call, message box, scene entry and save, prefixed by the frame number.
// Does nothing unless --trace was given.
void TraceWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Message boxes. Headless answers the default button and writes it to the trace.
enum PLATFORM_MSGBOX_BUTTONS : int32_t {
    PLATFORM_MSGBOX_OK = 0,
    PLATFORM_MSGBOX_OKCANCEL = 1,             // OK is the default
    PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL = 2,   // Cancel is the default
    PLATFORM_MSGBOX_RETRYCANCEL = 3,          // Retry is the default
};

enum PLATFORM_MSGBOX_ANSWER : int32_t {
    PLATFORM_MSGBOX_ANSWER_OK = 0,
    PLATFORM_MSGBOX_ANSWER_CANCEL = 1,
    PLATFORM_MSGBOX_ANSWER_RETRY = 2,
};

PLATFORM_MSGBOX_ANSWER PlatformMessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons);
// The default button's answer: what headless runs and a box that cannot be shown answer.
PLATFORM_MSGBOX_ANSWER PlatformMessageBoxDefault(PLATFORM_MSGBOX_BUTTONS buttons);
// A replay answers the boxes as the recorded player did: the script gives the next box's answer, or
// false to ask as usual. An answer the box does not offer is not taken. nullptr: no script.
typedef bool (*PLATFORM_MSGBOX_SCRIPT)(PLATFORM_MSGBOX_ANSWER* answer);
void PlatformMessageBoxScript(PLATFORM_MSGBOX_SCRIPT script);

// ---- Windows.
enum PLATFORM_WINDOW : int32_t {
    PLATFORM_WINDOW_GAME = 0,
    PLATFORM_WINDOW_EDITOR = 1,
};

// The native window (an SDL_Window*) for the render and editor backends; nullptr when headless.
void* PlatformWindowHandle(PLATFORM_WINDOW window);
void PlatformShowWindow(PLATFORM_WINDOW window, bool show);
bool PlatformWindowIsForeground(PLATFORM_WINDOW window);  // headless: the game window always is

// Where the game window opens and how it was left: set before the windows are created (the player's
// remembered placement), read back for saving. A width or height of 0 means "fit the screen".
struct PLATFORM_WINDOW_PLACEMENT {
    bool fullscreen;
    int32_t width, height;  // client area in windowed mode
};

// Kept current by the backend as the player resizes or toggles fullscreen (F11).
extern PLATFORM_WINDOW_PLACEMENT platform_window_placement;

void PlatformWindowPlacementSet(const PLATFORM_WINDOW_PLACEMENT& placement);
PLATFORM_WINDOW_PLACEMENT PlatformWindowPlacementGet();

struct PLATFORM_RECT {
    int32_t x, y, width, height;
};

// The client rectangle the game window opens with: the wanted size (1344 x 756 unless a remembered
// one is given) where the usable area holds it with its frame, else the largest 16:9 area that fits;
// the framed window centred in the usable area.
struct PLATFORM_FRAME {
    int32_t left, top, right, bottom;  // the window manager's decorations around the client area
};

PLATFORM_RECT PlatformWindowFit(const PLATFORM_RECT& usable, const PLATFORM_FRAME& frame, int32_t wantWidth,
                                int32_t wantHeight);

// The system pointer over the game window: hidden only while the game's crosshair stands for it.
void PlatformPointerShow(bool show);
bool PlatformPointerShown();

// ---- Terminal signals. SIGTERM and SIGINT end the loop after the current message; a message box
// that is open when one comes is closed (answered as the window's close button would).
void PlatformSignalsInstall();
int32_t PlatformSignalReceived();  // the signal number, or 0
void PlatformMessageBoxOpen(bool open);  // around a native box, so that a signal can take it down

// ---- Window messages: native events arrive as these Win32-shaped messages (same numbers and
// wParam / lParam packing as Win32), so the window procedure and the input handlers read them as-is.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_XBUTTONDOWN = 0x020B;
constexpr uint32_t WM_XBUTTONUP = 0x020C;
constexpr uint32_t WM_MOUSEHOVER = 0x02A1;

// Button flags of the mouse messages' wParam.
constexpr uint64_t MK_LBUTTON = 0x0001;
constexpr uint64_t MK_RBUTTON = 0x0002;
constexpr uint64_t MK_MBUTTON = 0x0010;

// Scan codes the Shift translation tells the two sides apart by (set 1, as Win32 reports them).
constexpr uint32_t SCANCODE_LSHIFT = 0x2A;
constexpr uint32_t SCANCODE_RSHIFT = 0x36;

// ---- Input events: what the SDL backend reads, what a replay file scripts and what --record writes.
// Keys carry the sided virtual-key code (VK_LSHIFT, not VK_SHIFT); delivery packs it the Win32 way.
enum PLATFORM_EVENT_KIND : int32_t {
    PLATFORM_EVENT_KEY = 0,
    PLATFORM_EVENT_MOUSE_MOVE,
    PLATFORM_EVENT_MOUSE_BUTTON,  // button 0 left, 1 right, 2 middle
    PLATFORM_EVENT_MOUSE_WHEEL,
    PLATFORM_EVENT_PAD_CONNECT,
    PLATFORM_EVENT_PAD_DISCONNECT,
    PLATFORM_EVENT_PAD_BUTTON,  // button is the XInput bit
    PLATFORM_EVENT_PAD_STICK,   // x, y: left stick, up positive
    PLATFORM_EVENT_FOCUS,       // down: gained
    PLATFORM_EVENT_CLOSE,
    // Not input, but what a recording needs to repeat the session; a replay hands them out itself.
    PLATFORM_EVENT_MSGBOX,  // button: the PLATFORM_MSGBOX_ANSWER a message box was given
    PLATFORM_EVENT_SEED,    // value: the block generator's seed for the game that starts
    PLATFORM_EVENT_EDITOR,  // button: a PLATFORM_EDITOR_COMMAND of the editor's control window
    PLATFORM_EVENT_SETTINGS,  // x: the master volume (0 ... 100), down: muted; what the run started with
    PLATFORM_EVENT_KIND_COUNT,
};

// The editor control window's commands, with the state of the control they read.
enum PLATFORM_EDITOR_COMMAND : int32_t {
    PLATFORM_EDITOR_ADD = 0,     // text: the name field
    PLATFORM_EDITOR_MAP,         // x: the map list entry chosen (0 is the first)
    PLATFORM_EDITOR_BLOCK,       // x: the block kind list entry chosen
    PLATFORM_EDITOR_OBJECT,      // x: the object kind list entry chosen
    PLATFORM_EDITOR_MODE,        // x: 0 the BLOCK button, 1 the OBJECT button
    PLATFORM_EDITOR_VIEW_SIZE,   // x: 1 when VIEW SIZE is checked after the click
    PLATFORM_EDITOR_CLOSE,       // the window's close request (Escape or its close button)
    PLATFORM_EDITOR_COMMAND_COUNT,
};

struct PLATFORM_EVENT {
    PLATFORM_EVENT_KIND kind;
    int32_t key;
    int32_t button;
    bool down;
    bool repeat;
    int32_t x, y;
    int32_t delta;
    uint32_t value;
    const char* text;  // nullptr unless the event carries a text; valid while the event is handled
};

// Turns an event into its window messages for the game's window procedure (pad events move the
// scripted pad) and writes it to the --record file first.
void PlatformEventDeliver(const PLATFORM_EVENT& event);
// Writes an event to the --record file only (the live pad, which is read by polling).
void PlatformEventRecord(const PLATFORM_EVENT& event);
bool PlatformRecordOpen(const char* path);
// False when an event could not be written or the file not closed since it was opened.
bool PlatformRecordClose();

// ---- What the game hands PlatformInit: the platform layer calls up into the game only through these.
struct PLATFORM_CALLBACKS {
    // The game window's procedure: every message of the game window, numbered and packed as above.
    int64_t (*windowProc)(uint32_t message, uint64_t wParam, int64_t lParam);
    // One native event of the editor's control window (an SDL_Event* on SDL); never reaches windowProc.
    void (*editorWindowEvent)(const void* nativeEvent);
    // Draws the editor's control window; called after every frame.
    void (*editorWindowDraw)();
    // Where the logical screen sits, letterboxed, in a drawable of dw x dh pixels.
    void (*letterbox)(int32_t dw, int32_t dh, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
    // Writes the logical screen to a PNG file once the current frame is drawn.
    void (*screenshotRequest)(const char* path);
    // Whether the game's live key state holds the virtual key down.
    bool (*keyHeld)(int32_t vk);
    // The pointer position the game took last, in client pixels.
    void (*mousePosition)(int32_t* x, int32_t* y);
    // The number of the frame that runs next, which recorded events are stamped with.
    uint32_t (*frameNumber)();
};

extern PLATFORM_CALLBACKS platform_callbacks;

// ---- Backends, chosen once by PlatformInit: SDL (a real window) or headless.
// Pad buttons word bits, XInput layout.
constexpr uint16_t PAD_BUTTON_DPAD_UP = 0x0001;
constexpr uint16_t PAD_BUTTON_DPAD_DOWN = 0x0002;
constexpr uint16_t PAD_BUTTON_DPAD_LEFT = 0x0004;
constexpr uint16_t PAD_BUTTON_DPAD_RIGHT = 0x0008;
constexpr uint16_t PAD_BUTTON_START = 0x0010;
constexpr uint16_t PAD_BUTTON_BACK = 0x0020;
constexpr uint16_t PAD_BUTTON_LEFT_THUMB = 0x0040;
constexpr uint16_t PAD_BUTTON_RIGHT_THUMB = 0x0080;
constexpr uint16_t PAD_BUTTON_A = 0x1000;
constexpr uint16_t PAD_BUTTON_B = 0x2000;
constexpr uint16_t PAD_BUTTON_X = 0x4000;
constexpr uint16_t PAD_BUTTON_Y = 0x8000;

// Controller 0 as XInput reports it; stick Y up is positive.
struct PAD_STATE {
    uint32_t packetNumber;
    uint16_t buttons;
    uint8_t leftTrigger, rightTrigger;
    int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

struct PLATFORM_BACKEND {
    // Short name for messages ("sdl", "headless").
    const char* name;
    // Starts the native layer before any window exists; false ends the process with status 1.
    bool (*init)();
    // Makes the game window (1344 x 756 client area, centred, captioned "DirectX Velmora", hidden)
    // and the hidden editor window; false when the game window could not be made, so that the
    // caller can offer Retry. Called again after a Retry, so it makes only what is still missing.
    bool (*windowsCreate)();
    // Shows or hides a window; the game window is shown once after start-up.
    void (*windowShow)(PLATFORM_WINDOW window, bool show);
    // The native window the render and editor backends draw into; nullptr when there is none.
    void* (*windowHandle)(PLATFORM_WINDOW window);
    // Whether the window has the keyboard focus now.
    bool (*windowIsForeground)(PLATFORM_WINDOW window);
    // Milliseconds since some fixed start, unsigned 32-bit and wrapping; never goes back.
    uint32_t (*ticks)();
    // Sleeps until a native event arrives or timeoutMs passes, leaving the event for pumpOne;
    // must not spin.
    void (*waitEvents)(uint32_t timeoutMs);
    // Takes one native event and turns it into PlatformEventDeliver calls (or hands an editor
    // window event to the editor callback); false when there was none waiting.
    bool (*pumpOne)();
    // Controller 0 in XInput shape; all zeros when none is connected.
    void (*padRead)(PAD_STATE* state);
    // A modal message box with the given buttons; returns the answer (or the default when closed).
    PLATFORM_MSGBOX_ANSWER (*messageBox)(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons);
    // Runs after every FrameTick: the editor window's drawing.
    void (*frameDone)();
    // Destroys the windows and stops the native layer; safe after a failed init.
    void (*shutdown)();
    // Shows or hides the system pointer over the game window; optional (headless has none).
    void (*pointerShow)(bool show);
};

extern const PLATFORM_BACKEND platform_backend_sdl;
extern const PLATFORM_BACKEND platform_backend_win32;
extern const PLATFORM_BACKEND platform_backend_headless;
extern const PLATFORM_BACKEND* platform_backend;
// The windowed backend of this build, registered by the backend folder the build compiles.
extern const PLATFORM_BACKEND* const platform_backend_windowed;

// Takes the game's callbacks, picks the backend by run_options.headless and starts it.
bool PlatformInit(const PLATFORM_CALLBACKS& callbacks);
// Takes the game's callbacks alone: for delivering events without a backend (tests).
void PlatformCallbacksSet(const PLATFORM_CALLBACKS& callbacks);
bool PlatformWindowsCreate();
// Why the last PlatformWindowsCreate failed, in the system's own words ("" when it did not say); the
// backend sets it where the window or its GL context could not be made.
const char* PlatformWindowsCreateFailure();
void PlatformWindowsCreateFailureSet(const char* reason);
void PlatformShutdown();

// ---- Clock: milliseconds since start, unsigned 32-bit and wrapping. Headless: a virtual clock.
uint32_t PlatformTicks();
// Sleeps until a native event arrives or timeoutMs passes (never spins).
void PlatformWaitEvents(uint32_t timeoutMs);

// ---- Message pump. PlatformQuitPost is PostQuitMessage: the loop ends after the current message.
bool PlatformPumpOne();
void PlatformQuitPost(int32_t exitCode);
bool PlatformQuitPending();
int32_t PlatformExitCode();
void PlatformFrameDone();

// ---- Game pad 0 in XInput shape; zeros when none is connected. A replay scripts it instead.
void PlatformPadRead(PAD_STATE* state);
void PlatformPadScriptEnable(bool scripted);

// The game window's activation as last delivered to the window procedure (WM_ACTIVATEAPP).
extern bool platform_game_active;

// ---- Names of keys and pad buttons in replay and record files ("LSHIFT", "A", "START").
// Unknown names give -1 / 0; keys with no name give nullptr and are not recorded.
int32_t PlatformKeyFromName(const char* name);
const char* PlatformKeyName(int32_t vk);
uint16_t PlatformPadButtonFromName(const char* name);
const char* PlatformPadButtonName(uint16_t bit);
// The words of message-box answers ("ok") and editor commands ("add"); unknown words give -1.
int32_t PlatformMessageBoxAnswerFromName(const char* name);
const char* PlatformMessageBoxAnswerName(PLATFORM_MSGBOX_ANSWER answer);
int32_t PlatformEditorCommandFromName(const char* name);
const char* PlatformEditorCommandName(int32_t command);
// Longest map name a recording writes: a longer one is refused as over-long whatever its length, and
// this much fits a replay line even with every byte escaped.
constexpr int PLATFORM_RECORD_TEXT_MAX = 256;
// The longest replay line, its line break included.
constexpr size_t PLATFORM_REPLAY_LINE_MAX = 1024;
// The master volume a settings line may give (the game's full level).
constexpr int32_t PLATFORM_REPLAY_VOLUME_MAX = 100;

// ---- Replay lines, as --record writes them and --replay reads them: "FRAME WORD fields...".
// The event's line with its line break into out; false when the event has none.
bool PlatformReplayLineWrite(uint32_t frame, const PLATFORM_EVENT& event, char* out, size_t size);
// 1 and the event for an event line, 0 for a blank or comment line, -1 with the reason for a bad one.
// A map name read stays valid until the next line is read.
int PlatformReplayLineRead(const char* text, uint32_t* frame, PLATFORM_EVENT* event, const char** reason);

// ---- Files. Paths are UTF-8. Every file the game reads goes through PlatformFileRead*: opening never
// blocks, and only a regular file within the caller's limit is read (a pipe, a device or a folder in its
// place is refused). Files the game writes for the player are replaced whole, never left half-written.
// The longest path the game builds for a file of its own.
constexpr size_t FILES_PATH_MAX = 4096;

enum PLATFORM_FILE_RESULT : int32_t {
    PLATFORM_FILE_OK = 0,
    PLATFORM_FILE_MISSING = 1,      // nothing by that name (or a link to nothing)
    PLATFORM_FILE_NOT_REGULAR = 2,  // a folder, pipe, device or socket stands in its place
    PLATFORM_FILE_TOO_LARGE = 3,    // longer than the caller takes
    PLATFORM_FILE_READ_ONLY = 4,    // the player made it, or its folder, read-only: left alone
    PLATFORM_FILE_FAILED = 5,       // it could not be opened, read or written
};

// A few words for messages after the path and a colon, e.g. "not a regular file". For
// PLATFORM_FILE_FAILED, what the last file call could not do and the system's reason for it
// ("cannot write it: No space left on device").
const char* PlatformFileResultText(PLATFORM_FILE_RESULT result);

// The whole of a regular file of at most `capacity` bytes into buffer; *size is how many it holds.
PLATFORM_FILE_RESULT PlatformFileRead(const char* path, void* buffer, size_t capacity, size_t* size);
// The same into a new malloc block (of at least one byte) that the caller frees; nullptr on failure.
PLATFORM_FILE_RESULT PlatformFileReadAlloc(const char* path, size_t limit, uint8_t** data, size_t* size);

// True when both paths exist and name one file (links followed): the same device and inode.
bool PlatformFileSame(const char* a, const char* b);

// Replaces the file that path names (a link's target, not the link) with `size` bytes, keeping its
// permissions: written beside it under a fresh name, synced, then renamed over it. In a folder the player
// made read-only, a file they left writable is overwritten in place. A read-only file is left alone.
PLATFORM_FILE_RESULT PlatformFileReplace(const char* path, const void* bytes, size_t size);

// Replaces several files of one folder together (platform/fileSet.cpp, over the calls below): where the
// folder can be rebuilt beside itself it is swapped in with one rename; otherwise (a folder inside it, a
// file that is a link, a system without the swap) the set goes in through the journal ".velmora-save",
// which PlatformFilesRecover finishes after a kill. Either way the next start or save finds the whole old
// set or the whole new set. Nothing is written when one of them is read-only or not a regular file;
// *failed is then its index (-1: the folder itself).
struct PLATFORM_FILE_PART {
    const char* name;
    const void* bytes;
    size_t size;
};
PLATFORM_FILE_RESULT PlatformFilesReplace(const char* folder, const PLATFORM_FILE_PART* files, int32_t count,
                                          int32_t* failed);
// Finishes a set save that a kill cut short after its journal was written; without a journal, removes
// the new files of the named set that a save killed before it left (a minute old). False while one is
// still unfinished, or when the journal is not ours (left alone, said on stderr).
bool PlatformFilesRecover(const char* folder, const char* const* names, int32_t count);
// Called after each step of a set save that changes the disk, numbered from 1 within the save, so that
// tests can end a save at every one of them. nullptr: none.
void PlatformFilesProgressHook(void (*hook)(int32_t step));
void PlatformFilesProgress();

// The file calls a set save is built from, one system's each.
// The path of the file that path finally names, links followed (it may not exist yet); false for a loop
// of links or a result that does not fit.
bool PlatformFileResolve(const char* path, char* out, size_t size);
// Whether the file (not followed if a link) may be replaced: OK, MISSING, NOT_REGULAR or READ_ONLY.
PLATFORM_FILE_RESULT PlatformFileReplaceable(const char* path);
// Whether the folder exists, is one, and takes new files: OK, MISSING, NOT_REGULAR or READ_ONLY.
PLATFORM_FILE_RESULT PlatformFolderWritable(const char* folder);
// Whether no other program holds the file where it cannot be moved over (Windows sharing); waits a little.
bool PlatformFileMovable(const char* path);
// Writes a whole file under a fixed name (made or emptied first), on the disk before it returns, with
// the permissions of modeFrom when that file exists. On failure nothing is left under the name.
bool PlatformFileWriteWhole(const char* path, const void* bytes, size_t size, const char* modeFrom);
// Moves from over to in one step, replacing it, and makes the move last (folder synced, write-through).
bool PlatformFileMove(const char* from, const char* to);
bool PlatformFileRemove(const char* path);
// Seconds since the file was last written; -1 when there is none.
int64_t PlatformFileAge(const char* path);
// Rebuilds folder beside itself with the new files (everything else in it carried over) and swaps the
// two in one rename. UNSUPPORTED: the folder cannot be swapped here, and nothing was changed.
enum PLATFORM_FOLDER_SWAP : int32_t {
    PLATFORM_FOLDER_SWAP_DONE = 0,
    PLATFORM_FOLDER_SWAP_FAILED = 1,
    PLATFORM_FOLDER_SWAP_UNSUPPORTED = 2,
};
PLATFORM_FOLDER_SWAP PlatformFolderSwap(const char* folder, const PLATFORM_FILE_PART* files, int32_t count,
                                        int32_t* failed);

// ---- Output files (--trace, --record, --state-out, screenshots): written under a temporary name beside
// the file they are for and moved over it once whole, so a failed or cut write leaves an earlier file of
// that name as it was, and what the failed write made is removed. A device or pipe is written in place.
// A path the player can give, with room for the temporary name's suffix.
constexpr size_t PLATFORM_OUTPUT_PATH_MAX = 4096 + 32;
struct PLATFORM_OUTPUT {
    void* file;  // the FILE* written to; nullptr when not open
    bool inPlace;
    char target[PLATFORM_OUTPUT_PATH_MAX];
    char temporary[PLATFORM_OUTPUT_PATH_MAX];
};
bool PlatformOutputOpen(PLATFORM_OUTPUT* output, const char* path);
// Written whole (keep and no write failed): moved into place; else removed. False when it did not land.
bool PlatformOutputClose(PLATFORM_OUTPUT* output, bool keep);
// A fresh file beside target named target + ".tmp-" and six letters, opened for writing (a FILE*); its
// name in temporary. Leftovers of that pattern a minute old go first. nullptr when none can be made.
void* PlatformFileCreateTemporary(const char* target, char* temporary, size_t size);

// An exclusive hold over one of the player's files, so that another running game's read, change and
// write of it cannot fall between this game's: a lock (flock, LockFileEx) on "PATH.lock" beside it,
// which goes again when the last game lets go. Waits for another game's hold for a few seconds at
// most; anything but PLATFORM_FILE_OK means no hold, and the caller goes on without.
struct PLATFORM_FILE_LOCK {
    intptr_t handle;  // the open lock file; 0 when none is held
    char path[FILES_PATH_MAX + 8];
};
PLATFORM_FILE_RESULT PlatformFileLock(const char* path, PLATFORM_FILE_LOCK* lock);
void PlatformFileUnlock(PLATFORM_FILE_LOCK* lock);

// ---- Where files are: the rom/ the game reads and the folder the player's own files are written to.
// rom/ is taken from the working directory when it has one (running from the source tree or an
// unpacked folder), else from the data folder installed beside the executable. The player's files
// (high scores, settings, screenshots) go beside a working-directory rom/, else into a per-user folder.

// Looks for rom/ once at start-up. False when there is none anywhere; message (one line, without the
// program's name) then names the folders looked in. Until it has run (tests), rom/ and the player's
// files are those of the working directory.
bool FilesLocate(char* message, size_t size);
// A path the game names relative to its working directory ("rom/SE/start.wav"), made to point at the
// rom/ that was found. False (and an empty out) when the result does not fit.
bool RomPath(const char* path, char* out, size_t size);
// One of the player's files ("highscore.dat"); the per-user folder is created on first use. False when
// the folder cannot be made or the path does not fit: the caller then reads and writes nothing.
bool UserFilePath(const char* name, char* out, size_t size);
// The editor writes its map sources only into a source tree: a data/ folder in the working directory.
bool FilesInSourceTree();

// What the operating system says, implemented once per system (platform/posix/ for SDL and headless):
// the folder holding the running executable, and the per-user folder for the game's files
// ($XDG_DATA_HOME/velmora, else ~/.local/share/velmora). Both without a trailing separator.
bool PlatformExecutableFolder(char* out, size_t size);
bool PlatformUserDataFolder(char* out, size_t size);
