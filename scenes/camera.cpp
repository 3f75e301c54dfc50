// The camera: position, rotation, zoom, and the shake, flash and close-up effects.
#include <cmath>

#include "render/render.h"
#include "scenes/scenes.h"

// Starts at its reset values so world sprites drawn before the first reset are still placed sanely.
CAMERA camera = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 1, 0, 0, {0.0f, 0.0f, 0.0f, 0.0f},
                 false, -1, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr};

// Cuts a close-up off at once, since focusValue drops to zero; CameraFocusStop is the way to ease
// out of one.
void CameraReset() {
    camera.x = 0.0f;
    camera.y = 0.0f;
    camera.rotation = 0.0f;
    camera.scaleX = 1.0f;
    camera.scaleY = 1.0f;
    camera.zoom = 1.0f;
    camera.shakeMagnitude = 1.0f;
    camera.shakeCounter = 0;
    camera.shakeDuration = 1;
    camera.flashRemaining = 0;
    camera.flashDuration = 0;
    camera.flashColor = COLOR4{0.0f, 0.0f, 0.0f, 0.0f};
    camera.focusOn = false;
    camera.focusObject = -1;
    camera.focusSerial = 0;
    camera.focusX = 0.0f;
    camera.focusY = 0.0f;
    camera.focusValue = 0.0f;
    camera.focusSpeed = 0.0f;
    camera.focusZoom = 0.0f;
    camera.focusEasing = nullptr;
    camera.focusLocate = nullptr;
}

// Advances shake, flash and close-up by one step, so their durations count calls of this function.
void CameraUpdate() {
    if (camera.shakeCounter > 0) camera.shakeCounter--;
    if (camera.flashRemaining > 0) camera.flashRemaining--;
    // Follow the close-up target only while it is still the same object; otherwise keep its last position.
    FLOAT2 target;
    // The test is on focusValue, not focusOn, so a moving target is still followed while the
    // close-up eases out.
    if (camera.focusValue > 0.0f && camera.focusLocate &&
        camera.focusLocate(camera.focusObject, camera.focusSerial, &target)) {
        camera.focusX = target.x;
        camera.focusY = target.y;
    }
    // A speed of zero or less falls back to 0.1, about ten updates from end to end; 0.25 takes
    // four.
    const float step = camera.focusSpeed > 0.0f ? camera.focusSpeed : 0.1f;
    if (camera.focusOn && camera.focusValue < 1.0f) {
        camera.focusValue += step;
        // Clamped so that the easing function only gets values from 0 to 1.
        if (camera.focusValue > 1.0f) camera.focusValue = 1.0f;
    } else if (!camera.focusOn && camera.focusValue > 0.0f) {
        camera.focusValue -= step;
        if (camera.focusValue < 0.0f) camera.focusValue = 0.0f;
    }
}

// Replaces a running shake. The counter falls while the duration stays, and their ratio gives the
// fade.
void CameraShake(float magnitude, int32_t frames) {
    camera.shakeMagnitude = magnitude;
    camera.shakeCounter = frames;
    camera.shakeDuration = frames;
}

void ScreenFlash(COLOR4 color) {
    camera.flashRemaining = 40;
    camera.flashDuration = 40;
    camera.flashColor = color;
}

// focusValue is left alone, so a close-up started while another eases out carries on from the
// current blend instead of jumping.
void CameraFocusStart(int32_t index, int32_t spawnStamp, CAMERA_FOCUS_LOCATE locate, float speed, float zoom,
                      EASING_FUNC easing) {
    camera.focusOn = true;
    camera.focusSpeed = speed;
    camera.focusObject = index;
    camera.focusSerial = spawnStamp;
    camera.focusLocate = locate;
    camera.focusEasing = easing;
    camera.focusZoom = zoom;
}

// The target and its locate function stay set, as the way back still needs them.
void CameraFocusStop(float speed) {
    camera.focusOn = false;
    camera.focusSpeed = speed;
}

void CameraPlace(float x, float y, float zoom) {
    camera.x = x;
    camera.y = y;
    camera.zoom = zoom;
}

SPRITE_VIEW CameraView() {
    // Two beating sines that fade out linearly over the shake.
    const double n = camera.shakeCounter;
    // At least 1, so that a shake of zero frames does not divide by zero.
    const double d = camera.shakeDuration > 1 ? camera.shakeDuration : 1;
    const double magnitude = camera.shakeMagnitude;
    // With 15 of 30 frames left the swing is half the magnitude; at zero the offset vanishes.
    const double offsetX = sin(static_cast<double>(7.6f) * n) * (n / d) * magnitude;
    const double offsetY = cos(static_cast<double>(5.6f) * n) * (n / d) * magnitude;

    float cx = camera.x, cy = camera.y;
    float sx = camera.scaleX * camera.zoom, sy = camera.scaleY * camera.zoom;
    // Position and scale are blended towards the close-up: from x 100 to 300 at f = 0.5 gives 200.
    // focusZoom is the final scale itself, not a factor on top of the camera's zoom.
    if (camera.focusValue > 0.0f) {
        const float f = camera.focusEasing ? camera.focusEasing(camera.focusValue) : camera.focusValue;
        cx += (camera.focusX - cx) * f;
        cy += (camera.focusY - cy) * f;
        sx += (camera.focusZoom - sx) * f;
        sy += (camera.focusZoom - sy) * f;
    }
    // Position and rotation are negated because the world moves opposite to the camera.
    return SPRITE_VIEW{static_cast<float>(offsetX - cx), static_cast<float>(offsetY - cy), -camera.rotation, sx, sy};
}

void CameraViewApply() { SpriteViewSet(CameraView()); }

// Shake and close-up move only the picture, so they are left out here.
CAMERA_RECT CameraVisibleRect() {
    // Dividing by scale and zoom turns screen size into world size: zoom 2 halves the extent.
    // Neither may be zero, and rotation is not taken into account.
    const float halfWidth = static_cast<float>(LOGICAL_SCREEN_WIDTH) / camera.scaleX / camera.zoom * 0.5f;
    const float halfHeight = static_cast<float>(LOGICAL_SCREEN_HEIGHT) / camera.scaleY / camera.zoom * 0.5f;
    return CAMERA_RECT{camera.x, camera.y, halfWidth, halfHeight};
}

void FlashOverlayDraw() {
    // Also keeps the division below away from the zero duration that CameraReset leaves.
    if (camera.flashRemaining <= 0) return;
    // Fades linearly: with 10 of 40 updates left, a quarter of the colour's own alpha remains.
    const float alpha = camera.flashColor.a * (static_cast<float>(camera.flashRemaining) /
                                               static_cast<float>(camera.flashDuration));
    const COLOR4 color = {camera.flashColor.r, camera.flashColor.g, camera.flashColor.b, alpha};
    SpriteDraw(SCREEN_VEIL_RECT.x, SCREEN_VEIL_RECT.y, SCREEN_VEIL_RECT.width, SCREEN_VEIL_RECT.height, 0.0f, color,
               texture_records[TEXTURE_ID_GRAY].slot, FLOAT2{0.0f, 0.0f}, FLOAT2{1.0f, 1.0f});
}
