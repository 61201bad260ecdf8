// What the ghost costs the game. Recording: one physics step's pose read, packed and kept, on
// classic level 1 while the autopilot drives, against the gameplay frame it runs in (a frame
// holds 5/6 of a step on average at 60 frames a second); it must allocate nothing and stay
// under 1 % of the frame. And the size of a five-minute run's ghost file (goal: under 1 MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "alloc_count.h"
#include "level_session.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "play/ghost_file.h"
#include "play/ghost_run.h"

namespace sw::bench {
namespace {

using Clock = std::chrono::steady_clock;

void GhostRecording(benchmark::State& state) {
    LevelSession level;
    level.warmUp(3);
    CarController* car = GamePlay::instance ? GamePlay::instance->_rcc.get() : nullptr;
    if (!car) {
        state.SkipWithError("no car on the level");
        return;
    }
    std::vector<ghost::Sample> buffer;
    buffer.reserve(ghost::kMaxSamples);
    constexpr int kStepsPerRound = 1000;
    double recordSeconds = 0, frameSeconds = 0;
    std::uint64_t steps = 0, frames = 0, allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations();
        const auto a = Clock::now();
        for (int i = 0; i < kStepsPerRound; ++i) {
            if (buffer.size() == buffer.capacity()) buffer.clear();
            buffer.push_back(ghost::pack(GhostRun::poseOf(*car)));
        }
        const auto b = Clock::now();
        allocs += allocations() - before;
        benchmark::DoNotOptimize(buffer.data());
        recordSeconds += std::chrono::duration<double>(b - a).count();
        steps += kStepsPerRound;
        // A gameplay frame for scale, the car moving on so the poses change.
        level.session().drive(level.session().frameSeconds());
        const auto c = Clock::now();
        level.session().advance(level.session().frameSeconds());
        frameSeconds += std::chrono::duration<double>(Clock::now() - c).count();
        ++frames;
        if (!level.playing()) {
            level.restart();
            level.warmUp(3);
            car = GamePlay::instance ? GamePlay::instance->_rcc.get() : nullptr;
            if (!car) break;
        }
    }
    const double perStep = steps ? recordSeconds / static_cast<double>(steps) : 0;
    const double perFrame = frames ? frameSeconds / static_cast<double>(frames) : 1;
    state.counters["ns/step"] = perStep * 1e9;
    state.counters["frame us"] = perFrame * 1e6;
    state.counters["% of frame"] = 100.0 * perStep * (5.0 / 6.0) / perFrame;
    state.counters["allocs/step"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0;
}
BENCHMARK(GhostRecording)->Unit(benchmark::kMicrosecond)->Iterations(300);

void GhostFileFiveMinutes(benchmark::State& state) {
    ghost::Recording r;
    r.level = "classic_15";
    r.finishMs = 5 * 60 * 1000;
    r.checkpointMs = {60'000, 120'000, 180'000, 240'000};
    ghost::Pose p;
    for (std::size_t i = 0; i < 5 * 60 * ghost::kStepsPerSecond; ++i) {
        p.position += glm::vec3(0.1f, 0, 0.5f);
        r.samples.push_back(ghost::pack(p));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = ghost::encode(r).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(GhostFileFiveMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw::bench
