// The largest shipped level (the level file with the most bytes, either mode; or the file
// STUNTWAY_BENCH_LEVEL names, such as classic_15.json): its load, the
// file read and its roads swept included, and its gameplay frame while the autopilot drives,
// timed in the same run as the bare Bullet steps of each frame on the world the frame left.
// Goals: load <= 50 ms, frame/bare <= 1.10.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/level_loader.h"
#include "content/paths.h"
#include "frame_rounds.h"
#include "level_session.h"

namespace sw::bench {
namespace {

namespace fs = std::filesystem;

struct Largest {
    bool classic = true;
    int slot = 0;
    std::string file;
};

const Largest& largest() {
    static const Largest found = [] {
        Largest best;
        std::uintmax_t most = 0;
        const char* named = std::getenv("STUNTWAY_BENCH_LEVEL");
        const fs::path dir = paths::dataRoot() / "levels";
        const LevelIndex& index = cachedLevelIndex(dir / "index.json");
        for (bool classic : {true, false}) {
            const auto& files = classic ? index.classic : index.challenging;
            for (std::size_t i = 0; i < files.size(); ++i) {
                std::error_code ec;
                const std::uintmax_t size = fs::file_size(dir / files[i], ec);
                if (named && files[i] == named) return Largest{classic, static_cast<int>(i), files[i]};
                if (!ec && size > most) {
                    most = size;
                    best = {classic, static_cast<int>(i), files[i]};
                }
            }
        }
        return best;
    }();
    return found;
}

void LargestLevelLoad(benchmark::State& state) {
    const Largest& l = largest();
    state.SetLabel(l.file);
    for (auto _ : state) {
        clearLevelCache();
        LevelSession level(l.slot, l.classic);
        benchmark::DoNotOptimize(level.playing());
    }
}
BENCHMARK(LargestLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration: the driver's turn (untimed), the game's frame (timed), then the bare steps
// of the same time on the world it left (timed apart).
void LargestLevelFrame(benchmark::State& state) {
    const Largest& l = largest();
    state.SetLabel(l.file);
    LevelSession level(l.slot, l.classic);
    FrameRounds rounds(level);
    for (auto _ : state) state.SetIterationTime(rounds.next(false, true).frame);
    rounds.tally().report(state);
}
BENCHMARK(LargestLevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace sw::bench
