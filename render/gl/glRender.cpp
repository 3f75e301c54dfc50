// The OpenGL 3.3 core backend: the 1920 x 1080 target, the sprite pipeline, batched quads, textures,
// presentation into the window (letterboxed) and screenshots.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "render/gl/glRender.h"
#include "render/renderBackend.h"

struct SPRITE_VERTEX {
    float position[3];
    float color[4];
    float texcoord[2];
};
static_assert(sizeof(SPRITE_VERTEX) == 36, "the shared quad's vertex layout");

// Sprites queued before they are drawn; a batch is a run of sprites with the same texture.
constexpr int32_t GL_SPRITE_CAPACITY = 16384;

struct GL_BATCH {
    int32_t slot;  // -1: no texture bound
    uint32_t ringMask;  // not 0: merged outline rings drawn with this mask
    int32_t first;
    int32_t count;
};

static SDL_Window* gl_window;
static SDL_GLContext gl_context;
static GLuint gl_target_texture, gl_target_fbo;
static GLuint gl_sampler;
static GLuint gl_program;
static GLint gl_textured_location = -1;
static GLuint gl_vao, gl_quad_buffer, gl_instance_buffer;
static bool gl_quad_ready;

static SPRITE_CONSTANTS gl_sprites[GL_SPRITE_CAPACITY];
static GL_BATCH gl_batches[GL_SPRITE_CAPACITY];
static int32_t gl_sprite_count, gl_batch_count;

// Silhouette copies held back until it is known whether they make an outline ring.
struct GL_HELD {
    RECORDED_SPRITE sprite;
    SPRITE_CONSTANTS constants;
};
static GL_HELD gl_held[GL_RING_COPIES];
static int32_t gl_held_count;

static uint8_t gl_readback[LOGICAL_SCREEN_WIDTH * LOGICAL_SCREEN_HEIGHT * 3];
static uint8_t gl_readback_row[LOGICAL_SCREEN_WIDTH * 3];

static void GLMakeCurrent() {
    if (SDL_GL_GetCurrentContext() != gl_context || SDL_GL_GetCurrentWindow() != gl_window)
        SDL_GL_MakeCurrent(gl_window, gl_context);
}

static void GLStateBind() {
    glBindFramebuffer(GL_FRAMEBUFFER, gl_target_fbo);
    glViewport(0, 0, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour: over; alpha: the source's own alpha replaces what was there.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(gl_program);
    glBindVertexArray(gl_vao);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, gl_sampler);
}

static bool GLDeviceInit(void* window) {
    gl_window = static_cast<SDL_Window*>(window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    gl_context = SDL_GL_CreateContext(gl_window);
    if (!gl_context) {
        fprintf(stderr, "velmora: no OpenGL 3.3 context: %s\n", SDL_GetError());
        gl_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(gl_window, gl_context);
    // Not supported under Xvfb; presenting without waiting is what the game wants anyway.
    SDL_GL_SetSwapInterval(0);
    if (epoxy_gl_version() < 33) {
        fprintf(stderr, "velmora: OpenGL %d.%d is too old, 3.3 is needed\n", epoxy_gl_version() / 10,
                epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(gl_context);
        gl_context = nullptr;
        gl_window = nullptr;
        return false;
    }

    glGenTextures(1, &gl_target_texture);
    glBindTexture(GL_TEXTURE_2D, gl_target_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &gl_target_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_target_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_target_texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fprintf(stderr, "velmora: the 1920 x 1080 render target could not be made\n");
        glDeleteFramebuffers(1, &gl_target_fbo);
        glDeleteTextures(1, &gl_target_texture);
        gl_target_fbo = gl_target_texture = 0;
        SDL_GL_DeleteContext(gl_context);
        gl_context = nullptr;
        gl_window = nullptr;
        return false;
    }

    // Point sampling, repeating outside 0 ... 1.
    glGenSamplers(1, &gl_sampler);
    glSamplerParameteri(gl_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(gl_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(gl_sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(gl_sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(gl_sampler, GL_TEXTURE_WRAP_R, GL_REPEAT);

    glGenVertexArrays(1, &gl_vao);
    GLStateBind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

static GLuint GLShaderCompile(GLenum stage, const char* path, const char* failText, const char* failCaption) {
    static char source[RENDER_SHADER_SOURCE_MAX];
    if (!RenderShaderSourceLoad(path, source, sizeof source)) {
        fprintf(stderr, "velmora: cannot read the shader %s\n", path);
        PlatformMessageBox(failText, failCaption, PLATFORM_MSGBOX_OK);
        return 0;
    }
    const GLuint shader = glCreateShader(stage);
    const char* text = source;
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "velmora: the shader %s does not compile:\n%s\n", path, log);
        glDeleteShader(shader);
        PlatformMessageBox(failText, failCaption, PLATFORM_MSGBOX_OK);
        return 0;
    }
    return shader;
}

static bool GLPipelineInit() {
    const GLuint vs = GLShaderCompile(GL_VERTEX_SHADER, "rom/shaderVS.glsl", "VS.cso 読み込み失敗", "VS");
    const GLuint ps = GLShaderCompile(GL_FRAGMENT_SHADER, "rom/shaderPS.glsl", "PS.cso 読み込み失敗", "PS");
    if (!vs || !ps) {
        if (vs) glDeleteShader(vs);
        if (ps) glDeleteShader(ps);
        return false;
    }
    gl_program = glCreateProgram();
    glAttachShader(gl_program, vs);
    glAttachShader(gl_program, ps);
    glLinkProgram(gl_program);
    glDeleteShader(vs);
    glDeleteShader(ps);
    GLint ok = GL_FALSE;
    glGetProgramiv(gl_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetProgramInfoLog(gl_program, sizeof log, nullptr, log);
        fprintf(stderr, "velmora: the sprite shaders do not link:\n%s\n", log);
        glDeleteProgram(gl_program);
        gl_program = 0;
        // A pair that does not fit is as unusable as a file that cannot be read; the pixel shader
        // is the one that completes the pair, so its message is shown.
        PlatformMessageBox("PS.cso 読み込み失敗", "PS", PLATFORM_MSGBOX_OK);
        return false;
    }
    glUseProgram(gl_program);
    glUniform1i(glGetUniformLocation(gl_program, "spriteTexture"), 0);
    gl_textured_location = glGetUniformLocation(gl_program, "spriteTextured");
    return true;
}

static void GLQuadInit() {
    // Texture coordinate (0, 0) at the sprite's top-left corner, so textures stand upright.
    static const SPRITE_VERTEX quad[4] = {
        {{-0.5f, -0.5f, 0.0f}, {1, 1, 1, 1}, {0, 0}},
        {{0.5f, -0.5f, 0.0f}, {1, 1, 1, 1}, {1, 0}},
        {{-0.5f, 0.5f, 0.0f}, {1, 1, 1, 1}, {0, 1}},
        {{0.5f, 0.5f, 0.0f}, {1, 1, 1, 1}, {1, 1}},
    };
    glBindVertexArray(gl_vao);
    glGenBuffers(1, &gl_quad_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl_quad_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SPRITE_VERTEX),
                          reinterpret_cast<void*>(offsetof(SPRITE_VERTEX, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SPRITE_VERTEX),
                          reinterpret_cast<void*>(offsetof(SPRITE_VERTEX, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SPRITE_VERTEX),
                          reinterpret_cast<void*>(offsetof(SPRITE_VERTEX, texcoord)));

    glGenBuffers(1, &gl_instance_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl_instance_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof gl_sprites, nullptr, GL_STREAM_DRAW);
    for (GLuint location = 3; location <= 10; location++) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    gl_quad_ready = true;
}

// Points the per-sprite attributes at the constant blocks starting with sprite `first`.
static void GLInstanceAttributes(int32_t first) {
    const size_t base = static_cast<size_t>(first) * sizeof(SPRITE_CONSTANTS);
    const GLsizei stride = sizeof(SPRITE_CONSTANTS);
    for (GLuint column = 0; column < 4; column++) {
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(SPRITE_CONSTANTS, matrix) + column * 16));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(SPRITE_CONSTANTS, uvScale)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(SPRITE_CONSTANTS, uvOffset)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(SPRITE_CONSTANTS, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(SPRITE_CONSTANTS, secondColor)));
}

static void GLHeldRelease();

static void GLFlush() {
    GLHeldRelease();
    if (gl_sprite_count == 0) return;
    if (!gl_program || !gl_quad_ready) {
        gl_sprite_count = gl_batch_count = 0;
        return;
    }
    GLMakeCurrent();
    GLStateBind();
    glBindBuffer(GL_ARRAY_BUFFER, gl_instance_buffer);
    // Fresh storage of just the size in use, filled in the same call: the driver need not wait for
    // the previous batches, nor clear a whole buffer's worth of memory it will not read.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_sprite_count) * sizeof(SPRITE_CONSTANTS), gl_sprites,
                 GL_STREAM_DRAW);
    bool ringProgram = false;
    for (int32_t b = 0; b < gl_batch_count; b++) {
        const GL_BATCH& batch = gl_batches[b];
        if (batch.ringMask != 0) {
            if (!ringProgram) {
                GLRingProgramBind();
                // The mask's own filtering: linear, clamped at its padded border.
                glBindSampler(0, 0);
                ringProgram = true;
            }
            glBindTexture(GL_TEXTURE_2D, batch.ringMask);
        } else {
            if (ringProgram) {
                glUseProgram(gl_program);
                glBindSampler(0, gl_sampler);
                ringProgram = false;
            }
            glBindTexture(GL_TEXTURE_2D, batch.slot >= 0 ? texture_slots[batch.slot].handle : 0);
            glUniform1i(gl_textured_location, batch.slot >= 0 ? 1 : 0);
        }
        GLInstanceAttributes(batch.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.count);
    }
    if (ringProgram) {
        glUseProgram(gl_program);
        glBindSampler(0, gl_sampler);
    }
    gl_sprite_count = gl_batch_count = 0;
}

// A quad wholly outside the logical screen leaves no pixel; its corners are the translation plus or
// minus half of each axis row.
static bool GLQuadOffScreen(const SPRITE_MATRIX& world) {
    const float* x = world.m[0];
    const float* y = world.m[1];
    const float* t = world.m[3];
    const float hx = 0.5f * (std::fabs(x[0]) + std::fabs(y[0]));
    const float hy = 0.5f * (std::fabs(x[1]) + std::fabs(y[1]));
    const float halfW = LOGICAL_SCREEN_WIDTH * 0.5f + 1.0f, halfH = LOGICAL_SCREEN_HEIGHT * 0.5f + 1.0f;
    return t[0] + hx < -halfW || t[0] - hx > halfW || t[1] + hy < -halfH || t[1] - hy > halfH;
}

static void GLQueue(const SPRITE_CONSTANTS& constants, int32_t slot, uint32_t ringMask) {
    if (gl_sprite_count == GL_SPRITE_CAPACITY) GLFlush();
    if (gl_batch_count == 0 || gl_batches[gl_batch_count - 1].slot != slot ||
        gl_batches[gl_batch_count - 1].ringMask != ringMask) {
        gl_batches[gl_batch_count++] = GL_BATCH{slot, ringMask, gl_sprite_count, 0};
    }
    gl_sprites[gl_sprite_count++] = constants;
    gl_batches[gl_batch_count - 1].count++;
}

static void GLQueueSprite(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& constants) {
    if (GLQuadOffScreen(sprite.world)) return;
    const int32_t slot = sprite.textureSlot >= 0 && sprite.textureSlot < TEXTURE_SLOT_COUNT &&
                                 texture_slots[sprite.textureSlot].used
                             ? sprite.textureSlot
                             : -1;
    GLQueue(constants, slot, 0);
}

// The held copies go out as the sprites they are, in their order.
static void GLHeldRelease() {
    const int32_t count = gl_held_count;
    gl_held_count = 0;
    for (int32_t i = 0; i < count; i++) GLQueueSprite(gl_held[i].sprite, gl_held[i].constants);
}

static void GLSpriteDraw(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& constants) {
    if (!GLRingCandidate(sprite)) {
        GLHeldRelease();
        GLQueueSprite(sprite, constants);
        return;
    }
    if (gl_held_count > 0 && !GLRingSameSprite(gl_held[0].sprite, sprite)) GLHeldRelease();
    gl_held[gl_held_count++] = GL_HELD{sprite, constants};
    if (gl_held_count < GL_RING_COPIES) return;

    GLMakeCurrent();
    GL_RING ring;
    if (GLRingBuild(&gl_held[0].sprite, sizeof(GL_HELD), ring)) {
        gl_held_count = 0;
        if (!GLQuadOffScreen(ring.world)) GLQueue(ring.constants, -1, ring.mask);
        return;
    }
    // Not a ring after all: the oldest copy goes out alone and the rest may still start one.
    GLQueueSprite(gl_held[0].sprite, gl_held[0].constants);
    memmove(gl_held, gl_held + 1, sizeof(GL_HELD) * (GL_RING_COPIES - 1));
    gl_held_count = GL_RING_COPIES - 1;
}

static bool GLTextureCreate(const TGA_IMAGE& image, uint32_t* handle) {
    GLMakeCurrent();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (image.width > static_cast<uint32_t>(maxSize) || image.height > static_cast<uint32_t>(maxSize)) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, image.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return false;
    }
    *handle = texture;
    return true;
}

static void GLTextureRelease(uint32_t handle) {
    GLMakeCurrent();
    // Sprites still queued may use it.
    GLFlush();
    GLRingMaskForget(handle);
    const GLuint texture = handle;
    glDeleteTextures(1, &texture);
}

static void GLClear() {
    GLFlush();
    GLMakeCurrent();
    GLStateBind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

static bool GLScreenshot(const char* path) {
    GLFlush();
    GLMakeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_target_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, gl_readback);
    // GL hands the bottom row first; the file wants the top row first.
    const size_t row = LOGICAL_SCREEN_WIDTH * 3;
    for (int32_t y = 0; y < LOGICAL_SCREEN_HEIGHT / 2; y++) {
        uint8_t* a = gl_readback + y * row;
        uint8_t* b = gl_readback + (LOGICAL_SCREEN_HEIGHT - 1 - y) * row;
        memcpy(gl_readback_row, a, row);
        memcpy(a, b, row);
        memcpy(b, gl_readback_row, row);
    }
    if (!GLPngWrite(path, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, gl_readback)) {
        fprintf(stderr, "velmora: cannot write the screenshot %s\n", path);
        return false;
    }
    return true;
}

static void GLPresent() {
    GLFlush();
    GLMakeCurrent();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(gl_window, &dw, &dh);
    int32_t x, y, w, h;
    RenderLetterbox(dw, dh, &x, &y, &w, &h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glDisable(GL_SCISSOR_TEST);
    // The bars beside a letterboxed picture are black; a picture that fills the window needs none.
    const bool fills = x == 0 && y == 0 && w == dw && h == dh;
    if (!fills) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_target_fbo);
    // At one to one the copy needs no filtering.
    const bool same = w == LOGICAL_SCREEN_WIDTH && h == LOGICAL_SCREEN_HEIGHT;
    glBlitFramebuffer(0, 0, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(gl_window);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_target_fbo);
}

// The shared quad goes with the game content, before the sound; the rest of the pipeline after it.
static void GLQuadRelease() {
    if (!gl_context) return;
    GLMakeCurrent();
    GLFlush();
    if (gl_instance_buffer) glDeleteBuffers(1, &gl_instance_buffer);
    if (gl_quad_buffer) glDeleteBuffers(1, &gl_quad_buffer);
    gl_instance_buffer = gl_quad_buffer = 0;
    gl_quad_ready = false;
}

static void GLShutdown() {
    if (!gl_context) return;
    GLMakeCurrent();
    gl_sprite_count = gl_batch_count = gl_held_count = 0;
    GLRingShutdown();
    if (gl_instance_buffer) glDeleteBuffers(1, &gl_instance_buffer);
    if (gl_quad_buffer) glDeleteBuffers(1, &gl_quad_buffer);
    if (gl_program) glDeleteProgram(gl_program);
    if (gl_vao) glDeleteVertexArrays(1, &gl_vao);
    if (gl_sampler) glDeleteSamplers(1, &gl_sampler);
    if (gl_target_fbo) glDeleteFramebuffers(1, &gl_target_fbo);
    if (gl_target_texture) glDeleteTextures(1, &gl_target_texture);
    gl_instance_buffer = gl_quad_buffer = gl_program = gl_vao = gl_sampler = gl_target_fbo = gl_target_texture = 0;
    gl_textured_location = -1;
    gl_quad_ready = false;
    SDL_GL_MakeCurrent(gl_window, nullptr);
    SDL_GL_DeleteContext(gl_context);
    gl_context = nullptr;
    gl_window = nullptr;
}

static uint32_t GLTextureSizeMax() {
    GLMakeCurrent();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize > 0 && static_cast<uint32_t>(maxSize) < TGA_SIDE_MAX ? static_cast<uint32_t>(maxSize) : TGA_SIDE_MAX;
}

static void* GLContextGet() { return gl_context; }

static void GLMakeCurrentGame() {
    if (gl_context) SDL_GL_MakeCurrent(gl_window, gl_context);
}

const RENDER_BACKEND render_gl_backend = {
    .deviceInit = GLDeviceInit,
    .pipelineInit = GLPipelineInit,
    .quadInit = GLQuadInit,
    .textureCreate = GLTextureCreate,
    .textureRelease = GLTextureRelease,
    .clear = GLClear,
    .spriteDraw = GLSpriteDraw,
    .flush = GLFlush,
    .screenshot = GLScreenshot,
    .present = GLPresent,
    .shutdown = GLShutdown,
    .glContext = GLContextGet,
    .makeCurrentGame = GLMakeCurrentGame,
    .quadRelease = GLQuadRelease,
    .textureSizeMax = GLTextureSizeMax,
};
