// The stunt kit's showcase level (data/levels/kit_showcase.json): its load, parsing and
// sweeping its roads included, and its gameplay frame while the autopilot drives, timed in the
// same run as the bare Bullet steps of each frame on the world the frame left, with the
// allocations of the steady frames. Goals: load <= 50 ms, frame/bare <= 1.10, 0 allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "alloc_count.h"
#include "content/level_loader.h"
#include "content/paths.h"
#include "level_session.h"
#include "physics/bullet_world.h"
#include "platform/engine.h"
#include "platform/timeline.h"

namespace sw::bench {
namespace {

using Clock = std::chrono::steady_clock;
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

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Reading and checking the file, sweeping its roads, building the scene and its first frames.
void KitShowcaseLoad(benchmark::State& state) {
    for (auto _ : state) {
        clearLevelCache();
        LevelSession level(0, true, kitDataRoot());
        benchmark::DoNotOptimize(level.playing());
    }
}
BENCHMARK(KitShowcaseLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

[[gnu::noinline]] void kitFrame(Session& session) { session.advance(session.frameSeconds()); }
[[gnu::noinline]] void kitBareSteps(BulletWorld& bullet, double& accumulator) {
    while (accumulator + 1e-7 >= Engine::kFixedStep) {
        accumulator -= Engine::kFixedStep;
        bullet.stepBare(Engine::kFixedStep);
    }
}

// Each iteration: the driver's turn (untimed), the game's frame (timed), then the bare steps
// of the same time on the world it left (timed apart). The frame's time is the benchmark's.
void KitShowcaseFrame(benchmark::State& state) {
    LevelSession level(0, true, kitDataRoot());
    level.warmUp(3);
    const bool trace = std::getenv("STUNTWAY_TRACE_ALLOCS") != nullptr;
    double frameTime = 0, bareTime = 0, accumulator = 0;
    std::uint64_t steady = 0, steadyAllocs = 0;
    for (auto _ : state) {
        auto* bullet = dynamic_cast<BulletWorld*>(level.session().engine().physics());
        if (!bullet) {
            state.SkipWithError("the session has no Bullet world");
            return;
        }
        level.session().drive(level.session().frameSeconds());
        const std::size_t lines = timeline().entries().size();
        const std::uint64_t before = allocations();
        if (trace) traceAllocations(true);
        const auto a = Clock::now();
        kitFrame(level.session());
        const auto b = Clock::now();
        if (trace) traceAllocations(false);
        const std::uint64_t made = allocations() - before;
        accumulator += level.session().frameSeconds();
        kitBareSteps(*bullet, accumulator);
        const auto c = Clock::now();
        frameTime += seconds(a, b);
        bareTime += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
        if (timeline().entries().size() == lines && level.playing()) {
            ++steady;
            steadyAllocs += made;
        }
        if (!level.playing()) {
            level.restart();
            level.warmUp(3);
        }
    }
    state.counters["frame/bare"] = bareTime > 0 ? frameTime / bareTime : 0;
    state.counters["allocs/frame"] =
        steady ? static_cast<double>(steadyAllocs) / static_cast<double>(steady) : 0;
}
BENCHMARK(KitShowcaseFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace sw::bench
