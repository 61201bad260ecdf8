// Timed routines: the three waits against the time scale, and routines that die with their
// owner or change the engine while they run (these are the cases ASan watches).
// Routine bodies are captureless and take their state as parameters, which the coroutine frame
// copies; a capturing lambda's captures would dangle once the lambda itself is gone.
#include <stdexcept>

#include "platform/engine_fixture.h"

namespace sw::test {
namespace {

using RoutineTest = EngineTest;

// Reaches its last line only if the wait is resumed, so a mark still at 0 tells the tests that the
// wait has not ended. It writes through a raw pointer, so the caller's variable must outlive the
// routine.
Routine waitThenMark(double seconds, bool realtime, int* doneAtFrame) {
    if (realtime)
        co_await WaitRealtime{seconds};
    else
        co_await WaitScaled{seconds};
    *doneAtFrame = static_cast<int>(gametime::frameCount());
}

// Counts before it waits. StartCoroutine runs a body up to its first wait, so the count is already
// 1 before a frame has run, and each resume adds one more.
Routine countForever(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

Routine countFrames(int frames, int* steps) {
    for (int i = 0; i < frames; ++i) {
        ++*steps;
        co_await NextFrame{};
    }
}

struct WaitCase {
    const char* name;
    bool realtime;
    float timeScale;
    int framesToOneSecond;  // at 60 Hz; 0 = never within 10 s
};

class WaitTest : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

// Starts a one-second wait and runs ten seconds of real time. A scaled wait adds up scaled frame
// time: at half speed a frame counts 1/120 s, so it takes 120 frames, and at double speed 30. At
// scale 0 it gains nothing and doneAt keeps its 0.
TEST_P(WaitTest, OneSecondTakesTheExpectedFrames) {
    const WaitCase& c = GetParam();
    Probe& p = probe("A", {});
    e.setTimeScale(c.timeScale);
    int doneAt = 0;
    p.StartCoroutine(waitThenMark(1.0, c.realtime, &doneAt));
    frames(600);
    EXPECT_EQ(doneAt, c.framesToOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTest,
                         ::testing::Values(WaitCase{"realtime_at_1", true, 1, 60},
                                           WaitCase{"realtime_at_0", true, 0, 60},
                                           WaitCase{"realtime_at_half", true, 0.5f, 60},
                                           WaitCase{"scaled_at_1", false, 1, 60},
                                           WaitCase{"scaled_at_half", false, 0.5f, 120},
                                           WaitCase{"scaled_at_2", false, 2, 30},
                                           WaitCase{"scaled_at_0", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Time waited before the stop must still count: 15 frames give 0.25 s, the 300 frozen frames add
// nothing, and 15 more complete the 0.5 s, so the mark is 15 + 300 + 15 = 330.
TEST_F(RoutineTest, ScaledWaitResumesWhenTimeRunsAgain) {
    Probe& p = probe("A");
    int doneAt = 0;
    p.StartCoroutine(waitThenMark(0.5, false, &doneAt));
    frames(15);  // a quarter second at full speed
    e.setTimeScale(0);
    frames(300);
    EXPECT_EQ(doneAt, 0);
    e.setTimeScale(1);
    frames(15);
    EXPECT_EQ(doneAt, 330);
}

TEST_F(RoutineTest, NextFrameResumesOnEachFollowingFrame) {
    Probe& p = probe("A");
    std::vector<std::uint64_t> seen;
    p.onUpdate = [&seen, this](Probe& self) {
        // Starting in one frame only leaves a single routine to trace. Its body runs at once
        // inside this Update and records 3. Although routines run after updates, its wait must not
        // be resumed in that same frame, or 3 would appear twice.
        if (e.frameCount() != 3) return;
        self.StartCoroutine([](std::vector<std::uint64_t>* out) -> Routine {
            for (int i = 0; i < 3; ++i) {
                out->push_back(gametime::frameCount());
                co_await NextFrame{};
            }
            out->push_back(gametime::frameCount());
        }(&seen));
    };
    frames(10);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{3, 4, 5, 6}));
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesRunAfterUpdatesAndBeforeLateUpdates) {
    Probe& p = probe("A");
    frame();
    take();
    p.StartCoroutine([](Journal* j) -> Routine {
        co_await NextFrame{};
        j->push_back("routine");
    }(&journal));
    frame();
    Journal j = take();
    // Leaves only the three calls whose order is tested, however many fixed steps fell into this
    // frame.
    std::erase(j, "A.FixedUpdate");
    EXPECT_EQ(j, (Journal{"A.Update", "routine", "A.LateUpdate"}));
}

// Every way a routine's owner can go away: the routine stops and never resumes.
struct KillCase {
    const char* name;
    std::function<void(Engine&, Probe&)> kill;
};

class KillTest : public EngineTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, RoutineDiesWithItsOwner) {
    Obj parent = e.create("Parent").id();
    Probe& p = probe("A", parent);
    int steps = 0;
    p.StartCoroutine(countForever(&steps));
    frames(3);
    int before = steps;
    // Without a live routine here, the zero expected after the kill would also hold if none had
    // ever started.
    ASSERT_EQ(e.liveRoutineCount(), 1u);
    GetParam().kill(e, p);
    frames(5);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
    EXPECT_LE(steps, before + 1) << "at most the frame of the kill";
    if (parent.get()) {
        parent.SetActive(true);
        // Looks the object up by name because p dangles once its object has been destroyed; the
        // lookup then finds nothing. If the parent itself was destroyed, this whole block is
        // skipped.
        if (Obj a = e.findByName("A")) a.SetActive(true);
        frames(3);
        EXPECT_LE(steps, before + 1) << "reactivating does not bring it back";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KillTest,
    ::testing::Values(KillCase{"own_object_deactivated",
                               [](Engine&, Probe& p) { p.gameObject().SetActive(false); }},
                      KillCase{"parent_deactivated",
                               [](Engine& e, Probe&) { e.findByName("Parent").SetActive(false); }},
                      KillCase{"object_destroyed", [](Engine&, Probe& p) { Destroy(p.obj()); }},
                      KillCase{"parent_destroyed",
                               [](Engine& e, Probe&) { Destroy(e.findByName("Parent")); }},
                      KillCase{"stop_all", [](Engine&, Probe& p) { p.StopAllCoroutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DisablingOnlyTheBehaviourKeepsItsRoutines) {
    Probe& p = probe("A");
    int steps = 0;
    p.StartCoroutine(countFrames(5, &steps));
    p.setEnabled(false);
    frames(10);
    EXPECT_EQ(steps, 5);
}

// countFrames counts before its first wait, so a count of 0 shows that not even the opening part
// of the body ran.
TEST_F(RoutineTest, RoutineOnAnInactiveObjectDoesNotStart) {
    Probe& p = probe("A");
    p.gameObject().SetActive(false);
    int steps = 0;
    p.StartCoroutine(countFrames(3, &steps));
    frames(2);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

// The deactivation happens while this very coroutine is executing. A coroutine frame may be
// destroyed only while it is suspended, so the engine has to hold back the release until the body
// reaches its next wait.
TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
    Probe& p = probe("A");
    bool after = false;
    p.StartCoroutine([](Probe& self, bool* reached) -> Routine {
        co_await NextFrame{};
        self.gameObject().SetActive(false);
        co_await NextFrame{};
        *reached = true;
    }(p, &after));
    frames(4);
    EXPECT_FALSE(after);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectFinishesTheFrameThenStops) {
    Probe& p = probe("A");
    int steps = 0;
    p.StartCoroutine([](Probe& self, int* n) -> Routine {
        co_await NextFrame{};
        // Destroy takes effect later, so the body runs on to its next wait and counts once; it is
        // not resumed for the second count.
        Destroy(self.obj());
        ++*n;
        co_await NextFrame{};
        ++*n;
    }(p, &steps));
    frames(4);
    EXPECT_EQ(steps, 1);
}

// The waiting routine would mark frame 30, well inside the 60 frames run here, so doneAt at 0
// shows that it was stopped and not merely unfinished.
TEST_F(RoutineTest, RoutineThatStopsItsOwnBehavioursRoutinesStopsToo) {
    Probe& p = probe("A");
    int doneAt = 0;
    bool self = false;
    p.StartCoroutine(waitThenMark(0.5, true, &doneAt));
    p.StartCoroutine([](Probe& owner, bool* reached) -> Routine {
        co_await NextFrame{};
        owner.StopAllCoroutines();
        co_await NextFrame{};
        *reached = true;
    }(p, &self));
    frames(60);
    EXPECT_EQ(doneAt, 0);
    EXPECT_FALSE(self);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

// The body has no further wait after stopping itself, so it runs off its own end when it has
// already been stopped. Its frame must still be released exactly once.
TEST_F(RoutineTest, RoutineThatStopsItselfAndReturnsAtOnce) {
    Probe& p = probe("A");
    p.StartCoroutine([](Probe& owner) -> Routine {
        co_await NextFrame{};
        owner.StopAllCoroutines();
    }(p));
    frames(3);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

Routine child(int* started, int* finished) {
    ++*started;
    co_await NextFrame{};
    ++*finished;
}

// Starting many routines from inside one grows the engine's list while that routine runs.
TEST_F(RoutineTest, RoutineThatStartsOthersWhileRunning) {
    Probe& p = probe("A");
    int started = 0, finished = 0;
    p.StartCoroutine([](Probe& owner, int* s, int* f) -> Routine {
        co_await NextFrame{};
        // Each child runs up to its own wait inside this call, so started is 600 when the loop
        // ends. The 600 children and the outer routine then each finish once, hence 601.
        for (int i = 0; i < 600; ++i) owner.StartCoroutine(child(s, f));
        co_await NextFrame{};
        ++*f;
    }(p, &started, &finished));
    frames(4);
    EXPECT_EQ(started, 600);
    EXPECT_EQ(finished, 601);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, NestedStartThatDeactivatesTheOwnerStopsBoth) {
    Probe& p = probe("A");
    bool outerAfter = false;
    p.StartCoroutine([](Probe& owner, bool* reached) -> Routine {
        co_await NextFrame{};
        // The inner body runs inside this call, so the owner goes inactive while both coroutines
        // are executing, one nested in the other. Neither may be resumed from its next wait.
        owner.StartCoroutine([](Probe& o) -> Routine {
            o.gameObject().SetActive(false);
            co_await NextFrame{};
        }(owner));
        co_await NextFrame{};
        *reached = true;
    }(p, &outerAfter));
    frames(4);
    EXPECT_FALSE(outerAfter);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionInARoutineSurfaces) {
    Probe& p = probe("A");
    p.StartCoroutine([]() -> Routine {
        co_await NextFrame{};
        co_await NextFrame{};
        throw std::runtime_error("boom in routine");
    }());
    frame();  // frame 1: the routine waits once more
    try {
        frame();
        FAIL() << "the routine's exception was swallowed";
    } catch (const std::runtime_error& err) {
        EXPECT_STREQ(err.what(), "boom in routine");
    }
    // The failed routine must leave the list, because resuming a coroutine that has ended by an
    // exception is undefined behaviour.
    EXPECT_EQ(e.liveRoutineCount(), 0u);
    EXPECT_NO_THROW(frames(3)) << "the engine runs on after the failure";
}

TEST_F(RoutineTest, ExceptionBeforeTheFirstWaitSurfacesFromStartCoroutine) {
    Probe& p = probe("A");
    EXPECT_THROW(p.StartCoroutine([]() -> Routine {
        throw std::logic_error("at once");
        // Never reached, but it is what makes the lambda a coroutine. Without it the throw would
        // happen while the argument is evaluated, and StartCoroutine would not be called at all.
        co_return;
    }()),
                 std::logic_error);
    EXPECT_EQ(e.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, EngineTornDownWithRoutinesStillWaiting) {
    // A separate engine lets the test choose the moment of destruction while journal and doneAt
    // are still alive.
    auto engine = std::make_unique<Engine>();
    GameObject& o = engine->create("A");
    Probe& p = o.add<Probe>(&journal);
    int doneAt = 0;
    for (int i = 0; i < 3; ++i) p.StartCoroutine(waitThenMark(100, true, &doneAt));
    engine->runFrame(kFrame);
    EXPECT_EQ(engine->liveRoutineCount(), 3u);
    engine.reset();  // ASan: frames freed once, nothing touched afterwards
    EXPECT_EQ(doneAt, 0);
}

}  // namespace
}  // namespace sw::test
