// The largest shipped level (the level file with the most bytes, either mode; or the file
// STUNTWAY_BENCH_LEVEL names, such as classic_15.json): its load, from the file read and its
// roads swept to the first physics step that builds its colliders, and its gameplay frame while
// the autopilot drives, timed in the same run as the bare Bullet steps of each frame on the
// world the frame left.
// Goals: load <= 50 ms, frame/bare <= 1.10.
#include <benchmark/benchmark.h>

#include "content/level_loader.h"
#include "frame_rounds.h"
#include "largest_level.h"
#include "level_session.h"

namespace sw::bench {
namespace {

void LargestLevelLoad(benchmark::State& state) {
    const LargestLevel& l = largestLevel();
    state.SetLabel(l.file);
    for (auto _ : state) {
        clearLevelCache();
        LevelSession level(l.slot, l.classic);
        level.firstPhysicsStep();
        benchmark::DoNotOptimize(level.playing());
    }
}
BENCHMARK(LargestLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration: the driver's turn (untimed), the game's frame (timed), then the bare steps
// of the same time on the world it left (timed apart).
void LargestLevelFrame(benchmark::State& state) {
    const LargestLevel& l = largestLevel();
    state.SetLabel(l.file);
    LevelSession level(l.slot, l.classic);
    FrameRounds rounds(level);
    for (auto _ : state) state.SetIterationTime(rounds.next(false, true).frame);
    rounds.tally().report(state);
}
BENCHMARK(LargestLevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace sw::bench
