// The browser platform's own calls beyond the backend table, shared by its units, in the order a run
// uses them: the page's files, the frames called by the browser, and the end of the run.
#pragma once

#include <cstdint>

// The canvas the game draws into, as the GL backend and the page name it.
constexpr const char* WEB_CANVAS = "#canvas";

// The folder kept in the browser's IndexedDB across reloads, and the player's files linked into the
// working folder from it (the page mounts and loads it before the game starts).
constexpr const char* WEB_PERSIST_FOLDER = "/persist";

// Writes the kept folder back to IndexedDB; called after every file moved into it, so that a file the
// game replaced whole is stored whole.
void WebPersistSync();

// The backends' frameLoopRun: the game's frames called from the browser's own loop, the animation
// frames in a window (16 ms game frames, as many as have passed), back-to-back batches with
// --headless; then the run's end. Never returns.
void WebFrameLoopRun(bool (*step)(), int (*end)());

// Whether the frame that runs now will be seen, so that the renderer draws only that one: the last of
// those an animation frame runs, or any frame while a screenshot may be asked of it (--screenshot,
// or F12 pressed since the last frame drawn).
bool WebFrameShown();
void WebPictureWanted();

// One frame now, outside the animation frames: the tab is being hidden, and the browser calls none
// until it is shown again, so the game takes its focus loss (and pauses) at once, as on the desktop.
void WebFrameOutOfTurn();

// Tells the page that the run ended with `status`: its title becomes "velmora exit N".
void WebRunEnded(int status);
