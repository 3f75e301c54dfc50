// The game window's placement and its pointer, as the app layer sets and reads them.
#include "platform/platform.h"

PLATFORM_WINDOW_PLACEMENT platform_window_placement = {false, 0, 0};
static bool platform_pointer_shown = true;

void PlatformWindowPlacementSet(const PLATFORM_WINDOW_PLACEMENT& placement) {
    platform_window_placement = placement;
    if (platform_window_placement.width < 0) platform_window_placement.width = 0;
    if (platform_window_placement.height < 0) platform_window_placement.height = 0;
}

PLATFORM_WINDOW_PLACEMENT PlatformWindowPlacementGet() {
    PLATFORM_WINDOW_PLACEMENT placement = platform_window_placement;
    // Nothing remembered and no window that changed it: the size the window opens with on a big screen.
    if (placement.width <= 0 || placement.height <= 0) {
        placement.width = CLIENT_WIDTH;
        placement.height = CLIENT_HEIGHT;
    }
    return placement;
}

PLATFORM_RECT PlatformWindowFit(const PLATFORM_RECT& usable, const PLATFORM_FRAME& frame, int32_t wantWidth,
                                int32_t wantHeight) {
    if (wantWidth <= 0 || wantHeight <= 0) {
        wantWidth = CLIENT_WIDTH;
        wantHeight = CLIENT_HEIGHT;
    }
    const int32_t left = frame.left > 0 ? frame.left : 0, top = frame.top > 0 ? frame.top : 0;
    const int32_t roomWidth = usable.width - left - (frame.right > 0 ? frame.right : 0);
    const int32_t roomHeight = usable.height - top - (frame.bottom > 0 ? frame.bottom : 0);
    PLATFORM_RECT client = {0, 0, wantWidth, wantHeight};
    if (wantWidth > roomWidth || wantHeight > roomHeight) {
        // Whole multiples of 16 x 9, so the logical screen maps onto the window without a stray row.
        int32_t k = roomWidth / 16 < roomHeight / 9 ? roomWidth / 16 : roomHeight / 9;
        if (k < 20) k = 20;  // 320 x 180 at the least, even on a screen that cannot hold it
        client.width = 16 * k;
        client.height = 9 * k;
    }
    // Centred in the usable area; at its top-left edge on an axis that does not fit.
    const int32_t x = (roomWidth - client.width) / 2;
    const int32_t y = (roomHeight - client.height) / 2;
    client.x = usable.x + left + (x > 0 ? x : 0);
    client.y = usable.y + top + (y > 0 ? y : 0);
    return client;
}

void PlatformPointerShow(bool show) {
    if (show == platform_pointer_shown) return;
    platform_pointer_shown = show;
    if (platform_backend->pointerShow) platform_backend->pointerShow(show);
}

bool PlatformPointerShown() { return platform_pointer_shown; }

bool PlatformPointerToClient(int64_t x, int64_t y, int32_t dw, int32_t dh, int32_t* cx, int32_t* cy) {
    if (dw <= 0 || dh <= 0) return false;
    int32_t lx, ly, lw, lh;
    platform_callbacks.letterbox(dw, dh, &lx, &ly, &lw, &lh);
    if (lw <= 0 || lh <= 0) return false;
    *cx = static_cast<int32_t>((x - lx) * CLIENT_WIDTH / lw);
    *cy = static_cast<int32_t>((y - ly) * CLIENT_HEIGHT / lh);
    return true;
}
