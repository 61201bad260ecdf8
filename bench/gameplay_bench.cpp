// A level of "gameplay 1" while the autopilot drives: one whole frame of the game, against the
// bare Bullet step of the same world at the same number of steps per frame (at 60 frames a
// second, 5 steps of 0.02 s every 6 frames), on two worlds: the stress level, where the engine's
// cost per object shows, and classic level 1, where its fixed costs do. And classic level 1
// from the hand-over to the finish, in simulated seconds per wall second.
//
// The autopilot stands in for the player's hands. Its decision for a frame is made before the
// frame and is not part of it: the timed frame is what the game runs on a device, the engine
// with its behaviours, physics and triggers. GameplayFrameAndDriver times the two together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "alloc_count.h"
#include "level_session.h"
#include "physics/bullet_world.h"
#include "platform/engine.h"
#include "platform/timeline.h"

namespace sw::bench {
namespace {

// Long enough for the car to be on its way, every start-up allocation behind and the stress
// level's dropped crates on the ground.
constexpr double kWarmUpSeconds = 3;

// The frame benchmarks time themselves and run in rounds, each on a fresh level; the summary
// takes their median (bench/main.cpp), so a slow spell of a shared machine moves it less.
void timedInRounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(6)->DisplayAggregatesOnly(true);
}

// The measured frame and the driver's turn before it, apart so that a profiler can collect
// them alone (README: Benchmarks).
[[gnu::noinline]] void measuredFrame(Session& session) { session.advance(session.frameSeconds()); }
[[gnu::noinline]] void driverTurn(Session& session) { session.drive(session.frameSeconds()); }
// The bare steps of one frame; `accumulator` carries the time left over to the next frame.
[[gnu::noinline]] void measuredBareSteps(BulletWorld& bullet, double& accumulator) {
    while (accumulator + 1e-7 >= Engine::kFixedStep) {
        accumulator -= Engine::kFixedStep;
        bullet.stepBare(Engine::kFixedStep);
    }
}

using Clock = std::chrono::steady_clock;

// What reading the clock twice costs, taken off every timed round.
double clockPairCost() {
    double cost = 1e9;
    for (int i = 0; i < 1000; ++i) {
        const auto a = Clock::now();
        const auto b = Clock::now();
        cost = std::min(cost, std::chrono::duration<double>(b - a).count());
    }
    return cost;
}

}  // namespace

void profileFrames(long frames, World world, bool bare) {
    LevelSession level(world);
    const glm::vec3 start = level.carPosition();
    level.warmUp(kWarmUpSeconds);
    // A car that cannot drive there would have the frames measure restarts and respawns.
    if (!level.playing() || glm::distance(start, level.carPosition()) < 10)
        throw std::runtime_error("the autopilot did not get the car going in the warm-up");
    const double frame = level.session().frameSeconds();
    double accumulator = 0;
    for (long i = 0; i < frames; ++i) {
        driverTurn(level.session());
        measuredFrame(level.session());
        if (bare) {
            // As the bare-step benchmark does: the steps of one frame on the world it left.
            accumulator += frame;
            auto* bullet = dynamic_cast<BulletWorld*>(level.session().engine().physics());
            if (!bullet) throw std::runtime_error("the session has no Bullet world");
            measuredBareSteps(*bullet, accumulator);
        }
        if (!level.playing()) {
            level.restart();
            level.warmUp(kWarmUpSeconds);
        }
    }
}

namespace {

// Frames that put nothing on the timeline and stay in play are steady: the allocation count
// is taken over those. Frames with an event (a checkpoint, a boost, the finish) are counted
// apart. A finished or failed level starts again outside the timing. With STUNTWAY_TRACE_ALLOCS
// set, every allocation of a measured frame prints its call stack (see alloc_count.h).
// The driver's turn counts with its frame's allocations either way; `withDriver` times it too.
void timeFrames(benchmark::State& state, World world, bool withDriver) {
    LevelSession level(world);
    level.warmUp(kWarmUpSeconds);
    const bool trace = std::getenv("STUNTWAY_TRACE_ALLOCS") != nullptr;
    const double clockCost = clockPairCost();
    std::uint64_t steadyFrames = 0, steadyAllocs = 0, eventFrames = 0, eventAllocs = 0;
    for (auto _ : state) {
        const std::size_t lines = timeline().entries().size();
        const std::uint64_t before = allocations();
        if (trace) traceAllocations(true);
        if (!withDriver) driverTurn(level.session());
        const auto start = Clock::now();
        if (withDriver) driverTurn(level.session());
        measuredFrame(level.session());
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (trace) traceAllocations(false);
        state.SetIterationTime(std::max(0.0, took - clockCost));
        const std::uint64_t made = allocations() - before;
        if (timeline().entries().size() == lines && level.playing()) {
            ++steadyFrames;
            steadyAllocs += made;
        } else {
            ++eventFrames;
            eventAllocs += made;
        }
        if (!level.playing()) {
            level.restart();
            level.warmUp(kWarmUpSeconds);
        }
    }
    state.counters["allocs/frame"] =
        steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0;
    state.counters["event frames"] = static_cast<double>(eventFrames);
    state.counters["allocs/event"] =
        eventFrames ? static_cast<double>(eventAllocs) / static_cast<double>(eventFrames) : 0;
}

void StressFrame(benchmark::State& state) { timeFrames(state, World::Stress, false); }
BENCHMARK(StressFrame)->Apply(timedInRounds);

void GameplayFrame(benchmark::State& state) { timeFrames(state, World::Level, false); }
BENCHMARK(GameplayFrame)->Apply(timedInRounds);

void GameplayFrameAndDriver(benchmark::State& state) { timeFrames(state, World::Level, true); }
BENCHMARK(GameplayFrameAndDriver)->Apply(timedInRounds);

// The bare step must see the world the game steps: the car driving along the course, not
// resting on its chassis (a chassis on the road costs Bullet far more than a car on its wheel
// rays). So each round the game plays its frame untimed, then the same number of bare steps
// is timed on that world. The extra steps move the car a little further each frame; a level
// finished or failed that way starts again.
void timeBareSteps(benchmark::State& state, World world) {
    LevelSession level(world);
    level.warmUp(kWarmUpSeconds);
    auto* bullet = dynamic_cast<BulletWorld*>(level.session().engine().physics());
    if (!bullet) {
        state.SkipWithError("the session has no Bullet world");
        return;
    }
    const double clockCost = clockPairCost();
    const double frame = level.session().frameSeconds();
    double accumulator = 0;
    for (auto _ : state) {
        level.session().frame();
        if (!level.playing()) {
            level.restart();
            level.warmUp(kWarmUpSeconds);
            bullet = dynamic_cast<BulletWorld*>(level.session().engine().physics());
        }
        accumulator += frame;
        const auto start = Clock::now();
        measuredBareSteps(*bullet, accumulator);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(std::max(0.0, took - clockCost));
    }
}

void StressBareStep(benchmark::State& state) { timeBareSteps(state, World::Stress); }
BENCHMARK(StressBareStep)->Apply(timedInRounds);

void BareStep(benchmark::State& state) { timeBareSteps(state, World::Level); }
BENCHMARK(BareStep)->Apply(timedInRounds);

// From the hand-over to the finish; the scene load is measured on its own.
void ClassicLevelRun(benchmark::State& state) {
    LevelSession level(World::Level);
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.restart();
        state.ResumeTiming();
        int frames = 0;
        while (level.playing() && frames < 60 * 600) {
            level.session().frame();
            ++frames;
        }
        if (!level.complete()) {
            state.SkipWithError("the autopilot did not finish classic level 1");
            return;
        }
        simulated += frames * level.session().frameSeconds();
    }
    state.counters["sim/wall"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["level s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ClassicLevelRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sw::bench
