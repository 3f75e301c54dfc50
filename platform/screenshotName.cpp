// F12's screenshots: the next free number among the player's files, the same on every system.
#include <cstdio>

#include "platform/platform.h"

constexpr int SCREENSHOT_NUMBER_MAX = 10000;

// The lowest number not yet tried; the numbers below it are taken.
static int screenshot_next;

void PlatformScreenshotNumberedRequest() {
    char name[64];
    char path[FILES_PATH_MAX];
    for (; screenshot_next < SCREENSHOT_NUMBER_MAX; screenshot_next++) {
        snprintf(name, sizeof(name), "screenshot_%04d.png", screenshot_next);
        if (!UserFilePath(name, path, sizeof path)) return;
        if (!PlatformPathExists(path)) break;
    }
    // The number is taken once the picture is there: a failed write leaves it free for the next F12.
    if (screenshot_next >= SCREENSHOT_NUMBER_MAX) return;
    platform_callbacks.screenshotRequest(path);
}
