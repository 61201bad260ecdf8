// The stunt kit's showcase level (data/levels/kit_showcase.json): its load, parsing and
// sweeping its roads included, and its gameplay frame while the autopilot drives, timed in the
// same run as the bare Bullet steps of each frame on the world the frame left, with the
// allocations of the steady frames. Goals: load <= 50 ms, frame/bare <= 1.10, 0 allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "content/level_loader.h"
#include "content/paths.h"
#include "frame_rounds.h"
#include "level_session.h"

namespace sw::bench {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped data folder whose classic slot 1 is the showcase, made once.
const fs::path& kitDataRoot() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("stuntway-kit-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(paths::dataRoot(), dir, fs::copy_options::recursive);
        // Every classic slot, as the index must fill them all; the challenging ones as shipped.
        std::string classic;
        for (int i = 0; i < 15; ++i) classic += std::string(i ? ", " : "") + "\"kit_showcase.json\"";
        std::string challenging;
        for (int i = 1; i <= 10; ++i)
            challenging += std::string(i > 1 ? ", " : "") + "\"challenging_" + (i < 10 ? "0" : "") +
                           std::to_string(i) + ".json\"";
        std::ofstream(dir / "levels" / "index.json", std::ios::trunc)
            << "{\"classic\": [" << classic << "], \"challenging\": [" << challenging << "]}";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() /
                               ("stuntway-kit-bench-" + std::to_string(::getpid())),
                           ec);
        });
        return dir;
    }();
    return root;
}

// Reading and checking the file, sweeping its roads, building the scene and its frames up to
// the first physics step, which builds the colliders.
void KitShowcaseLoad(benchmark::State& state) {
    for (auto _ : state) {
        clearLevelCache();
        LevelSession level(0, true, kitDataRoot());
        level.firstPhysicsStep();
        benchmark::DoNotOptimize(level.playing());
    }
}
BENCHMARK(KitShowcaseLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration: the driver's turn (untimed), the game's frame (timed), then the bare steps
// of the same time on the world it left (timed apart). The frame's time is the benchmark's.
void KitShowcaseFrame(benchmark::State& state) {
    LevelSession level(0, true, kitDataRoot());
    FrameRounds rounds(level);
    for (auto _ : state) state.SetIterationTime(rounds.next(false, true).frame);
    rounds.tally().report(state);
}
BENCHMARK(KitShowcaseFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace sw::bench
