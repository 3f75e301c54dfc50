// The table of functions a render backend provides; the portable render units call through it.
#pragma once

#include "render/render.h"

struct RENDER_BACKEND {
    // Creates the device and its drawing target on the native game window; false when it cannot,
    // after which the game runs on the null renderer.
    bool (*deviceInit)(void* window);
    // Loads and builds the two shaders and the fixed pipeline state; false when either is missing
    // or refused (the device is then shut down and nothing is drawn).
    bool (*pipelineInit)();
    // Makes the one shared quad every sprite is drawn with.
    void (*quadInit)();
    // Uploads a decoded image; false when the GPU refuses it.
    bool (*textureCreate)(const TGA_IMAGE& image, uint32_t* handle);
    // Frees a texture made by textureCreate; the handle is not used again.
    void (*textureRelease)(uint32_t handle);
    // Starts a frame: the target cleared to opaque black.
    void (*clear)();
    // One sprite, in call order: the call's own values and the constant block built from them.
    // The slot is as the caller gave it; a slot outside the table or empty binds no texture.
    void (*spriteDraw)(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& constants);
    // One outline ring, in call order with the sprites; false when the backend leaves it to be drawn
    // as its silhouette copies through spriteDraw. Optional: without it every ring is drawn so.
    bool (*outlineDraw)(const SPRITE_OUTLINE& outline);
    // Draws everything queued so far into the target.
    void (*flush)();
    // Writes the target as PNG; false with a message on stderr when it cannot.
    bool (*screenshot)(const char* path);
    // Shows the finished frame in the window, letterboxed, without waiting for the display.
    void (*present)();
    // Releases the pipeline, the quad and the device; safe when start-up failed half way.
    void (*shutdown)();
    // The native drawing context the editor's control window shares (an SDL GL context); nullptr
    // when there is none.
    void* (*glContext)();
    // Frees the shared quad with the game's textures, ahead of the sound and the device; optional.
    void (*quadRelease)();
    // The widest or tallest texture the device takes, so a bigger image is refused before it is decoded.
    uint32_t (*textureSizeMax)();
    // Textures of this size and format about to be made, `count` of them, so that their storage is
    // made once at its final size rather than grown; optional.
    void (*textureReserve)(uint32_t width, uint32_t height, bool srgb, int32_t count);
    // The platform call that made the last deviceInit fail, named in the failure message; optional,
    // the Direct3D 11 device call when absent.
    const char* (*deviceFailedCall)();
    // The system's own words for that failure ("" when it gave none), added to the message in English;
    // optional.
    const char* (*deviceFailedReason)();
    // Images of the texture table of at least this many texels are decoded and made when first drawn,
    // not at start, so that a page seldom shown takes no memory until it is; their files are still
    // checked at start. 0 makes every image at start.
    uint32_t textureLateTexels;
};

extern const RENDER_BACKEND render_null_backend;
extern const RENDER_BACKEND render_gl_backend;
extern const RENDER_BACKEND render_d3d11_backend;

// The backend in use; the null renderer until a window gets a GL device.
extern const RENDER_BACKEND* render_backend;
// The device a window draws with on this build, registered by the backend folder the build compiles.
extern const RENDER_BACKEND* const render_window_backend;
