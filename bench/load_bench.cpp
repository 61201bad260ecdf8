// Loading "gameplay 1" with classic level 1, as the game does: the scene switch at the end of a
// frame, then the frame that starts the level (the controller activates the level and the car,
// the physics builds their bodies). Level files are parsed once per process: the warm load is
// every load after the first, the cold one includes reading and checking the files.
#include <benchmark/benchmark.h>

#include "app/session.h"
#include "content/level_loader.h"
#include "level_session.h"
#include "platform/timeline.h"
#include "progress/scene_names.h"

namespace sw::bench {
namespace {

void loadGameplay(benchmark::State& state, bool cold) {
    Session session(SessionOptions{});
    for (auto _ : state) {
        state.PauseTiming();
        runOrThrow(session, "launch\nset MainMenu.mode1 true\nset MainMenu.levelNum 0\n",
                   "bench load");
        timeline().clear();
        if (cold) clearLevelCache();
        state.ResumeTiming();
        session.engine().loadScene(kGameplayScene);
        session.frame();
        session.frame();
    }
    if (session.engine().activeSceneName() != kGameplayScene)
        state.SkipWithError("the gameplay scene did not load");
}

void LoadGameplay(benchmark::State& state) { loadGameplay(state, false); }
BENCHMARK(LoadGameplay)->Unit(benchmark::kMillisecond);

void LoadGameplayCold(benchmark::State& state) { loadGameplay(state, true); }
BENCHMARK(LoadGameplayCold)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw::bench
