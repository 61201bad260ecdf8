/*
 * Times a level's frames one at a time and sums them into a tally. Each round reads the allocation
 * counter and the timeline's length, runs the driver and the game's frame, optionally runs bare
 * physics steps on the resulting world, and then files the frame as steady or event. A level no
 * longer in play is restarted and warmed up after its round is tallied, so neither cost enters the
 * figures.
 */
#include "frame_rounds.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "alloc_count.h"
#include "physics/bullet_world.h"
#include "platform/engine.h"
#include "platform/timeline.h"

namespace sw::bench {

// noipa rather than noinline: with link-time optimisation the compiler may otherwise fold or
// clone them, and a profiler's toggle on the name then collects nothing.
[[gnu::noipa]] void measuredFrame(Session& session) { session.advance(session.frameSeconds()); }
[[gnu::noipa]] void driverTurn(Session& session) { session.drive(session.frameSeconds()); }
[[gnu::noipa]] void measuredBareSteps(BulletWorld& bullet, double& accumulator) {
    // With frames of 1/60 s and steps of 0.02 s, the first frame makes no step and the next five
    // make one each. The sixth reaches 0.02 only up to rounding, and the 1e-7 slack keeps its step
    // from slipping to a later frame.
    while (accumulator + 1e-7 >= Engine::kFixedStep) {
        accumulator -= Engine::kFixedStep;
        bullet.stepBare(Engine::kFixedStep);
    }
}

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// What reading the clock twice costs, taken off every timed span.
double clockPairCost() {
    double cost = 1e9;
    for (int i = 0; i < 1000; ++i) {
        const auto a = Clock::now();
        const auto b = Clock::now();
        // The smallest of the 1000 pairs is kept, as an interruption can only lengthen one.
        cost = std::min(cost, seconds(a, b));
    }
    return cost;
}

BulletWorld& bulletOf(LevelSession& level) {
    BulletWorld* bullet = BulletWorld::of(level.session().engine().physics());
    if (!bullet) throw std::runtime_error("the session has no Bullet world");
    return *bullet;
}

}  // namespace

void FrameTally::report(benchmark::State& state) const {
    auto per = [](double total, std::uint64_t n) { return n ? total / static_cast<double>(n) : 0; };
    // Left out when no bare steps were timed, which also avoids dividing by zero.
    if (bareSeconds > 0) state.counters["frame/bare"] = frameSeconds / bareSeconds;
    state.counters["allocs/frame"] = per(static_cast<double>(steadyAllocs), steadyFrames);
    state.counters["event frames"] = static_cast<double>(eventFrames);
    state.counters["allocs/event"] = per(static_cast<double>(eventAllocs), eventFrames);
}

FrameRounds::FrameRounds(LevelSession& level)
    : level_(level),
      clockCost_(clockPairCost()),
      trace_(std::getenv("STUNTWAY_TRACE_ALLOCS") != nullptr) {
    level_.warmUp(kWarmUpSeconds);
}

FrameRounds::Times FrameRounds::next(bool withDriver, bool bare) {
    Session& session = level_.session();
    const std::size_t lines = timeline().entries().size();
    const std::uint64_t before = allocations();
    if (trace_) traceAllocations(true);
    // Outside the timed span, yet after the counter was read, so the driver's allocations still
    // count.
    if (!withDriver) driverTurn(session);
    const auto a = Clock::now();
    if (withDriver) driverTurn(session);
    measuredFrame(session);
    const auto b = Clock::now();
    if (trace_) traceAllocations(false);
    const std::uint64_t made = allocations() - before;
    Times t;
    // A very short span can come out below the clock's cost, hence the floor at zero.
    t.frame = std::max(0.0, seconds(a, b) - clockCost_);
    if (bare) {
        accumulator_ += session.frameSeconds();
        // Looked up every round, before the clock starts, so the lookup is not timed.
        BulletWorld& bullet = bulletOf(level_);
        const auto c = Clock::now();
        measuredBareSteps(bullet, accumulator_);
        t.bare = std::max(0.0, seconds(c, Clock::now()) - clockCost_);
    }
    tally_.frameSeconds += t.frame;
    tally_.bareSeconds += t.bare;
    // Compared before the restart below, which clears the timeline.
    if (timeline().entries().size() == lines && level_.playing()) {
        ++tally_.steadyFrames;
        tally_.steadyAllocs += made;
    } else {
        ++tally_.eventFrames;
        tally_.eventAllocs += made;
    }
    if (!level_.playing()) {
        level_.restart();
        level_.warmUp(kWarmUpSeconds);
    }
    return t;
}

}  // namespace sw::bench
