// The table of functions a render backend provides; the portable render units call through it.
#pragma once

#include "render/render.h"

struct RENDER_BACKEND {
    bool (*deviceInit)(void* window);
    bool (*pipelineInit)();
    void (*quadInit)();
    // Uploads a decoded image; false when the GPU refuses it.
    bool (*textureCreate)(const TGA_IMAGE& image, uint32_t* handle);
    void (*textureRelease)(uint32_t handle);
    void (*clear)();
    // One sprite, in call order: the call's own values and the constant block built from them.
    // The slot is as the caller gave it; a slot outside the table or empty binds no texture.
    void (*spriteDraw)(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& constants);
    // Draws everything queued so far into the target.
    void (*flush)();
    // Writes the target as PNG; false with a message on stderr when it cannot.
    bool (*screenshot)(const char* path);
    void (*present)();
    void (*shutdown)();
    void* (*glContext)();
    void (*makeCurrentGame)();
};

extern const RENDER_BACKEND render_null_backend;
extern const RENDER_BACKEND render_gl_backend;
extern const RENDER_BACKEND render_d3d11_backend;

// The backend in use; the null renderer until a window gets a GL device.
extern const RENDER_BACKEND* render_backend;
