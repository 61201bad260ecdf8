// The main menu's frame once it has settled, and the heap allocations it makes: a returning
// player's menu, and a first run's, where the daily-reward calendar opens by itself; after its
// claim the calendar counts down to the next day every frame. And the menu scene's load on a
// run's first visit, when the level-select tiles' names are read from the level files.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "app/session.h"
#include "content/level_loader.h"
#include "level_session.h"
#include "progress/scene_names.h"

namespace sw::bench {
namespace {

const char* const kMenus[] = {
    "prefs set policy 1\nprefs set once 1\nlaunch\nwait until scene \"mainmenu\" timeout 10\nwait "
    "3\n",
    "prefs set policy 1\nlaunch\nwait until scene \"mainmenu\" timeout 10\nwait 1\n"
    "expect active MainMenu.DailyReward\npress DailyRewardsInterface.buttonClaim\nwait 3\n"
    "expect active DailyRewardsInterface.textTimeDue\n",
};

void MenuFrame(benchmark::State& state) {
    Session session(SessionOptions{});
    runOrThrow(session, kMenus[state.range(0)], "bench menu");
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations();
        session.frame();
        allocs += allocations() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(MenuFrame)->ArgName("calendar")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void MenuLoadCold(benchmark::State& state) {
    Session session(SessionOptions{});
    runOrThrow(session, "prefs set policy 1\nprefs set once 1\nlaunch\n", "bench menu load");
    for (auto _ : state) {
        state.PauseTiming();
        clearLevelCache();
        state.ResumeTiming();
        session.engine().loadScene(kMainMenuScene);
        session.frame();
    }
    if (session.engine().activeSceneName() != kMainMenuScene)
        state.SkipWithError("the menu scene did not load");
}
BENCHMARK(MenuLoadCold)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw::bench
