// Cost of drawing through the GL backend in a 1920 x 1080 window: the full well with its outline
// rings merged and as 32 copies each, with every sprite drawn whole and with the depth buffer, the
// floor of one opaque write per screen pixel, a late game's frame, plain sprites by the thousand, and
// a frame with nothing in it.
// Run from the repository root (the shaders and textures are read from rom/); needs a display.
// Times are wall-clock: most of a frame is drawn by the software renderer's own threads, whose time
// the calling thread's CPU clock would leave out (and with it the iteration count).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "render/gl/glRender.h"
#include "render/render.h"
#include "scenes/scenes.h"

namespace {

bool gl_ready;

// The game's start-up as far as drawing needs it: device, shaders, textures, quad, templates.
bool DrawingStart() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        printf("draw benchmarks skipped: no display (%s)\n", SDL_GetError());
        return false;
    }
    // Without a depth buffer, as the game's window is.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("draw_bench", 0, 0, LOGICAL_SCREEN_WIDTH, LOGICAL_SCREEN_HEIGHT,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window && RenderDeviceInitWindow(window)) RenderPipelineInit();
    if (!window || !RenderDeviceActive()) {
        printf("draw benchmarks skipped: no OpenGL 3.3 window (%s)\n", SDL_GetError());
        return false;
    }
    TextureTableInit();
    SpriteQuadInit();
    GameWorldBuild();
    BackgroundInit();
    BackgroundSelect(4);
    return true;
}

// The shipped well filled to the brim: 110 blocks of every colour, as the game draws them.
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

// The well over its background, drawn by the frame's own drawing.
void FullWellDraw() {
    FrameDraw(FRAME_LAYER_BACKGROUND | FRAME_LAYER_WORLD);
    RenderPresent();
}

// The pixels one call of draw writes, as screens' worth: every fragment that reaches the target,
// counted by the driver (what the depth test turns away is not counted, nor written).
double PixelsPerScreen(void (*draw)()) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return static_cast<double>(samples) / (static_cast<double>(LOGICAL_SCREEN_WIDTH) * LOGICAL_SCREEN_HEIGHT);
}

// The same drawn another way, the frame drawn once before it is counted: cut around later covers or
// not (gl_covers_cut), what opaque sprites cover left out by the depth buffer or not
// (render_hidden_skipped). Both are as they were afterwards.
double PixelsPerScreenDrawnAs(void (*draw)(), bool cut, bool hiddenSkipped) {
    const bool wasCut = gl_covers_cut, wasSkipped = render_hidden_skipped;
    gl_covers_cut = cut;
    render_hidden_skipped = hiddenSkipped;
    draw();
    const double pixels = PixelsPerScreen(draw);
    gl_covers_cut = wasCut;
    render_hidden_skipped = wasSkipped;
    return pixels;
}

void FullWellRun(benchmark::State& state, bool merged) {
    if (!gl_ready) {
        state.SkipWithError("no display");
        return;
    }
    FullWellBuild();
    render_rings_merged = merged;
    // The first frame makes the rings' program (their masks come with the textures); that is start-up,
    // not a frame's cost.
    FullWellDraw();
    const double pixels = PixelsPerScreen(FullWellDraw);
    for (auto _ : state) FullWellDraw();
    state.counters["pixels_per_screen"] = pixels;
    state.counters["pixels_per_screen_whole"] = PixelsPerScreenDrawnAs(FullWellDraw, false, false);
    state.counters["pixels_per_screen_hidden_skipped"] = PixelsPerScreenDrawnAs(FullWellDraw, gl_covers_cut, true);
    render_rings_merged = true;
}

// The floor a frame cannot go under: opaque quads of an opaque texture, drawn through the game's own
// sprite calls, that cover the screen exactly once (20 x 12 tiles of 96 x 90).
void FillFloorDraw() {
    const COLOR4 white = {1, 1, 1, 1};
    const int32_t slot = texture_records[TEXTURE_ID_BG_GAME].slot;
    RenderClear();
    for (int32_t row = 0; row < 12; ++row) {
        for (int32_t column = 0; column < 20; ++column) {
            SpriteDraw(-960.0f + 96.0f * column + 48.0f, -540.0f + 90.0f * row + 45.0f, 96, 90, 0, white, slot,
                       FLOAT2{0, 0}, FLOAT2{1, 1});
        }
    }
    RenderPresent();
}

// A game late in its run: the game scene entered (the well's cells, the manager and its NEXT box,
// the player, the score panel), its first passes run, then the well filled to the brim with blocks
// and sparks, flashes and rings of effects about it. Drawn as the frame driver draws a frame.
void LateGameBuild() {
    GameWorldBuild();
    HudInit();
    OverlayInit();
    CameraReset();
    SceneEnterGame();
    for (int32_t pass = 0; pass < 30; ++pass) ObjectUpdatePass();
    for (int32_t row = 0; row < 11; ++row) {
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
        EffectSpawnAt(kinds[i % 4], at, FLOAT2{1, 1}, 15.0f * i, 1000000);
    }
    // One pass more dresses the new blocks and effects as the game would before drawing them.
    ObjectUpdatePass();
}

void LateGameDraw() {
    FrameDraw();
    RenderPresent();
}

void BM_DrawLateGame(benchmark::State& state) {
    if (!gl_ready) {
        state.SkipWithError("no display");
        return;
    }
    LateGameBuild();
    LateGameDraw();
    const double pixels = PixelsPerScreen(LateGameDraw);
    for (auto _ : state) LateGameDraw();
    state.counters["pixels_per_screen"] = pixels;
    state.counters["pixels_per_screen_whole"] = PixelsPerScreenDrawnAs(LateGameDraw, false, false);
    state.counters["pixels_per_screen_hidden_skipped"] = PixelsPerScreenDrawnAs(LateGameDraw, gl_covers_cut, true);
    GameTearDown();
}
BENCHMARK(BM_DrawLateGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFillFloor(benchmark::State& state) {
    if (!gl_ready) {
        state.SkipWithError("no display");
        return;
    }
    CameraReset();
    FillFloorDraw();
    const double pixels = PixelsPerScreen(FillFloorDraw);
    for (auto _ : state) FillFloorDraw();
    state.counters["pixels_per_screen"] = pixels;
}
BENCHMARK(BM_DrawFillFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFullWell(benchmark::State& state) { FullWellRun(state, true); }
BENCHMARK(BM_DrawFullWell)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFullWellRingCopies(benchmark::State& state) { FullWellRun(state, false); }
BENCHMARK(BM_DrawFullWellRingCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full well with every sprite drawn whole, none cut around the opaque sprites queued after it, to
// weigh the cut's work against the pixels it spares.
void BM_DrawFullWellWhole(benchmark::State& state) {
    const bool cut = gl_covers_cut;
    gl_covers_cut = false;
    FullWellRun(state, true);
    gl_covers_cut = cut;
}
BENCHMARK(BM_DrawFullWellWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full well with what opaque sprites cover left out by the depth buffer, to weigh the depth test's
// cost against the pixels it spares.
void BM_DrawFullWellHiddenSkipped(benchmark::State& state) {
    render_hidden_skipped = true;
    FullWellRun(state, true);
    render_hidden_skipped = false;
}
BENCHMARK(BM_DrawFullWellHiddenSkipped)->Unit(benchmark::kMillisecond)->UseRealTime();

// N plain 32 x 32 sprites of one texture scattered over the screen, then presented.
void BM_DrawSprites(benchmark::State& state) {
    if (!gl_ready) {
        state.SkipWithError("no display");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    const COLOR4 white = {1, 1, 1, 1};
    const int32_t slot = texture_records[TEXTURE_ID_BLOCK_RED].slot;
    for (auto _ : state) {
        RenderClear();
        uint32_t seed = 12345;
        for (int32_t i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float x = static_cast<float>(seed % 1920) - 960.0f;
            const float y = static_cast<float>((seed >> 11) % 1080) - 540.0f;
            SpriteDraw(x, y, 32, 32, 0, white, slot, FLOAT2{0, 0}, FLOAT2{1, 1});
        }
        RenderPresent();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawSprites)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fixed cost of a frame: clear and present with nothing drawn.
void BM_DrawEmptyFrame(benchmark::State& state) {
    if (!gl_ready) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        RenderClear();
        RenderPresent();
    }
}
BENCHMARK(BM_DrawEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    gl_ready = DrawingStart();
    if (!gl_ready) return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
