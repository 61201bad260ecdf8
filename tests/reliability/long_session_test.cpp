// A long session keeps its memory flat: 200 level plays in one process (the classic levels in
// turn, each loaded and driven to the finish by the autopilot). Once the timeline holds all the
// lines it keeps, a level play must leave nothing behind on the heap. About a minute in a
// release build, so it runs only when asked:
//   STUNTWAY_LONG_SESSION=1 build/tests/test_reliability --gtest_filter='LongSession.*'
// (STUNTWAY_LONG_SESSION=N plays N levels instead of 200.)
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/timeline.h"

namespace sw::test {
namespace {

// Bytes the program holds on the heap right now.
std::size_t heapInUse() { return mallinfo2().uordblks; }

void run(Session& s, const std::string& text, const std::string& name) {
    RunResult r = runScript(parseScript(text, name), s);
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST(LongSession, MemoryStaysFlatOverManyLevelPlays) {
    const char* env = std::getenv("STUNTWAY_LONG_SESSION");
    if (!env) GTEST_SKIP() << "set STUNTWAY_LONG_SESSION=1 to run";
    const int plays = std::atoi(env) > 1 ? std::atoi(env) : 200;

    Session session({});
    run(session, "seed 3\nlaunch\n", "launch");
    // Measured from when the timeline is full: until then it grows by design.
    int warm = -1;
    std::size_t heapWarm = 0;
    for (int i = 1; i <= plays; ++i) {
        const std::string play = "set MainMenu.mode1 true\nset MainMenu.levelNum " +
                                 std::to_string((i - 1) % 15) +
                                 "\nload \"gameplay 1\"\npress StartingCams.Skip\n"
                                 "drive autopilot\nwait until state Complete timeout 240\n"
                                 "drive off\n";
        run(session, play, "play " + std::to_string(i));
        if (HasFatalFailure()) return;
        if (warm < 0 && timeline().entries().size() == Timeline::kKept) {
            warm = i;
            heapWarm = heapInUse();
        }
        if (i % 20 == 0)
            std::printf("after %d plays: heap %.3f MB, %zu timeline lines kept\n", i,
                        static_cast<double>(heapInUse()) / 1e6, timeline().entries().size());
    }
    ASSERT_GT(warm, 0) << "the timeline never filled: too few plays";
    ASSERT_LT(warm, plays - 40) << "too few plays after the timeline filled";
    // Each play writes some 30 timeline lines (about 3 KB); kept, they would show here.
    const double perPlay = (static_cast<double>(heapInUse()) - static_cast<double>(heapWarm)) /
                           static_cast<double>(plays - warm);
    std::printf("heap growth after play %d: %.0f bytes a play\n", warm, perPlay);
    EXPECT_LT(perPlay, 512.0);
}

}  // namespace
}  // namespace sw::test
