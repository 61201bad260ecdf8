// Scene loading: at the end of the frame, asynchronously with progress, objects kept across
// loads, and the loading bar's rule that a bar never jumps.
#include "platform/engine_fixture.h"
#include "platform/timeline.h"
#include "progress/scene_names.h"

namespace sw::test {
namespace {

// Each test starts in scene "a", already past its first frame and with the journal emptied, so
// what it reads later comes from its own steps. The two scenes hold one probe each, InA and InB,
// so the journal shows which scene was taken down or set up.
class SceneTest : public EngineTest {
  protected:
    void SetUp() override {
        e.registerScene("a", [this](Engine& en) { en.create("InA").add<Probe>(&journal, false); });
        e.registerScene("b", [this](Engine& en) { en.create("InB").add<Probe>(&journal, false); });
        e.loadNow("a");
        frame();
        take();
    }
};

TEST_F(SceneTest, LoadSwitchesAtTheEndOfTheFrame) {
    Probe& a = *e.get(e.findByName("InA"))->get<Probe>();
    std::string sceneInLateUpdate;
    // Asking for the load during Update does not switch at once: the object that asks is still
    // alive for its LateUpdate, where the old scene's name is read.
    a.onUpdate = [](Probe&) { scenes::load("b"); };
    a.onLateUpdate = [&](Probe&) { sceneInLateUpdate = scenes::activeName(); };
    frame();
    EXPECT_EQ(sceneInLateUpdate, "a") << "the rest of the frame still runs in the old scene";
    EXPECT_EQ(scenes::activeName(), "b");
    // The old scene is taken down completely before the new one wakes, and InB gets no Update in
    // this frame.
    EXPECT_EQ(take(), (Journal{"InA.OnDisable", "InA.OnDestroy", "InB.Awake", "InB.OnEnable"}));
    EXPECT_FALSE(e.findByName("InA"));
    EXPECT_TRUE(timeline().contains("scene", "b", true));
}

TEST_F(SceneTest, UnknownSceneIsAnError) {
    EXPECT_FALSE(e.hasScene("nowhere"));
    EXPECT_THROW(e.loadNow("nowhere"), std::runtime_error);
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenDoneAndSwitches) {
    e.setAsyncLoadSeconds(0.25);
    auto op = scenes::loadAsync("b");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    int doneFrame = 0;
    for (int i = 1; i <= 60 && !doneFrame; ++i) {
        frame();
        progress.push_back(op->progress);
        if (op->isDone) {
            doneFrame = i;
            EXPECT_EQ(op->progress, 1.0f);
        } else {
            EXPECT_EQ(scenes::activeName(), "a") << "no switch before the load is done";
        }
    }
    EXPECT_EQ(doneFrame, 15) << "0.25 s of real time at 60 Hz";
    EXPECT_EQ(scenes::activeName(), "b") << "the new scene is active at the end of that frame";
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LE(progress[i], 1.0f);
        if (i) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
    }
    EXPECT_LT(progress.front(), 0.2f);
}

TEST_F(SceneTest, AsyncLoadCountsRealTimeAtTimeScaleZero) {
    e.setTimeScale(0);
    auto op = scenes::loadAsync("b");
    frames(15);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes::activeName(), "b");
}

// Stores the handle before the first wait, so the test has it as soon as StartCoroutine returns.
// The shared pointer keeps the operation readable after the scene switch has destroyed this
// routine.
Routine loadAndWait(std::shared_ptr<AsyncOperation>* op, int* polls) {
    *op = scenes::loadAsync("b");
    while (!(*op)->isDone) {
        ++*polls;
        co_await NextFrame{};
    }
}

TEST_F(SceneTest, LoadWaitedOnFrameByFrameFinishesWhileTimeIsStopped) {
    // Leaving a paused level: the routine polls each frame, which time scale 0 does not stop.
    Probe& a = *e.get(e.findByName("InA"))->get<Probe>();
    e.setTimeScale(0);
    std::shared_ptr<AsyncOperation> op;
    int polls = 0;
    a.StartCoroutine(loadAndWait(&op, &polls));
    frames(20);
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes::activeName(), "b");
    // The start polls once and frames 1 to 15 once each, since routines run before the load
    // completes at the end of frame 15. The switch then destroys InA, so the routine never sees
    // isDone turn true.
    EXPECT_EQ(polls, 16) << "one poll at the start, then one per frame until the load is done";
    EXPECT_EQ(e.liveRoutineCount(), 0u) << "the routine went with its scene";
}

TEST_F(SceneTest, ObjectsMarkedToSurviveKeepTheirStateAcrossLoads) {
    GameObject& keeper = e.create("Keeper");
    keeper.dontDestroyOnLoad();
    Probe& kp = probeOn(keeper);
    GameObject& kid = e.create("KeeperChild", keeper.id());
    Obj plain = e.create("Plain").id();
    frame();
    take();
    // Ids can still be asked after their objects are gone, where a reference would dangle if its
    // object had not survived the load.
    Obj keeperId = keeper.id(), kidId = kid.id();
    scenes::load("b");
    frame();
    EXPECT_TRUE(keeperId.get());
    EXPECT_TRUE(kidId.get()) << "children travel with their root";
    EXPECT_FALSE(plain.get());
    Journal j = of(take(), "Keeper");
    EXPECT_TRUE(std::find(j.begin(), j.end(), "Keeper.OnDestroy") == j.end());
    EXPECT_TRUE(std::find(j.begin(), j.end(), "Keeper.Awake") == j.end()) << "not woken again";
    frame();
    j = of(take(), "Keeper");
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "Keeper.Update") << "it goes on updating";
    (void)kp;
}

// The loading bar moves towards the progress by at most twice the frame time.
struct FillCase {
    const char* name;
    double frameRate;
    int framesToFull;
};
class LoadingFillTest : public ::testing::TestWithParam<FillCase> {};

// The bar may move 2 * dt per frame. At 60 Hz that is 1/30, so 30 frames; at 30 Hz 1/15 and 15
// frames; at 144 Hz 1/72 and 72 frames. Each comes to half a second.
TEST_P(LoadingFillTest, ProgressThatJumpsToOneStillFillsOverHalfASecond) {
    const FillCase& c = GetParam();
    float dt = static_cast<float>(1.0 / c.frameRate);
    float fill = 0;
    int n = 0;
    float previous = 0;
    // The cap of 1000 ends the loop if the fill ever sticks short of 1.
    while (fill < 1.0f && n < 1000) {
        fill = stepLoadingFill(fill, 1.0f, dt);
        EXPECT_LE(fill - previous, 2 * dt + 1e-6f);
        previous = fill;
        ++n;
    }
    // Exact equality needs the last step to land on the target itself, not on a sum of rounded
    // steps.
    EXPECT_EQ(fill, 1.0f) << "never overshoots";
    EXPECT_EQ(n, c.framesToFull);
    EXPECT_GE(n * dt, 0.5f - 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingFillTest,
                         ::testing::Values(FillCase{"at_60hz", 60, 30}, FillCase{"at_30hz", 30, 15},
                                           FillCase{"at_144hz", 144, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingFill, TrailsASlowLoadExactlyAndNeverPassesIt) {
    // The gap of 0.01 is smaller than the 1/30 allowed for this frame, so the bar lands on the
    // target.
    EXPECT_FLOAT_EQ(stepLoadingFill(0.24f, 0.25f, 1.0f / 60), 0.25f);
    EXPECT_FLOAT_EQ(stepLoadingFill(0.5f, 0.5f, 1.0f / 60), 0.5f);
    EXPECT_FLOAT_EQ(stepLoadingFill(0.5f, 0.5f, 0), 0.5f);
    EXPECT_FLOAT_EQ(stepLoadingFill(0.0f, 1.0f, 0), 0.0f) << "no frame time, no movement";
}

TEST_F(SceneTest, BarDrivenByAnInstantLoadTakesHalfASecond) {
    // With no load time, progress is already 1 in the first frame, so only the bar's own limit
    // counts: 30 steps of 1/30.
    e.setAsyncLoadSeconds(0);
    auto op = scenes::loadAsync("b");
    float fill = 0;
    int n = 0;
    while (fill < 1.0f && n < 100) {
        frame();
        fill = stepLoadingFill(fill, op->progress, gametime::deltaTime());
        ++n;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(n, 30);
}

}  // namespace
}  // namespace sw::test
