// The GL the backend draws with and the context it draws in: OpenGL 3.3 core through libepoxy in an SDL
// window on the desktop, OpenGL ES 3.0 (WebGL 2) on the page's canvas in the browser. Everything the two
// do differently is here, so the backend's units read the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include "platform/web/web.h"

// The window handle the browser's platform hands out is the canvas's CSS selector.
typedef EMSCRIPTEN_WEBGL_CONTEXT_HANDLE GL_API_CONTEXT;

// Names ES does not have, for the desktop-only paths below that its flags keep from running.
#ifndef GL_DOUBLEBUFFER
#define GL_DOUBLEBUFFER 0x0C32
#endif
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif

// The canvas is sized by the page to its CSS size times devicePixelRatio, never the logical screen's
// exact size for long: the backend always draws into its target and scales that into the canvas.
constexpr bool GL_API_WINDOW_BUFFER = false;
// What a failed context is reported as.
constexpr const char* GL_API_CONTEXT_CALL = "emscripten_webgl_create_context";

inline GL_API_CONTEXT GLApiContextCreate(void* window, char* reason, size_t size) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // An opaque canvas without its own depth or multisampling: the target holds all of that.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The page shows the last frame drawn until the next one; nothing reads the canvas back.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const GL_API_CONTEXT context = emscripten_webgl_create_context(static_cast<const char*>(window), &attributes);
    if (context <= 0) {
        snprintf(reason, size, "no WebGL 2 context on the canvas (error %d)", static_cast<int>(context));
        return 0;
    }
    emscripten_webgl_make_context_current(context);
    return context;
}

inline void GLApiMakeCurrent(void*, GL_API_CONTEXT context) {
    if (emscripten_webgl_get_current_context() != context) emscripten_webgl_make_context_current(context);
}

inline void GLApiDrawableSize(void* window, int* width, int* height) {
    emscripten_get_canvas_element_size(static_cast<const char*>(window), width, height);
}

// The browser shows the canvas once the animation frame's callback returns.
inline void GLApiSwap(void*) {}

inline void GLApiContextDelete(void*, GL_API_CONTEXT context) { emscripten_webgl_destroy_context(context); }

// The context as the editor's control window is handed it: the handle's number.
inline void* GLApiContextPointer(GL_API_CONTEXT context) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(context));
}

// Whether the frame about to be drawn will be seen: of the frames an animation frame runs, only the
// last is shown.
inline bool GLApiFrameShown() { return WebFrameShown(); }

// WebGL 2 is ES 3.0, which has everything the backend needs beyond its two optional calls.
inline bool GLApiVersionEnough(char*, size_t) { return true; }
inline bool GLApiBaseInstance() { return false; }
inline bool GLApiCopyImage() { return false; }
inline void GLApiSrgbWriteOff() {}
// ES has no choice of provoking vertex; nothing the shaders pass is flat, so none is needed.
inline void GLApiProvokingVertexFirst() {}
// The browser keeps its compiler to itself.
inline void GLApiShaderCompilerRelease() {}
// The page cannot tell whether the browser fills pixels in software (WebGL names no renderer): taken
// as a graphics card, whose pixels cost next to nothing.
inline int32_t GLApiSoftwareFillThreads() { return 0; }

// Never called: the flags above keep the backend from these where ES has none.
inline void glDrawArraysInstancedBaseInstance(GLenum, GLint, GLsizei, GLsizei, GLuint) {}
inline void glDrawElementsInstancedBaseInstance(GLenum, GLsizei, GLenum, const void*, GLsizei, GLuint) {}
inline void glCopyImageSubData(GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint, GLint,
                               GLint, GLsizei, GLsizei, GLsizei) {}

// The shaders are written for GLSL 3.30; ES 3.00 takes them once their version line names it and
// gives every type its precision, and without the noperspective qualifier it does not have (the
// sprites are flat, so interpolating with perspective gives the same values).
constexpr const char* GL_API_SHADER_DESKTOP_VERSION = "#version 330 core";
constexpr const char* GL_API_SHADER_ES_HEAD =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DArray;\n";

// The text to compile for a shader source: on ES a copy with the ES head in place of the version line,
// valid until the next call.
inline const char* GLApiShaderSource(const char* source) {
    static char out[65536 + 256];
    const size_t length = strlen(GL_API_SHADER_DESKTOP_VERSION);
    if (strncmp(source, GL_API_SHADER_DESKTOP_VERSION, length) != 0) return source;
    const int written = snprintf(out, sizeof out, "%s%s", GL_API_SHADER_ES_HEAD, source + length);
    if (written <= 0 || static_cast<size_t>(written) >= sizeof out) return source;
    static const char qualifier[] = "noperspective ";
    char* to = out;
    for (const char* from = out; *from;) {
        if (strncmp(from, qualifier, sizeof qualifier - 1) == 0) {
            from += sizeof qualifier - 1;
            continue;
        }
        *to++ = *from++;
    }
    *to = '\0';
    return out;
}

// ES reads pixels as RGBA only: one row at a time through `row` (width x 4 bytes), packed to RGB.
inline void GLApiReadRgb(int width, int height, unsigned char* rgb, unsigned char* row) {
    for (int y = 0; y < height; ++y) {
        glReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        unsigned char* to = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            to[x * 3 + 0] = row[x * 4 + 0];
            to[x * 3 + 1] = row[x * 4 + 1];
            to[x * 3 + 2] = row[x * 4 + 2];
        }
    }
}
constexpr size_t GL_API_READ_ROW_BYTES_PER_PIXEL = 4;

#else
#include <SDL.h>
#include <epoxy/gl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <cstdlib>

typedef SDL_GLContext GL_API_CONTEXT;

constexpr bool GL_API_WINDOW_BUFFER = true;
constexpr const char* GL_API_CONTEXT_CALL = "SDL_GL_CreateContext";

inline GL_API_CONTEXT GLApiContextCreate(void* window, char* reason, size_t size) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    const GL_API_CONTEXT context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        fprintf(stderr, "velmora: no OpenGL 3.3 context: %s\n", SDL_GetError());
        snprintf(reason, size, "no OpenGL 3.3 context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdlWindow, context);
    // Not supported under Xvfb; presenting without waiting is what the game wants anyway.
    SDL_GL_SetSwapInterval(0);
    return context;
}

inline void GLApiMakeCurrent(void* window, GL_API_CONTEXT context) {
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    if (SDL_GL_GetCurrentContext() != context || SDL_GL_GetCurrentWindow() != sdlWindow)
        SDL_GL_MakeCurrent(sdlWindow, context);
}

inline void GLApiDrawableSize(void* window, int* width, int* height) {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), width, height);
}

inline void GLApiSwap(void* window) { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window)); }

inline void GLApiContextDelete(void* window, GL_API_CONTEXT context) {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), nullptr);
    SDL_GL_DeleteContext(context);
}

inline void* GLApiContextPointer(GL_API_CONTEXT context) { return context; }

inline bool GLApiFrameShown() { return true; }

inline bool GLApiVersionEnough(char* reason, size_t size) {
    if (epoxy_gl_version() >= 33) return true;
    fprintf(stderr, "velmora: OpenGL %d.%d is too old, 3.3 is needed\n", epoxy_gl_version() / 10,
            epoxy_gl_version() % 10);
    snprintf(reason, size, "OpenGL %d.%d is too old, 3.3 is needed", epoxy_gl_version() / 10,
             epoxy_gl_version() % 10);
    return false;
}

inline bool GLApiBaseInstance() { return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance"); }
inline bool GLApiCopyImage() { return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image"); }
inline void GLApiSrgbWriteOff() { glDisable(GL_FRAMEBUFFER_SRGB); }
inline void GLApiProvokingVertexFirst() { glProvokingVertex(GL_FIRST_VERTEX_CONVENTION); }
// Lets the driver drop what it keeps for compiling shaders (Mesa: its built-in functions, some
// megabytes), made again should another shader come; a GL without the call keeps it.
inline void GLApiShaderCompilerRelease() {
    if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
}

// How many of the machine's cores Mesa's software renderer fills pixels with: its own thread count
// (LP_NUM_THREADS, else one per core, none meaning the calling thread) on the cores this process may
// run on; 0 for any other renderer, a graphics card.
inline int32_t GLApiSoftwareFillThreads() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !(strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe"))) return 0;
    int32_t cores = SDL_GetCPUCount();
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
    int32_t threads = cores;
    const char* asked = getenv("LP_NUM_THREADS");
    if (asked && *asked) threads = atoi(asked);
    if (threads > cores) threads = cores;
    return threads < 1 ? 1 : threads;
}

inline const char* GLApiShaderSource(const char* source) { return source; }

inline void GLApiReadRgb(int width, int height, unsigned char* rgb, unsigned char*) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}
constexpr size_t GL_API_READ_ROW_BYTES_PER_PIXEL = 3;
#endif
