// Cost of the headless start-up to the first frame, against the floor of reading every rom file into
// memory. Run from the repository root (the rom/ is read from the working folder). Both are timed
// on the calling thread alone, so their ratio holds on a loaded machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "scenes/scenes.h"

namespace {

// Every file under rom/, found once outside the timing.
std::vector<std::string> RomFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it("rom", error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file()) files.push_back(it->path().generic_string());
    }
    return files;
}

// The floor: each rom file read whole into a block of its own, as the loaders read them.
void BM_RomRead(benchmark::State& state) {
    const std::vector<std::string> files = RomFiles();
    if (files.empty()) {
        state.SkipWithError("no rom/ in the working folder");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& file : files) {
            uint8_t* data = nullptr;
            size_t size = 0;
            if (PlatformFileReadAlloc(file.c_str(), 512u << 20, &data, &size) == PLATFORM_FILE_OK) bytes += size;
            benchmark::DoNotOptimize(data);
            std::free(data);
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RomRead)->Unit(benchmark::kMillisecond);

bool headless_ready;

bool HeadlessReady() {
    if (headless_ready) return true;
    const char* argv[] = {"velmora", "--headless", "--frames", "1", nullptr};
    if (CommandLineParse(4, const_cast<char**>(argv)) >= 0) return false;
    if (!PlatformInit(app_platform_callbacks) || !PlatformWindowsCreate()) return false;
    headless_ready = true;
    return true;
}

// The game's own start-up, headless, through its first frame; the shut-down is not timed.
void BM_StartUpHeadless(benchmark::State& state) {
    if (!HeadlessReady()) {
        state.SkipWithError("the headless platform did not start");
        return;
    }
    for (auto _ : state) {
        InputClear();
        StartUp();
        FrameTick();
        state.PauseTiming();
        ShutDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
