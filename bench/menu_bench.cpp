// The main menu's frame, once the menu has settled (music on, panels shown), and the heap
// allocations it makes.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "app/session.h"
#include "level_session.h"

namespace sw::bench {
namespace {

void MenuFrame(benchmark::State& state) {
    Session session(SessionOptions{});
    runOrThrow(session, "launch\nload \"mainmenu\"\nwait 3\n", "bench menu");
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations();
        session.frame();
        allocs += allocations() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw::bench
