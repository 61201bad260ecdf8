// The largest shipped level (the level file with the most bytes, either mode; or the file
// STUNTWAY_BENCH_LEVEL names, such as classic_15.json): its load, the
// file read and its roads swept included, and its gameplay frame while the autopilot drives,
// timed in the same run as the bare Bullet steps of each frame on the world the frame left.
// Goals: load <= 50 ms, frame/bare <= 1.10.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/level_loader.h"
#include "content/paths.h"
#include "level_session.h"
#include "physics/bullet_world.h"
#include "platform/engine.h"

namespace sw::bench {
namespace {

using Clock = std::chrono::steady_clock;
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

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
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

[[gnu::noinline]] void largestFrame(Session& session) { session.advance(session.frameSeconds()); }
[[gnu::noinline]] void largestBareSteps(BulletWorld& bullet, double& accumulator) {
    while (accumulator + 1e-7 >= Engine::kFixedStep) {
        accumulator -= Engine::kFixedStep;
        bullet.stepBare(Engine::kFixedStep);
    }
}

// Each iteration: the driver's turn (untimed), the game's frame (timed), then the bare steps
// of the same time on the world it left (timed apart).
void LargestLevelFrame(benchmark::State& state) {
    const Largest& l = largest();
    state.SetLabel(l.file);
    LevelSession level(l.slot, l.classic);
    level.warmUp(3);
    double frameTime = 0, bareTime = 0, accumulator = 0;
    for (auto _ : state) {
        auto* bullet = dynamic_cast<BulletWorld*>(level.session().engine().physics());
        if (!bullet) {
            state.SkipWithError("the session has no Bullet world");
            return;
        }
        level.session().drive(level.session().frameSeconds());
        const auto a = Clock::now();
        largestFrame(level.session());
        const auto b = Clock::now();
        accumulator += level.session().frameSeconds();
        largestBareSteps(*bullet, accumulator);
        const auto c = Clock::now();
        frameTime += seconds(a, b);
        bareTime += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
        if (!level.playing()) {
            level.restart();
            level.warmUp(3);
        }
    }
    state.counters["frame/bare"] = bareTime > 0 ? frameTime / bareTime : 0;
}
BENCHMARK(LargestLevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace sw::bench
