// The frame rounds every frame benchmark runs: the driver's turn, the game's frame, then the bare
// Bullet steps of the same time on the world the frame left, each timed on its own, with the
// heap allocations of the frames that log nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "level_session.h"

namespace sw {
class BulletWorld;
}

namespace sw::bench {

// Long enough for the car to be on its way, every start-up allocation behind and the stress
// level's dropped crates on the ground.
inline constexpr double kWarmUpSeconds = 3;

// The measured frame, the driver's turn before it and the bare steps after it, each on its own
// so that a profiler can collect them alone (README: Benchmarks). `accumulator` carries the
// time the bare steps leave over to the next frame.
void measuredFrame(Session& session);
void driverTurn(Session& session);
void measuredBareSteps(BulletWorld& bullet, double& accumulator);

// What one round of frames took, summed over its frames.
struct FrameTally {
    double frameSeconds = 0, bareSeconds = 0;
    // Steady frames put nothing on the timeline and stay in play; the others (a checkpoint, a
    // boost, the finish) are counted apart.
    std::uint64_t steadyFrames = 0, steadyAllocs = 0, eventFrames = 0, eventAllocs = 0;

    // frame/bare, allocs/frame, event frames, allocs/event.
    void report(benchmark::State& state) const;
};

// Plays a level's frames as the benchmarks measure them. A finished or failed level starts
// again outside the timing. With STUNTWAY_TRACE_ALLOCS set, every allocation of a measured
// frame prints its call stack (see alloc_count.h); the driver's turn counts with its frame's
// allocations either way.
class FrameRounds {
  public:
    explicit FrameRounds(LevelSession& level);

    struct Times {
        double frame = 0;  // the game's frame, with the driver's turn when it was asked for
        double bare = 0;   // the bare steps after it (0 when not asked for)
    };
    // One frame: `withDriver` times the driver's turn with the frame; `bare` follows it with
    // the bare steps of the same time on the world it left.
    Times next(bool withDriver, bool bare);
    const FrameTally& tally() const { return tally_; }

  private:
    LevelSession& level_;
    FrameTally tally_;
    double clockCost_;
    double accumulator_ = 0;
    bool trace_;
};

}  // namespace sw::bench
