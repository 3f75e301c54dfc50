// The OpenGL 3.3 core (or ES 3.0) backend: the 1920 x 1080 target, the sprite pipeline, batched quads,
// textures, presentation into the window (letterboxed) and screenshots.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/platform.h"
#include "render/gl/glApi.h"
#include "render/gl/glRender.h"
#include "render/renderBackend.h"

struct SPRITE_VERTEX {
    float position[3];
    float color[4];
    float texcoord[2];
};
static_assert(sizeof(SPRITE_VERTEX) == 36, "the shared quad's vertex layout");

// Every sprite texture is a layer of a 2D array texture, and textures of one size and format share an
// array, so that sprites of different textures can go in one batch; the layer rides in the sprite's
// constant block (its `reserved` x). A texture's handle is its entry here, counted from 1.
constexpr int32_t GL_TEXTURE_ENTRIES = TEXTURE_SLOT_COUNT;
// Layers an array may grow to: as many as fit in 4 megabytes, 1 to 32 (a frame of the game uses
// some twenty textures of 128 x 128, the blocks' and their silhouettes').
constexpr size_t GL_ARRAY_BYTES = 4u << 20;
constexpr int32_t GL_ARRAY_LAYERS_MAX = 32;
struct GL_TEXTURE_ARRAY {
    GLuint name;  // 0: free
    int32_t width, height;
    bool srgb;
    bool boxed;   // the one layer of a texture held as its box, sampled clamped at its edges
    int32_t layers;
    uint32_t used;  // a bit per layer
};
// A texture larger than GL_BOX_SIDE_MIN a side whose texels that are not wholly transparent lie in a
// box at least a sixteenth smaller than the image is held as that box, with one wholly transparent
// texel around it where the image has one: the sprite's texture coordinates are carried into the box,
// and a sample beyond it is clamped onto that transparent surround, so every sample is the texel the
// whole image gives there or a wholly transparent one (both draw modes multiply its alpha in).
// Textures of up to 128 x 128 stay whole: the blocks', the effects' and the cursor's share one array,
// and so one batch, and their boxes would save little.
constexpr uint32_t GL_BOX_SIDE_MIN = 128;
bool gl_textures_boxed = true;
struct GL_TEXTURE_ENTRY {
    int32_t array;  // -1: free
    int32_t layer;
    bool opaque;    // every texel wholly opaque
    bool boxed;
    // The whole image's texture coordinate u is u * boxScale + boxOffset in the box.
    float boxScale[2], boxOffset[2];
};
static GL_TEXTURE_ARRAY gl_arrays[GL_TEXTURE_ENTRIES];
static GL_TEXTURE_ENTRY gl_textures[GL_TEXTURE_ENTRIES];
static bool gl_textures_ready;
// Textures of one size and format the table is about to make: the first of them held whole makes an
// array for as many as are still to come, so that none is grown.
struct GL_TEXTURE_RESERVE {
    uint32_t width, height;
    bool srgb;
    int32_t count;
};
static GL_TEXTURE_RESERVE gl_reserves[GL_TEXTURE_ENTRIES];
static int32_t gl_reserve_count;

static void GLTexturesReset() {
    for (GL_TEXTURE_ARRAY& array : gl_arrays) array = GL_TEXTURE_ARRAY{};
    for (GL_TEXTURE_ENTRY& entry : gl_textures) entry = GL_TEXTURE_ENTRY{-1, 0, false, false, {1.0f, 1.0f}, {}};
    gl_reserve_count = 0;
    gl_textures_ready = true;
}

static const GL_TEXTURE_ENTRY* GLTextureEntry(uint32_t handle) {
    if (!gl_textures_ready || handle == 0 || handle > static_cast<uint32_t>(GL_TEXTURE_ENTRIES)) return nullptr;
    const GL_TEXTURE_ENTRY& entry = gl_textures[handle - 1];
    return entry.array >= 0 ? &entry : nullptr;
}

bool GLTexturePlace(uint32_t handle, GL_TEXTURE_PLACE& place) {
    const GL_TEXTURE_ENTRY* entry = GLTextureEntry(handle);
    if (!entry) return false;
    const GL_TEXTURE_ARRAY& array = gl_arrays[entry->array];
    place = GL_TEXTURE_PLACE{array.name, entry->layer, array.width, array.height, array.layers, array.boxed};
    return true;
}

// Sprites queued before they are drawn (GL_SPRITE_CAPACITY of them); a batch is a run of sprites with
// the same texture.
struct GL_BATCH {
    GLuint array;  // the sprites' texture array; 0: none bound
    GLuint sampler;  // how that array is sampled
    uint32_t ringMask;  // not 0: merged outline rings drawn with this mask
    bool plain;         // textured sprites in the normal mode, drawn by gl_plain_program
    bool opaque;        // plain sprites of a wholly opaque texture at full alpha: drawn without
                        // blending, which leaves the same pixels (source alpha 1 replaces all)
    int32_t first;
    int32_t count;
    bool ringBox;       // rings worked out around their rounded boxes, by the box program
};

static void* gl_window;
static GL_API_CONTEXT gl_context;
static GLuint gl_target_texture, gl_target_fbo;
// Where this frame is drawn: the off-screen target, or (0) the window's own back buffer when the
// window shows the picture at one to one, which spares the copy into the window.
static GLuint gl_draw_fbo;
static bool gl_window_direct_ok;
static GLuint gl_sampler;
// Point sampling clamped at the edges, for the textures held as their boxes.
static GLuint gl_sampler_edge;
static GLuint gl_program;
static GLint gl_textured_location = -1;
// The same pixel shader built with SPRITE_PLAIN defined: textured sprites in the normal mode only,
// without the choices the full one makes per pixel. gl_program itself where it cannot be had.
static GLuint gl_plain_program;
static GLuint gl_vao, gl_quad_buffer, gl_ring_index_buffer;
// Draws may start at an instance other than 0 (GL 4.2, or ARB_base_instance); texels may be copied
// between textures (GL 4.3, or ARB_copy_image).
static bool gl_base_instance, gl_copy_image;
// The sprites' constant blocks go into these in turn, one per flush, each made once at full size: a
// flush neither makes the driver allocate nor waits for the one before (a frame has one flush or a
// few; the window's swap finishes every draw of the frame before a buffer comes round again).
constexpr int32_t GL_INSTANCE_BUFFERS = 3;
static GLuint gl_instance_buffers[GL_INSTANCE_BUFFERS];
static int32_t gl_instance_next;
static bool gl_quad_ready;

static SPRITE_CONSTANTS gl_sprites[GL_SPRITE_CAPACITY];
static GL_BATCH gl_batches[GL_SPRITE_CAPACITY];
static int32_t gl_sprite_count, gl_batch_count;

// What a frame covers is not drawn: every queued sprite gets a depth of its own, nearer than every
// sprite before it in the frame, and the opaque part of each opaque sprite (the whole quad for a
// wholly opaque texture, else the texture's opaque core) is drawn first, nearest first, writing
// depth. Then the sprites are drawn in order over it, depth-tested and without writing depth: a
// pixel keeps the last opaque colour given it and the sprites drawn over that, as drawing everything
// in order leaves it, but is shaded once under an opaque core rather than once per sprite.
// Off by default: on the software renderer the depth test costs more than the pixels it spares (a
// full well takes a quarter more time), and opaque quads drawn without it take the driver's fastest
// path.
bool render_hidden_skipped = false;
// The opaque parts' records fill gl_sprites from its end downwards, so that the newest comes first;
// a batch is a run of them in one texture array, `first` its lowest record.
struct GL_CORE_BATCH {
    GLuint array;
    GLuint sampler;
    uint32_t ringMask;  // not 0: opaque parts of outline rings, drawn by the ring program with this mask
    int32_t first;
    int32_t count;
};
static GL_CORE_BATCH gl_core_batches[GL_SPRITE_CAPACITY];
static int32_t gl_core_count, gl_core_batch_count;
// Depths are handed out from the far end, 1 / 32768 of the depth range apart (two steps of a 16-bit
// buffer); when they run out, what is queued is drawn and the depth buffer cleared.
constexpr int32_t GL_DEPTH_STEPS = 32767;
static int32_t gl_depth_used;
// Whether this frame's target has a depth buffer to draw so (and render_hidden_skipped asks for it).
static bool gl_depth_on;
// The target's depth buffer, and whether the window's back buffer has one of 16 bits or more.
static GLuint gl_target_depth;
static bool gl_window_depth;

// Rings queued in this batch run whose own sprite has not come yet: when it comes with an opaque
// core, the ring's record gets the hole it need not draw. Oldest first, from gl_open_first on; the
// rings' sprites come in the rings' order, so those passed over are not looked at again.
struct GL_OPEN_RING {
    int32_t sprite;  // its record in gl_sprites
    GL_RING ring;
};
constexpr int32_t GL_OPEN_RING_MAX = 1024;
// How far past the oldest a sprite is looked for among the open rings.
constexpr int32_t GL_OPEN_RING_LOOK = 8;
static GL_OPEN_RING gl_open_rings[GL_OPEN_RING_MAX];
static int32_t gl_open_first, gl_open_count;

static bool gl_frame_unshown;

static uint8_t gl_readback[LOGICAL_SCREEN_WIDTH * LOGICAL_SCREEN_HEIGHT * 3];
static uint8_t gl_readback_row[LOGICAL_SCREEN_WIDTH * GL_API_READ_ROW_BYTES_PER_PIXEL];

static void GLMakeCurrent() { GLApiMakeCurrent(gl_window, gl_context); }

static void GLStateBind() {
    glBindFramebuffer(GL_FRAMEBUFFER, gl_draw_fbo);
    glViewport(0, 0, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    GLApiSrgbWriteOff();
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour: over; alpha: the source's own alpha replaces what was there.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Mesa's software renderer draws a strip's two triangles as one rectangle (no diagonal edge to
    // test, whole tiles at once) only when the first vertex leads. The shaders pass nothing flat, so
    // which vertex leads changes no pixel.
    GLApiProvokingVertexFirst();
    glUseProgram(gl_program);
    glBindVertexArray(gl_vao);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, gl_sampler);
}

// The window's back buffer can stand in for the target when it keeps every bit the target does:
// double-buffered, 8 bits per colour channel, one sample per pixel. Its alpha is not needed: the
// blending reads only the source's alpha, and the window and the screenshots show colour only. A
// buffer that says it holds sRGB is written as it is, as the target is, with GL_FRAMEBUFFER_SRGB off.
static bool GLWindowBufferFits() {
    if (!GL_API_WINDOW_BUFFER) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLboolean doubled = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    GLint bits[3] = {0, 0, 0};
    if (doubled) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &bits[0]);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &bits[1]);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &bits[2]);
    }
    GLint depthType = GL_NONE, depthBits = 0;
    if (doubled) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
        if (depthType != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    gl_window_depth = depthType != GL_NONE && depthBits >= 16;
    return doubled && samples == 0 && bits[0] == 8 && bits[1] == 8 && bits[2] == 8;
}

// Chosen at the start of each frame: the window's back buffer when its drawable is exactly the
// logical screen, else the target, copied into the window (scaled, letterboxed) at present. A frame
// that leaves covered pixels out by depth needs a depth buffer, which the game's window does without:
// it is drawn into the target, which gets one of its own.
static void GLDrawTargetChoose() {
    int dw = 0, dh = 0;
    GLApiDrawableSize(gl_window, &dw, &dh);
    const bool direct = gl_window_direct_ok && dw == LOGICAL_SCREEN_WIDTH && dh == LOGICAL_SCREEN_HEIGHT &&
                        !(render_hidden_skipped && !gl_window_depth);
    gl_draw_fbo = direct ? 0 : gl_target_fbo;
}

// Mesa's software renderer takes some megabytes of bin storage from the heap for each frame and gives
// them back at its end; glibc would hand that top of the heap back to the kernel each time, and the
// next frame would fault every page of it in anew (a few milliseconds a frame). Keep it.
static void GLHeapKeep() {
#ifdef __GLIBC__
    static bool kept;
    if (kept) return;
    kept = true;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

bool GLDrawsIntoWindow() { return gl_context && gl_draw_fbo == 0; }

// The call whose failure stopped GLDeviceInit, for the device failure message.
static const char* gl_device_failed_call = GL_API_CONTEXT_CALL;

static const char* GLDeviceFailedCall() { return gl_device_failed_call; }

static char gl_device_failed_reason[256];

static const char* GLDeviceFailedReason() { return gl_device_failed_reason; }

static bool GLDeviceInit(void* window) {
    gl_window = window;
    gl_device_failed_call = GL_API_CONTEXT_CALL;
    gl_device_failed_reason[0] = '\0';
    GLHeapKeep();
    gl_context = GLApiContextCreate(gl_window, gl_device_failed_reason, sizeof gl_device_failed_reason);
    if (!gl_context) {
        gl_window = nullptr;
        return false;
    }
    if (!GLApiVersionEnough(gl_device_failed_reason, sizeof gl_device_failed_reason)) {
        GLApiContextDelete(gl_window, gl_context);
        gl_context = {};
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
        gl_device_failed_call = "glCheckFramebufferStatus";
        glDeleteFramebuffers(1, &gl_target_fbo);
        glDeleteTextures(1, &gl_target_texture);
        gl_target_fbo = gl_target_texture = 0;
        GLApiContextDelete(gl_window, gl_context);
        gl_context = {};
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
    glGenSamplers(1, &gl_sampler_edge);
    glSamplerParameteri(gl_sampler_edge, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(gl_sampler_edge, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(gl_sampler_edge, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gl_sampler_edge, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gl_sampler_edge, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    gl_window_direct_ok = GLWindowBufferFits();
    GLCoverFillThreads(GLApiSoftwareFillThreads());
    // A ring worked out from its box spares the filling threads a mask read per pixel, and costs the
    // calling thread a change of program wherever box and mask rings take turns: it pays where the
    // cut does.
    gl_ring_boxes = gl_covers_cut;
    gl_base_instance = GLApiBaseInstance();
    gl_copy_image = GLApiCopyImage();
    gl_draw_fbo = gl_target_fbo;

    glGenVertexArrays(1, &gl_vao);
    GLStateBind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

static char gl_shader_source[RENDER_SHADER_SOURCE_MAX];

// The message of a shader file that cannot be used, in the pattern of the Windows build's texts:
// the file as read, then 読み込み失敗.
static void GLShaderFailureShow(const char* path, const char* caption) {
    char text[FILES_PATH_MAX + 32];
    snprintf(text, sizeof text, "%s 読み込み失敗", path);
    PlatformMessageBox(text, caption, PLATFORM_MSGBOX_OK);
}

static GLuint GLShaderCompile(GLenum stage, const char* path, const char* failCaption) {
    char* const source = gl_shader_source;
    if (!RenderShaderSourceLoad(path, source, sizeof gl_shader_source)) {
        fprintf(stderr, "velmora: cannot read the shader %s\n", path);
        GLShaderFailureShow(path, failCaption);
        return 0;
    }
    const GLuint shader = glCreateShader(stage);
    const char* text = GLApiShaderSource(source);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "velmora: the shader %s does not compile:\n%s\n", path, log);
        glDeleteShader(shader);
        GLShaderFailureShow(path, failCaption);
        return 0;
    }
    return shader;
}

// The pixel shader just compiled (its text still in gl_shader_source) once more with SPRITE_PLAIN
// defined after its #version line, linked with `vs`; 0, quietly, where that does not build.
static GLuint GLPlainProgramBuild(GLuint vs) {
    static char plain[RENDER_SHADER_SOURCE_MAX + 32];
    const char* versionEnd = strchr(gl_shader_source, '\n');
    if (!versionEnd || strncmp(gl_shader_source, "#version", 8) != 0) return 0;
    const size_t head = static_cast<size_t>(versionEnd - gl_shader_source) + 1;
    memcpy(plain, gl_shader_source, head);
    snprintf(plain + head, sizeof plain - head, "#define SPRITE_PLAIN 1\n%s", gl_shader_source + head);
    const GLuint ps = glCreateShader(GL_FRAGMENT_SHADER);
    const char* text = GLApiShaderSource(plain);
    glShaderSource(ps, 1, &text, nullptr);
    glCompileShader(ps);
    GLint ok = GL_FALSE;
    glGetShaderiv(ps, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(ps);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    glLinkProgram(program);
    glDeleteShader(ps);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "spriteTexture"), 0);
    // Its sprites are all textured (for a shader that still asks).
    const GLint textured = glGetUniformLocation(program, "spriteTextured");
    if (textured >= 0) glUniform1i(textured, 1);
    return program;
}

static bool GLPipelineInit() {
    char vsPath[FILES_PATH_MAX], psPath[FILES_PATH_MAX];
    if (!RomPath(RENDER_SHADER_VS_FILE, vsPath, sizeof vsPath))
        snprintf(vsPath, sizeof vsPath, "%s", RENDER_SHADER_VS_FILE);
    if (!RomPath(RENDER_SHADER_PS_FILE, psPath, sizeof psPath))
        snprintf(psPath, sizeof psPath, "%s", RENDER_SHADER_PS_FILE);
    const GLuint vs = GLShaderCompile(GL_VERTEX_SHADER, vsPath, "VS");
    const GLuint ps = GLShaderCompile(GL_FRAGMENT_SHADER, psPath, "PS");
    if (!vs || !ps) {
        if (vs) glDeleteShader(vs);
        if (ps) glDeleteShader(ps);
        return false;
    }
    gl_program = glCreateProgram();
    glAttachShader(gl_program, vs);
    glAttachShader(gl_program, ps);
    glLinkProgram(gl_program);
    glDeleteShader(ps);
    GLint ok = GL_FALSE;
    glGetProgramiv(gl_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetProgramInfoLog(gl_program, sizeof log, nullptr, log);
        fprintf(stderr, "velmora: the sprite shaders do not link:\n%s\n", log);
        glDeleteProgram(gl_program);
        gl_program = 0;
        glDeleteShader(vs);
        // A pair that does not fit is as unusable as a file that cannot be read; the pixel shader
        // is the one that completes the pair, so its message is shown.
        GLShaderFailureShow(psPath, "PS");
        return false;
    }
    gl_plain_program = GLPlainProgramBuild(vs);
    glDeleteShader(vs);
    if (!gl_plain_program) gl_plain_program = gl_program;
    // The ring program is built now rather than on the first ring, so that with every program of a
    // frame built, the compiler's own memory (some 6 megabytes in Mesa) is let go before the textures
    // are made.
    if (render_rings_merged) GLRingProgramBind(false);
    GLApiShaderCompilerRelease();
    glUseProgram(gl_program);
    glUniform1i(glGetUniformLocation(gl_program, "spriteTexture"), 0);
    gl_textured_location = glGetUniformLocation(gl_program, "spriteTextured");
    return true;
}

static void GLQuadInit() {
    // Texture coordinate (0, 0) at the sprite's top-left corner, so textures stand upright. The ring
    // program places its grid's vertices itself; the rest of the buffer is there so that the
    // vertex attributes it leaves unread still have vertices to read.
    static const SPRITE_VERTEX quad[GL_RING_GRID_VERTICES] = {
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

    // The ring grid's triangles; the index buffer stays with the vertex array.
    glGenBuffers(1, &gl_ring_index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_ring_index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof gl_ring_grid_indices, gl_ring_grid_indices, GL_STATIC_DRAW);

    glGenBuffers(GL_INSTANCE_BUFFERS, gl_instance_buffers);
    for (GLuint buffer : gl_instance_buffers) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof gl_sprites, nullptr, GL_STREAM_DRAW);
    }
    gl_instance_next = 0;
    for (GLuint location = 3; location <= 11; location++) {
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
    // The ring program's hole; the sprite program reads nothing there.
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(SPRITE_CONSTANTS, reserved)));
}

// The opaque parts, nearest first, without blending, writing depth.
static void GLCoresDraw() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    bool ring = true;  // so that the first batch of sprites picks its program
    GLuint sampler = 0;
    for (int32_t b = gl_core_batch_count - 1; b >= 0; b--) {
        const GL_CORE_BATCH& batch = gl_core_batches[b];
        if (batch.ringMask != 0) {
            if (!ring) {
                GLRingProgramBind(false);
                glBindSampler(0, 0);
                sampler = 0;
            }
            ring = true;
            glBindTexture(GL_TEXTURE_2D, batch.ringMask);
        } else {
            if (ring) {
                glUseProgram(gl_plain_program);
                if (gl_plain_program == gl_program) glUniform1i(gl_textured_location, 1);
            }
            if (sampler != batch.sampler) glBindSampler(0, batch.sampler);
            sampler = batch.sampler;
            ring = false;
            glBindTexture(GL_TEXTURE_2D_ARRAY, batch.array);
        }
        if (gl_base_instance) {
            const GLuint first = static_cast<GLuint>(batch.first);
            if (batch.ringMask != 0) {
                glDrawElementsInstancedBaseInstance(GL_TRIANGLES, GL_RING_GRID_INDICES, GL_UNSIGNED_BYTE, nullptr,
                                                    batch.count, first);
            } else {
                glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, batch.count, first);
            }
            continue;
        }
        GLInstanceAttributes(batch.first);
        if (batch.ringMask != 0) {
            glDrawElementsInstanced(GL_TRIANGLES, GL_RING_GRID_INDICES, GL_UNSIGNED_BYTE, nullptr, batch.count);
        } else {
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.count);
        }
    }
    glBindSampler(0, gl_sampler);
    glEnable(GL_BLEND);
    glUseProgram(gl_program);
}

// The queue with each record that later covers hide in part drawn as the pieces they leave, and
// one they hide wholly dropped: rebuilt batch by batch, a record's pieces taken only while every
// record after it still has room.
static SPRITE_CONSTANTS gl_cut_sprites[GL_SPRITE_CAPACITY];
static void GLRecordNarrow(SPRITE_CONSTANTS& record, const float quad[4]);
static GL_BATCH gl_cut_batches[GL_SPRITE_CAPACITY];

static void GLCutApply() {
    int32_t count = 0, batches = 0;
    bool cut = false;
    float pieces[GL_CUT_PIECES_MAX][4];
    for (int32_t b = 0; b < gl_batch_count; b++) {
        const GL_BATCH& batch = gl_batches[b];
        GL_BATCH& out = gl_cut_batches[batches];
        out = batch;
        out.first = count;
        for (int32_t r = batch.first; r < batch.first + batch.count; r++) {
            const int32_t room = GL_SPRITE_CAPACITY - gl_core_count - count - (gl_sprite_count - r);
            int32_t n = GLCoverPieces(r, gl_sprites[r], pieces, GL_CUT_PIECES_MAX);
            if (n > room + 1) n = -1;
            if (n < 0) {
                gl_cut_sprites[count++] = gl_sprites[r];
                continue;
            }
            cut = true;
            for (int32_t k = 0; k < n; k++) {
                gl_cut_sprites[count] = gl_sprites[r];
                GLRecordNarrow(gl_cut_sprites[count++], pieces[k]);
            }
        }
        out.count = count - out.first;
        if (out.count > 0) batches++;
    }
    // Nothing cut: the queue stands as it was.
    if (!cut) return;
    memcpy(gl_sprites, gl_cut_sprites, sizeof(SPRITE_CONSTANTS) * count);
    memcpy(gl_batches, gl_cut_batches, sizeof(GL_BATCH) * batches);
    gl_sprite_count = count;
    gl_batch_count = batches;
}

// Draws what is queued.
static void GLDrawQueued() {
    gl_open_first = gl_open_count = 0;
    if (gl_covers_cut && !gl_depth_on && gl_sprite_count > 0) GLCutApply();
    GLCoverStart();
    if (gl_sprite_count == 0 && gl_core_count == 0) return;
    if (!gl_program || !gl_quad_ready) {
        gl_sprite_count = gl_batch_count = gl_core_count = gl_core_batch_count = 0;
        return;
    }
    GLMakeCurrent();
    GLStateBind();
    glBindBuffer(GL_ARRAY_BUFFER, gl_instance_buffers[gl_instance_next]);
    gl_instance_next = (gl_instance_next + 1) % GL_INSTANCE_BUFFERS;
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(gl_sprite_count) * sizeof(SPRITE_CONSTANTS), gl_sprites);
    if (gl_core_count > 0) {
        const int32_t first = GL_SPRITE_CAPACITY - gl_core_count;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * sizeof(SPRITE_CONSTANTS),
                        static_cast<GLsizeiptr>(gl_core_count) * sizeof(SPRITE_CONSTANTS), gl_sprites + first);
    }
    // With base instances the attributes point at the first record once, and each batch names its
    // own first instance; without, they are pointed anew for each batch.
    if (gl_base_instance) GLInstanceAttributes(0);
    if (gl_core_count > 0) GLCoresDraw();
    if (gl_depth_on) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // GLStateBind left the full sprite program in use, blending on.
    enum { PROGRAM_FULL, PROGRAM_PLAIN, PROGRAM_RING, PROGRAM_RING_BOX } program = PROGRAM_FULL;
    int32_t textured = -1;  // what the full program's spriteTextured holds, -1: not known
    GLuint sampler = gl_sampler;  // as GLStateBind left it
    bool blending = true;
    for (int32_t b = 0; b < gl_batch_count; b++) {
        const GL_BATCH& batch = gl_batches[b];
        if (batch.opaque == blending) {
            if (batch.opaque) glDisable(GL_BLEND);
            else glEnable(GL_BLEND);
            blending = !batch.opaque;
        }
        if (batch.ringMask != 0) {
            const auto want = batch.ringBox ? PROGRAM_RING_BOX : PROGRAM_RING;
            if (program != want) {
                GLRingProgramBind(batch.ringBox);
                // The mask's own filtering: linear, clamped at its padded border.
                glBindSampler(0, 0);
                sampler = 0;
                program = want;
            }
            glBindTexture(GL_TEXTURE_2D, batch.ringMask);
        } else {
            if (sampler != batch.sampler) glBindSampler(0, batch.sampler);
            sampler = batch.sampler;
            if (batch.plain) {
                if (program != PROGRAM_PLAIN) glUseProgram(gl_plain_program);
                program = PROGRAM_PLAIN;
            } else {
                if (program != PROGRAM_FULL) glUseProgram(gl_program);
                program = PROGRAM_FULL;
                const int32_t want = batch.array != 0 ? 1 : 0;
                if (want != textured) glUniform1i(gl_textured_location, want);
                textured = want;
            }
            glBindTexture(GL_TEXTURE_2D_ARRAY, batch.array);
        }
        if (gl_base_instance) {
            const GLuint first = static_cast<GLuint>(batch.first);
            if (batch.ringMask != 0) {
                glDrawElementsInstancedBaseInstance(GL_TRIANGLES, GL_RING_GRID_INDICES, GL_UNSIGNED_BYTE, nullptr,
                                                    batch.count, first);
            } else {
                glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, batch.count, first);
            }
            continue;
        }
        GLInstanceAttributes(batch.first);
        if (batch.ringMask != 0) {
            glDrawElementsInstanced(GL_TRIANGLES, GL_RING_GRID_INDICES, GL_UNSIGNED_BYTE, nullptr, batch.count);
        } else {
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.count);
        }
    }
    if (!blending) glEnable(GL_BLEND);
    if (sampler != gl_sampler) glBindSampler(0, gl_sampler);
    if (program != PROGRAM_FULL) glUseProgram(gl_program);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    gl_sprite_count = gl_batch_count = gl_core_count = gl_core_batch_count = 0;
}

static void GLFlush() { GLDrawQueued(); }

// Room for a sprite and its opaque part, and the depth of the next sprite in clip space (0 when the
// frame is drawn without depth).
static float GLDepthTake() {
    if (gl_sprite_count + gl_core_count + 2 > GL_SPRITE_CAPACITY) GLDrawQueued();
    if (!gl_depth_on) return 0.0f;
    if (gl_depth_used == GL_DEPTH_STEPS) {
        // Everything drawn so far is behind what comes next.
        GLDrawQueued();
        GLMakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, gl_draw_fbo);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        gl_depth_used = 0;
    }
    gl_depth_used++;
    return 1.0f - static_cast<float>(gl_depth_used) / 16384.0f;
}

// The record's clip-space depth made `z` everywhere on its quad (the sprites are flat: their own z
// and the projection's leave it 0).
static void GLDepthSet(SPRITE_CONSTANTS& record, float z) {
    record.matrix[2][0] = record.matrix[2][1] = record.matrix[2][2] = 0.0f;
    record.matrix[2][3] = z;
}

// The opaque part of a sprite queued at depth `z`: the whole quad, or the rectangle `quad` of it (in
// the sprite's own units) with its texture coordinates.
// A record narrowed to the rectangle `quad` of its quad (in the sprite's own units), with the texture
// coordinates it had there.
static void GLRecordNarrow(SPRITE_CONSTANTS& record, const float quad[4]) {
    const float sx = quad[2] - quad[0], sy = quad[3] - quad[1];
    const float cx = 0.5f * (quad[0] + quad[2]), cy = 0.5f * (quad[1] + quad[3]);
    for (int32_t c = 0; c < 4; c++) {
        const float m0 = record.matrix[c][0], m1 = record.matrix[c][1];
        record.matrix[c][3] += cx * m0 + cy * m1;
        record.matrix[c][0] = sx * m0;
        record.matrix[c][1] = sy * m1;
    }
    // The quad's texture coordinate runs 0 ... 1 from its corner at -0.5.
    record.uvOffset[0] += record.uvScale[0] * (quad[0] + 0.5f);
    record.uvOffset[1] += record.uvScale[1] * (quad[1] + 0.5f);
    record.uvScale[0] *= sx;
    record.uvScale[1] *= sy;
}

// A ring's opaque part is its quad narrowed, drawn whole: its hole put in a corner, where it is empty.
static void GLCoreQueue(const SPRITE_CONSTANTS& constants, GLuint array, GLuint sampler, uint32_t ringMask,
                        float layer, float z, const float* quad) {
    const int32_t at = GL_SPRITE_CAPACITY - 1 - gl_core_count;
    SPRITE_CONSTANTS& record = gl_sprites[at];
    record = constants;
    if (ringMask != 0) {
        record.reserved[0] = record.reserved[1] = record.reserved[2] = record.reserved[3] = 0.5f;
        record.uvOffset[2] = record.uvOffset[3] = 0.0f;
    } else {
        record.reserved[0] = layer;
    }
    if (quad) GLRecordNarrow(record, quad);
    GLDepthSet(record, z);
    const GL_CORE_BATCH* last = gl_core_batch_count > 0 ? &gl_core_batches[gl_core_batch_count - 1] : nullptr;
    if (!last || last->array != array || last->ringMask != ringMask)
        gl_core_batches[gl_core_batch_count++] = GL_CORE_BATCH{array, sampler, ringMask, at, 0};
    GL_CORE_BATCH& batch = gl_core_batches[gl_core_batch_count - 1];
    batch.first = at;
    batch.count++;
    gl_core_count++;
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

static void GLQueue(const SPRITE_CONSTANTS& constants, GLuint array, GLuint sampler, uint32_t ringMask, bool plain,
                    bool opaque, bool ringBox) {
    if (gl_sprite_count + gl_core_count == GL_SPRITE_CAPACITY) GLDrawQueued();
    const GL_BATCH* last = gl_batch_count > 0 ? &gl_batches[gl_batch_count - 1] : nullptr;
    if (!last || last->array != array || last->ringMask != ringMask || last->plain != plain ||
        last->opaque != opaque || last->ringBox != ringBox) {
        gl_batches[gl_batch_count++] = GL_BATCH{array, sampler, ringMask, plain, opaque, gl_sprite_count, 0, ringBox};
    }
    GLCutForbid(gl_sprite_count);
    gl_sprites[gl_sprite_count++] = constants;
    gl_batches[gl_batch_count - 1].count++;
}

// A sprite that may be an open ring's own: the first ring it fits gets its hole, and the rings before
// that one are passed over for good.
static void GLOpenRingsClose(const RECORDED_SPRITE& sprite) {
    const int32_t look = gl_open_count < GL_OPEN_RING_LOOK ? gl_open_count : GL_OPEN_RING_LOOK;
    for (int32_t k = 0; k < look; k++) {
        GL_OPEN_RING& open = gl_open_rings[gl_open_first + k];
        float hole[4], chamfer[2];
        if (!GLRingHoleFit(open.ring, sprite, gl_covers_cut, hole, chamfer)) continue;
        memcpy(gl_sprites[open.sprite].reserved, hole, sizeof hole);
        memcpy(gl_sprites[open.sprite].uvOffset + 2, chamfer, sizeof chamfer);
        gl_open_first += k + 1;
        gl_open_count -= k + 1;
        if (gl_open_count == 0) gl_open_first = 0;
        return;
    }
}

static void GLQueueSprite(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& given) {
    if (GLQuadOffScreen(sprite.world)) return;
    const GL_TEXTURE_ENTRY* texture = sprite.textureSlot >= 0 && sprite.textureSlot < TEXTURE_SLOT_COUNT &&
                                              texture_slots[sprite.textureSlot].used
                                          ? GLTextureEntry(texture_slots[sprite.textureSlot].handle)
                                          : nullptr;
    // A texture held as its box is sampled there: the same texels at the same places of the sprite.
    SPRITE_CONSTANTS constants = given;
    if (texture && texture->boxed) {
        for (int32_t i = 0; i < 2; i++) {
            constants.uvScale[i] *= texture->boxScale[i];
            constants.uvOffset[i] = constants.uvOffset[i] * texture->boxScale[i] + texture->boxOffset[i];
        }
    }
    const GLuint sampler = texture && texture->boxed ? gl_sampler_edge : gl_sampler;
    // The vertex shader's own test for the silhouette: a second colour other than all -1.
    const float* second = constants.secondColor;
    const bool plain = texture && second[0] == -1.0f && second[1] == -1.0f && second[2] == -1.0f && second[3] == -1.0f;
    // Alpha 1 everywhere: every texel opaque, and the colour's alpha at least 1 (the shader clamps).
    const bool opaque = plain && constants.color[3] >= 1.0f && texture->opaque;
    const GLuint array = texture ? gl_arrays[texture->array].name : 0;
    const float layer = texture ? static_cast<float>(texture->layer) : 0.0f;
    const float z = GLDepthTake();
    if (gl_depth_on && opaque) {
        // Wholly opaque: drawn with the opaque parts only.
        GLCoreQueue(constants, array, sampler, 0, layer, z, nullptr);
    } else {
        GLQueue(constants, array, sampler, 0, plain, opaque, false);
        SPRITE_CONSTANTS& record = gl_sprites[gl_sprite_count - 1];
        record.reserved[0] = layer;
        // What it leaves wholly transparent is not drawn (either draw mode multiplies the texel's alpha
        // in, so such pixels keep their colour).
        float quad[4];
        if (texture && GLMarkedQuad(sprite, quad)) GLRecordNarrow(record, quad);
        if (gl_depth_on) {
            GLDepthSet(record, z);
            if (plain && GLOpaqueCoreQuad(sprite, quad, GL_CORE_MARGIN_OWN_QUAD))
                GLCoreQueue(constants, array, sampler, 0, layer, z, quad);
        } else if (plain && gl_covers_cut) {
            const int32_t at = gl_sprite_count - 1;
            GLCutAllow(at);
            static const float whole[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            if (opaque) {
                GLCoverAdd(at, constants, whole);
            } else if (GLOpaqueCoreQuad(sprite, quad, GL_CORE_MARGIN_SAME_QUAD)) {
                GLCoverAdd(at, constants, quad);
            }
        }
    }
    if (gl_open_count > 0 && texture) GLOpenRingsClose(sprite);
}

static void GLQueueRing(const GL_RING& ring) {
    if (GLQuadOffScreen(ring.world)) return;
    const float z = GLDepthTake();
    GLQueue(ring.box ? ring.boxConstants : ring.constants, 0, 0, ring.mask, false, false, ring.box);
    if (gl_depth_on) {
        GLDepthSet(gl_sprites[gl_sprite_count - 1], z);
        for (int32_t k = 0; k < ring.coreCount; k++) GLCoreQueue(ring.constants, 0, 0, ring.mask, 0.0f, z, ring.cores[k]);
    } else if (gl_covers_cut) {
        // Where the ring's hole lies its own sprite paints later, so the whole core covers what came before.
        for (int32_t k = 0; k < ring.coreCount; k++) GLCoverAdd(gl_sprite_count - 1, ring.constants, ring.cores[k]);
    }
    // A flush on the way emptied the list; the ring is the record just queued either way.
    if (gl_open_first + gl_open_count == GL_OPEN_RING_MAX) {
        if (gl_open_count == GL_OPEN_RING_MAX) {
            gl_open_first = 1;  // the oldest keeps its whole quad
            gl_open_count--;
        }
        memmove(gl_open_rings, gl_open_rings + gl_open_first, sizeof(GL_OPEN_RING) * gl_open_count);
        gl_open_first = 0;
    }
    gl_open_rings[gl_open_first + gl_open_count++] = GL_OPEN_RING{gl_sprite_count - 1, ring};
}

static void GLSpriteDraw(const RECORDED_SPRITE& sprite, const SPRITE_CONSTANTS& constants) {
    if (gl_frame_unshown) return;
    GLQueueSprite(sprite, constants);
}

static bool GLOutlineDraw(const SPRITE_OUTLINE& outline) {
    // A frame nobody sees takes the ring whole, so that no copies are queued for it either.
    if (gl_frame_unshown) return true;
    GLMakeCurrent();
    GL_RING ring;
    if (!GLRingBuild(outline, ring)) return false;
    GLQueueRing(ring);
    return true;
}

// The layers an array of textures of this size may grow to.
static int32_t GLArrayLayersMax(uint32_t width, uint32_t height) {
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    const size_t fit = bytes > 0 ? GL_ARRAY_BYTES / bytes : 1;
    return fit < 1 ? 1 : fit > GL_ARRAY_LAYERS_MAX ? GL_ARRAY_LAYERS_MAX : static_cast<int32_t>(fit);
}

static GLuint GLArrayMake(uint32_t width, uint32_t height, bool srgb, int32_t layers) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

// A free layer of an array of this size and format. Without one, the first texture of a reserved
// size makes an array for the `reserved` textures of that size still to come (this one among them);
// else a full array grows to twice its layers (its texels copied over; sprites queued with the old one
// are drawn first), up to GLArrayLayersMax; past that, or without glCopyImageSubData, a new array of
// one layer is made. A texture held as its box always gets an array of its own. False when the driver
// cannot make one.
static bool GLArrayLayerTake(uint32_t width, uint32_t height, bool srgb, bool boxed, int32_t reserved,
                             int32_t* arrayIndex, int32_t* layer) {
    int32_t freeIndex = -1, grow = -1;
    const int32_t most = GLArrayLayersMax(width, height);
    for (int32_t a = 0; a < GL_TEXTURE_ENTRIES; a++) {
        GL_TEXTURE_ARRAY& array = gl_arrays[a];
        if (!array.name) {
            if (freeIndex < 0) freeIndex = a;
            continue;
        }
        if (boxed || array.boxed || array.width != static_cast<int32_t>(width) ||
            array.height != static_cast<int32_t>(height) || array.srgb != srgb) {
            continue;
        }
        for (int32_t l = 0; l < array.layers; l++) {
            if (array.used & (1u << l)) continue;
            array.used |= 1u << l;
            *arrayIndex = a;
            *layer = l;
            return true;
        }
        if (grow < 0 && array.layers < most) grow = a;
    }
    if (reserved < 1 || boxed) reserved = 1;
    if (reserved == 1 && grow >= 0 && gl_copy_image) {
        GL_TEXTURE_ARRAY& array = gl_arrays[grow];
        const int32_t layers = array.layers * 2 < most ? array.layers * 2 : most;
        const GLuint name = GLArrayMake(width, height, srgb, layers);
        if (name) {
            GLFlush();
            glCopyImageSubData(array.name, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, name, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0,
                               static_cast<GLsizei>(width), static_cast<GLsizei>(height), array.layers);
            glDeleteTextures(1, &array.name);
            array.name = name;
            *arrayIndex = grow;
            *layer = array.layers;
            array.used |= 1u << array.layers;
            array.layers = layers;
            return true;
        }
    }
    if (freeIndex < 0) return false;
    const int32_t layers = reserved < most ? reserved : most;
    const GLuint name = GLArrayMake(width, height, srgb, layers);
    if (!name) return false;
    gl_arrays[freeIndex] =
        GL_TEXTURE_ARRAY{name, static_cast<int32_t>(width), static_cast<int32_t>(height), srgb, boxed, layers, 1u};
    *arrayIndex = freeIndex;
    *layer = 0;
    return true;
}

// Textures of one size and format about to be made, `count` of them: their arrays are made as the
// first of them held whole comes, each as full as it may be, so that none is grown (each growth is a
// new array the driver clears, and a copy) nor left with room it does not use.
static void GLTextureReserve(uint32_t width, uint32_t height, bool srgb, int32_t count) {
    if (!gl_textures_ready) GLTexturesReset();
    if (width == 0 || height == 0 || count < 1) return;
    for (int32_t r = 0; r < gl_reserve_count; r++) {
        GL_TEXTURE_RESERVE& reserve = gl_reserves[r];
        if (reserve.width == width && reserve.height == height && reserve.srgb == srgb) {
            reserve.count += count;
            return;
        }
    }
    if (gl_reserve_count < GL_TEXTURE_ENTRIES) gl_reserves[gl_reserve_count++] = GL_TEXTURE_RESERVE{width, height, srgb, count};
}

// The reserved textures of the image's size and format still to come, this one among them, counted
// down by one; 0 when none were reserved.
static int32_t GLReserveTake(const TGA_IMAGE& image) {
    for (int32_t r = 0; r < gl_reserve_count; r++) {
        GL_TEXTURE_RESERVE& reserve = gl_reserves[r];
        if (reserve.width == image.width && reserve.height == image.height && reserve.srgb == image.srgb &&
            reserve.count > 0) {
            return reserve.count--;
        }
    }
    return 0;
}

static void GLArrayLayerGive(int32_t arrayIndex, int32_t layer) {
    GL_TEXTURE_ARRAY& array = gl_arrays[arrayIndex];
    array.used &= ~(1u << layer);
    if (array.used == 0) {
        glDeleteTextures(1, &array.name);
        array = GL_TEXTURE_ARRAY{};
    }
}

// The rectangle of the image a texture holds (x0, y0, x1, y1, texels x0 ... x1 - 1): its texels not
// wholly transparent and one more on each side where the image has one; the whole image for one
// that is small, wholly transparent or not worth boxing (see GL_BOX_SIDE_MIN).
static void GLTextureBoxFind(const TGA_IMAGE& image, int32_t box[4]) {
    const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
    box[0] = box[1] = 0;
    box[2] = w;
    box[3] = h;
    if (!gl_textures_boxed || !image.pixels || (image.width <= GL_BOX_SIDE_MIN && image.height <= GL_BOX_SIDE_MIN))
        return;
    int32_t x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* row = image.pixels + static_cast<size_t>(y) * w * 4;
        for (int32_t x = 0; x < w; x++) {
            if (row[x * 4 + 3] == 0) continue;
            x0 = x < x0 ? x : x0;
            x1 = x + 1 > x1 ? x + 1 : x1;
            y0 = y < y0 ? y : y0;
            y1 = y + 1;
        }
    }
    if (x0 >= x1) return;
    x0 = x0 > 0 ? x0 - 1 : 0;
    y0 = y0 > 0 ? y0 - 1 : 0;
    x1 = x1 < w ? x1 + 1 : w;
    y1 = y1 < h ? y1 + 1 : h;
    if (static_cast<int64_t>(x1 - x0) * (y1 - y0) * 16 > static_cast<int64_t>(w) * h * 15) return;
    box[0] = x0;
    box[1] = y0;
    box[2] = x1;
    box[3] = y1;
}

static bool GLTextureCreate(const TGA_IMAGE& image, uint32_t* handle) {
    GLMakeCurrent();
    if (!gl_textures_ready) GLTexturesReset();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (image.width > static_cast<uint32_t>(maxSize) || image.height > static_cast<uint32_t>(maxSize)) return false;
    int32_t entryIndex = -1;
    for (int32_t e = 0; e < GL_TEXTURE_ENTRIES && entryIndex < 0; e++) {
        if (gl_textures[e].array < 0) entryIndex = e;
    }
    if (entryIndex < 0) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    int32_t box[4];
    GLTextureBoxFind(image, box);
    const uint32_t boxWidth = static_cast<uint32_t>(box[2] - box[0]), boxHeight = static_cast<uint32_t>(box[3] - box[1]);
    const bool boxed = boxWidth != image.width || boxHeight != image.height;
    const int32_t reserved = GLReserveTake(image);
    int32_t arrayIndex = -1, layer = 0;
    if (!GLArrayLayerTake(boxWidth, boxHeight, image.srgb, boxed, reserved, &arrayIndex, &layer)) return false;
    glBindTexture(GL_TEXTURE_2D_ARRAY, gl_arrays[arrayIndex].name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.width));
    const uint8_t* first =
        image.pixels ? image.pixels + (static_cast<size_t>(box[1]) * image.width + static_cast<size_t>(box[0])) * 4 : nullptr;
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, static_cast<GLsizei>(boxWidth), static_cast<GLsizei>(boxHeight),
                    1, GL_RGBA, GL_UNSIGNED_BYTE, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (glGetError() != GL_NO_ERROR) {
        GLArrayLayerGive(arrayIndex, layer);
        return false;
    }
    bool opaque = image.pixels != nullptr;
    const size_t texels = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; opaque && i < texels; i++) opaque = image.pixels[i * 4 + 3] == 255;
    GL_TEXTURE_ENTRY entry{arrayIndex, layer, opaque, boxed, {1.0f, 1.0f}, {0.0f, 0.0f}};
    if (boxed) {
        entry.boxScale[0] = static_cast<float>(image.width) / static_cast<float>(boxWidth);
        entry.boxScale[1] = static_cast<float>(image.height) / static_cast<float>(boxHeight);
        entry.boxOffset[0] = -static_cast<float>(box[0]) / static_cast<float>(boxWidth);
        entry.boxOffset[1] = -static_cast<float>(box[1]) / static_cast<float>(boxHeight);
    }
    gl_textures[entryIndex] = entry;
    *handle = static_cast<uint32_t>(entryIndex + 1);
    GLOutlineTextureMade(*handle, image);
    return true;
}

static void GLTextureRelease(uint32_t handle) {
    GLMakeCurrent();
    // Sprites still queued may use it.
    GLFlush();
    GLRingMaskForget(handle);
    if (!GLTextureEntry(handle)) return;
    GL_TEXTURE_ENTRY& entry = gl_textures[handle - 1];
    GLArrayLayerGive(entry.array, entry.layer);
    entry = GL_TEXTURE_ENTRY{-1, 0, false, false, {1.0f, 1.0f}, {0.0f, 0.0f}};
}

// The target's depth buffer, made the first time a frame drawn into the target leaves covered pixels
// out (4 megabytes the game does without otherwise); without one every sprite is drawn.
static bool gl_target_depth_tried;

static void GLTargetDepthMake() {
    if (gl_target_depth || gl_target_depth_tried) return;
    gl_target_depth_tried = true;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl_target_fbo);
    glGenRenderbuffers(1, &gl_target_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, gl_target_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl_target_depth);
    if (glGetError() != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &gl_target_depth);
        gl_target_depth = 0;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

static void GLClear() {
    GLFlush();
    // A frame that nobody will see (the browser shows only the last of the frames it runs at once) is
    // not drawn at all.
    gl_frame_unshown = !GLApiFrameShown();
    if (gl_frame_unshown) return;
    GLMakeCurrent();
    GLDrawTargetChoose();
    if (render_hidden_skipped && gl_draw_fbo == gl_target_fbo) GLTargetDepthMake();
    GLStateBind();
    gl_depth_on = render_hidden_skipped && (gl_draw_fbo == 0 ? gl_window_depth : gl_target_depth != 0);
    gl_depth_used = 0;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | (gl_depth_on ? GL_DEPTH_BUFFER_BIT : 0));
}

static bool GLScreenshot(const char* path) {
    GLFlush();
    GLMakeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_draw_fbo);
    if (gl_draw_fbo == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLApiReadRgb(LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT, gl_readback, gl_readback_row);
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
    if (gl_frame_unshown) return;
    GLFlush();
    GLMakeCurrent();
    if (gl_draw_fbo == 0) {
        // Drawn where the window shows it.
        GLApiSwap(gl_window);
        return;
    }
    int dw = 0, dh = 0;
    GLApiDrawableSize(gl_window, &dw, &dh);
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
    GLApiSwap(gl_window);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_target_fbo);
}

static void GLInstanceBuffersDelete() {
    for (GLuint& buffer : gl_instance_buffers) {
        if (buffer) glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

// The shared quad goes with the game content, before the sound; the rest of the pipeline after it.
static void GLQuadRelease() {
    if (!gl_context) return;
    GLMakeCurrent();
    GLFlush();
    GLInstanceBuffersDelete();
    if (gl_quad_buffer) glDeleteBuffers(1, &gl_quad_buffer);
    if (gl_ring_index_buffer) glDeleteBuffers(1, &gl_ring_index_buffer);
    gl_quad_buffer = gl_ring_index_buffer = 0;
    gl_quad_ready = false;
}

static void GLShutdown() {
    if (!gl_context) return;
    GLMakeCurrent();
    gl_sprite_count = gl_batch_count = gl_open_first = gl_open_count = 0;
    gl_core_count = gl_core_batch_count = gl_depth_used = 0;
    gl_depth_on = gl_window_depth = false;
    for (GL_TEXTURE_ARRAY& array : gl_arrays) {
        if (array.name) glDeleteTextures(1, &array.name);
    }
    GLTexturesReset();
    GLRingShutdown();
    GLInstanceBuffersDelete();
    if (gl_quad_buffer) glDeleteBuffers(1, &gl_quad_buffer);
    if (gl_ring_index_buffer) glDeleteBuffers(1, &gl_ring_index_buffer);
    gl_ring_index_buffer = 0;
    if (gl_plain_program && gl_plain_program != gl_program) glDeleteProgram(gl_plain_program);
    if (gl_program) glDeleteProgram(gl_program);
    gl_plain_program = 0;
    if (gl_vao) glDeleteVertexArrays(1, &gl_vao);
    if (gl_sampler) glDeleteSamplers(1, &gl_sampler);
    if (gl_sampler_edge) glDeleteSamplers(1, &gl_sampler_edge);
    if (gl_target_fbo) glDeleteFramebuffers(1, &gl_target_fbo);
    if (gl_target_depth) glDeleteRenderbuffers(1, &gl_target_depth);
    gl_target_depth = 0;
    gl_target_depth_tried = false;
    if (gl_target_texture) glDeleteTextures(1, &gl_target_texture);
    gl_quad_buffer = gl_program = gl_vao = gl_sampler = gl_sampler_edge = gl_target_fbo = gl_target_texture = 0;
    gl_draw_fbo = 0;
    gl_window_direct_ok = false;
    gl_base_instance = gl_copy_image = false;
    gl_textured_location = -1;
    gl_quad_ready = false;
    GLApiContextDelete(gl_window, gl_context);
    gl_context = {};
    gl_window = nullptr;
}

static uint32_t GLTextureSizeMax() {
    GLMakeCurrent();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize > 0 && static_cast<uint32_t>(maxSize) < TGA_SIDE_MAX ? static_cast<uint32_t>(maxSize) : TGA_SIDE_MAX;
}

static void* GLContextGet() { return GLApiContextPointer(gl_context); }

// The two rule pages (1024 x 1024, some 4 megabytes each in the driver) are seldom opened; the title
// (960 x 540) and everything smaller is drawn soon after start and is made at start.
constexpr uint32_t GL_TEXTURE_LATE_TEXELS = 1024 * 1024;

const RENDER_BACKEND render_gl_backend = {
    .deviceInit = GLDeviceInit,
    .pipelineInit = GLPipelineInit,
    .quadInit = GLQuadInit,
    .textureCreate = GLTextureCreate,
    .textureRelease = GLTextureRelease,
    .clear = GLClear,
    .spriteDraw = GLSpriteDraw,
    .outlineDraw = GLOutlineDraw,
    .flush = GLFlush,
    .screenshot = GLScreenshot,
    .present = GLPresent,
    .shutdown = GLShutdown,
    .glContext = GLContextGet,
    .quadRelease = GLQuadRelease,
    .textureSizeMax = GLTextureSizeMax,
    .textureReserve = GLTextureReserve,
    .deviceFailedCall = GLDeviceFailedCall,
    .deviceFailedReason = GLDeviceFailedReason,
    .textureLateTexels = GL_TEXTURE_LATE_TEXELS,
};
