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

#include <glm/glm.hpp>
#include <stdexcept>

#include "frame_rounds.h"
#include "level_session.h"
#include "physics/bullet_world.h"

namespace sw::bench {
namespace {

// The frame benchmarks time themselves and run in rounds, each on a fresh level; the summary
// takes their median (bench/main.cpp), so a slow spell of a shared machine moves it less.
void timedInRounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(6)->DisplayAggregatesOnly(true);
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
            BulletWorld* bullet = BulletWorld::of(level.session().engine().physics());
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

// The game's frame, the driver's turn untimed before it (`withDriver`: timed with it).
void timeFrames(benchmark::State& state, World world, bool withDriver) {
    LevelSession level(world);
    FrameRounds rounds(level);
    for (auto _ : state) state.SetIterationTime(rounds.next(withDriver, false).frame);
    rounds.tally().report(state);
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
    FrameRounds rounds(level);
    for (auto _ : state) state.SetIterationTime(rounds.next(false, true).bare);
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
