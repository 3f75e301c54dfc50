// Cost of a frame drawn through WebGL 2 in the browser: the full well over its background, and a late
// game drawn whole, the scenes draw_bench builds on Linux, so that bench/web_bench.py can set one
// against the other. Each timed frame ends with a pixel read back, so the software renderer's work
// is counted.
// Results go to the page as its title "velmora bench NAME MS NAME MS ..." (milliseconds per frame).
#include <GLES3/gl3.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "render/render.h"
#include "scenes/scenes.h"

// The page's title carries the figures (or why there are none) to whoever drives the page.
EM_JS(void, BenchTitleSet, (const char* text), { document.title = UTF8ToString(text); });

// With the page's "count" argument: the WebGL calls the page counts, forgotten, and shown per frame.
EM_JS(void, BenchCallsReset, (), { if (window.benchCalls) window.benchCalls = {}; });
EM_JS(void, BenchCallsShow, (const char* what, int frames), {
    if (!window.benchCalls) return;
    var names = Object.keys(window.benchCalls).sort(function (a, b) { return window.benchCalls[b] - window.benchCalls[a]; });
    console.log(UTF8ToString(what) + " calls per frame: " + names.map(function (n) {
        return n + " " + (window.benchCalls[n] / frames).toFixed(1); }).join(", "));
});

namespace {

// The shipped well filled to the brim: 110 blocks of every colour, as draw_bench fills it.
void FullWellBuild() {
    GameWorldBuild();
    GameMapPlace();
    for (int32_t row = 0; row < 11; ++row) {
        for (int32_t column = 0; column < WELL_COLUMNS; ++column) {
            const int32_t type = GAME_OBJECT_TYPE_BLOCK_RED + (row * 3 + column) % BLOCK_KIND_COUNT;
            GAME_OBJECT prepared = game_object_templates[type];
            prepared.pos = {WellColumnX(column), 436.0f - 88.0f * row, 0.0f};
            GAME_OBJECT* block = GameObjectSpawn(prepared);
            if (block) block->visual.outlineColor = BlockOutlineColor(block->visual.visualId, row * 10 + column);
        }
    }
    CameraReset();
    CameraPlace(0.0f, 32.0f, 1.05f);
}

void FullWellDraw() {
    FrameDraw(FRAME_LAYER_BACKGROUND | FRAME_LAYER_WORLD);
    RenderPresent();
}

// The effects' kinds spawned, a bit each for flash, ring, twinkle, spark (the page's "effects=N"),
// and whether the well's blocks are (the page's "blocks=0" leaves them out).
uint32_t late_effects = 0xF;
uint32_t late_blocks = 1;

// A game late in its run, as draw_bench's: the game scene entered and run a little, the well filled
// and effects about it, drawn with every layer.
void LateGameBuild() {
    GameWorldBuild();
    HudInit();
    OverlayInit();
    CameraReset();
    SceneEnterGame();
    for (int32_t pass = 0; pass < 30; ++pass) ObjectUpdatePass();
    for (int32_t row = 0; row < (late_blocks ? 11 : 0); ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            const int32_t type = GAME_OBJECT_TYPE_BLOCK_RED + (row * 3 + column) % 8;
            GAME_OBJECT prepared = game_object_templates[type];
            prepared.pos = {-432.0f + 96.0f * column, 436.0f - 88.0f * row, 0.0f};
            GAME_OBJECT* block = GameObjectSpawn(prepared);
            if (block) block->visual.outlineColor = BlockOutlineColor(block->visual.visualId, row * 10 + column);
        }
    }
    const int32_t kinds[] = {EFFECT_KIND_FLASH, EFFECT_KIND_RING, EFFECT_KIND_TWINKLE, EFFECT_KIND_SPARK};
    for (int32_t i = 0; i < 24; ++i) {
        const FLOAT3 at = {-400.0f + 35.0f * i, 300.0f - 25.0f * (i % 9), 0.0f};
        if (!(late_effects & (1u << (i % 4)))) continue;
        EffectSpawnAt(kinds[i % 4], at, FLOAT2{1, 1}, 15.0f * i, 1000000);
    }
    ObjectUpdatePass();
}

// The late game's layers drawn (the page's "layers=N" argument draws fewer, to find the costly one).
uint32_t late_layers = FRAME_LAYERS_ALL;

void LateGameDraw() {
    FrameDraw(late_layers);
    RenderPresent();
}

// The scenes timed, in order: each built, drawn a few frames untimed (programs, masks, and the
// software renderer's code for each new drawing state, made on first use), then timed over frames
// until a second has passed and at least 5 were drawn.
struct BENCH_SCENE {
    const char* name;
    void (*build)();
    void (*draw)();
    double milliseconds;
};
BENCH_SCENE bench_scenes[3];
int32_t bench_scene_count, bench_scene_at;
int32_t bench_frame;  // of the scene being timed, the warm-up frames counted below 0
double bench_start, bench_drawing;
// One frame per animation frame, as the game draws (the default): the browser presents the canvas
// between frames, as it does for a player. "no-yield" draws every frame in one go without returning
// to the browser, which on Chromium makes each frame slower the longer it goes on.
bool bench_yield = true;

constexpr int32_t BENCH_WARM_FRAMES = 3;

// Waits until the GPU side has drawn the frame: Chromium may answer glFinish before, but a pixel
// read back has to wait for every draw before it.
void BenchGpuWait() {
    glFinish();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void BenchDone() {
    char title[200];
    int used = std::snprintf(title, sizeof title, "velmora bench");
    for (int32_t i = 0; i < bench_scene_count && used > 0 && used < static_cast<int>(sizeof title); ++i) {
        used += std::snprintf(title + used, sizeof title - used, " %s %.3f", bench_scenes[i].name,
                              bench_scenes[i].milliseconds);
    }
    GameTearDown();
    BenchTitleSet(title);
}

// One frame of the benchmark; false when every scene is timed. A timed frame counts its drawing and
// the glFinish after it (so the software renderer's work is in it), not the wait for the next
// animation frame.
bool BenchFrame() {
    if (bench_scene_at == bench_scene_count) return false;
    BENCH_SCENE& scene = bench_scenes[bench_scene_at];
    // Each build starts the world afresh, as the scenes did when timed one after the other.
    if (bench_frame == -BENCH_WARM_FRAMES) scene.build();
    if (bench_frame == 0) {
        BenchCallsReset();
        bench_start = emscripten_get_now();
        bench_drawing = 0.0;
    }
    const double before = emscripten_get_now();
    scene.draw();
    BenchGpuWait();
    const double now = emscripten_get_now();
    if (bench_frame >= 0) bench_drawing += now - before;
    bench_frame += 1;
    if (bench_frame >= 5 && now - bench_start >= 1000.0) {
        BenchCallsShow(scene.name, bench_frame);
        // What the page's loop reached: frames per second of wall time, waits for animation frames in.
        std::printf("%s: %.1f frames per second in the page's loop\n", scene.name,
                    1000.0 * bench_frame / (now - bench_start));
        scene.milliseconds = bench_drawing / bench_frame;
        bench_scene_at += 1;
        bench_frame = -BENCH_WARM_FRAMES;
    }
    return true;
}

void BenchAnimationFrame() {
    if (BenchFrame()) return;
    emscripten_cancel_main_loop();
    BenchDone();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        unsigned layers = 0;
        if (std::sscanf(argv[i], "layers=%u", &layers) == 1) late_layers = layers;
        if (std::sscanf(argv[i], "effects=%u", &layers) == 1) late_effects = layers;
        if (std::sscanf(argv[i], "blocks=%u", &layers) == 1) late_blocks = layers;
    }
    char message[2 * FILES_PATH_MAX + 128];
    if (!FilesLocate(message, sizeof message) || !PlatformInit(app_platform_callbacks) || !PlatformWindowsCreate()) {
        BenchTitleSet("velmora bench failed: no rom or no canvas");
        return 1;
    }
    RenderDeviceInit();
    RenderPipelineInit();
    if (!RenderDeviceActive()) {
        BenchTitleSet("velmora bench failed: no WebGL 2");
        return 1;
    }
    TextureTableInit();
    SpriteQuadInit();
    GameWorldBuild();
    BackgroundInit();
    BackgroundSelect(4);

    // "late-first": the late game timed before the full well as well, to tell a cost of the scene from
    // one of the frames drawn before it.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "late-first") == 0) {
            bench_scenes[bench_scene_count++] = BENCH_SCENE{"late_game_first", LateGameBuild, LateGameDraw, 0.0};
        }
        if (std::strcmp(argv[i], "no-yield") == 0) bench_yield = false;
    }
    bench_scenes[bench_scene_count++] = BENCH_SCENE{"full_well", FullWellBuild, FullWellDraw, 0.0};
    bench_scenes[bench_scene_count++] = BENCH_SCENE{"late_game", LateGameBuild, LateGameDraw, 0.0};
    bench_frame = -BENCH_WARM_FRAMES;
    if (!bench_yield) {
        while (BenchFrame()) {
        }
        BenchDone();
        return 0;
    }
    emscripten_set_main_loop(BenchAnimationFrame, 0, EM_FALSE);
    return 0;
}
