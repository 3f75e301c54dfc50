// The game window's own keys: F11 for fullscreen and F12 for a screenshot, the same on every system.
#include "platform/platform.h"

bool PlatformWindowKeyTake(int32_t vk, bool down, bool repeat) {
    if (vk != VK_F11 && vk != VK_F12) return false;
    if (!down || repeat) return true;
    if (vk == VK_F12) PlatformScreenshotNumberedRequest();
    else if (platform_backend->fullscreenToggle) platform_backend->fullscreenToggle();
    return true;
}
