// The frame clock: physics steps for the scaled time that passed, the 1/3 s cap on a long
// frame, the bound on one frame's steps, and what deltaTime reads inside and outside a step.
#include <cmath>

#include "platform/engine_fixture.h"
#include "platform/physics.h"

namespace sw::test {
namespace {

// Stands in for the physics engine and counts the steps the frame clock asks for, so step counts
// can be checked without simulating anything. Parameter rows set a time scale, a number of frames
// and their real length, and the test compares the total steps. Later tests use probes and the
// gametime functions to read the clock from inside callbacks and after frames, including what it
// makes of negative and NaN scales.
class CountingPhysics : public PhysicsBackend {
  public:
    int steps = 0;
    float lastDt = 0;
    void step(float dt) override {
        ++steps;
        lastDt = dt;
    }
    // Everything but step() is inert: raycasts hit nothing, and gravity() gives the same vector
    // whatever was set.
    void addCollider(Collider&) override {}
    void removeCollider(Collider&, bool) override {}
    void refreshCollider(Collider&) override {}
    void addBody(RigidBody&) override {}
    void removeBody(RigidBody&, bool) override {}
    void refreshBody(RigidBody&) override {}
    bool raycast(glm::vec3, glm::vec3, float, RaycastHit&) override { return false; }
    void setGravity(glm::vec3) override {}
    glm::vec3 gravity() const override { return {0, -9.81f, 0}; }
};

// frameSeconds is the real length of one frame, before cap and scale; steps is the total over the
// whole run.
struct StepCase {
    const char* name;
    float timeScale;
    int frames;
    double frameSeconds;
    int steps;
};

class PhysicsStepTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {
  protected:
    void SetUp() override { e.setPhysics(&physics); }
    // The counter is destroyed before the engine in the base class, so the engine must let go of
    // it first.
    void TearDown() override { e.setPhysics(nullptr); }
    CountingPhysics physics;
};

TEST_P(PhysicsStepTest, OneStepPerFixedStepOfScaledTime) {
    const StepCase& c = GetParam();
    e.setTimeScale(c.timeScale);
    frames(c.frames, c.frameSeconds);
    EXPECT_EQ(physics.steps, c.steps);
    // With no steps lastDt keeps its initial 0, so there is nothing to compare.
    if (c.steps > 0) {
        EXPECT_FLOAT_EQ(physics.lastDt, Engine::kFixedStep);
    }
}

// Fifty steps a second means 0.02 s a step. One long frame is cut to 1/3 s, which holds 16 whole
// steps, and the remainder is carried over: three such frames make 1 s and give 50 steps, not 3 *
// 16 = 48. At half speed the cap comes before the scale, so 1/6 s gives 8. The last three rows ask
// for far more than a frame may run and get the per-frame bound each time.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsStepTest,
                         ::testing::Values(StepCase{"stopped", 0, 120, 1.0 / 60, 0},
                                           StepCase{"one_second_at_60hz", 1, 60, 1.0 / 60, 50},
                                           StepCase{"ten_seconds_at_60hz", 1, 600, 1.0 / 60, 500},
                                           StepCase{"half_speed", 0.5f, 60, 1.0 / 60, 25},
                                           StepCase{"double_speed", 2, 60, 1.0 / 60, 100},
                                           StepCase{"one_second_at_30hz", 1, 30, 1.0 / 30, 50},
                                           StepCase{"long_frame_is_capped", 1, 1, 1.0, 16},
                                           StepCase{"three_long_frames", 1, 3, 1.0, 50},
                                           StepCase{"long_frame_at_half_speed", 0.5f, 1, 1.0, 8},
                                           StepCase{"negative_frame_is_no_time", 1, 10, -1.0, 0},
                                           // However far a frame's scaled time runs ahead.
                                           StepCase{"huge_scale_is_bounded", 1e6f, 3, 1.0 / 60,
                                                    3 * Engine::kMaxStepsPerFrame},
                                           StepCase{"scale_past_float_steps", 1e30f, 2, 1.0 / 60,
                                                    2 * Engine::kMaxStepsPerFrame},
                                           StepCase{"infinite_scale", INFINITY, 2, 1.0 / 60,
                                                    2 * Engine::kMaxStepsPerFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

// The time a bounded frame let go is not made up later: back at scale 1, steps follow the
// scaled time again at once.
TEST_F(PhysicsStepTest, FrameAfterABoundedOneStepsAsUsual) {
    e.setTimeScale(1e9f);
    frame();
    EXPECT_EQ(physics.steps, Engine::kMaxStepsPerFrame);
    e.setTimeScale(1);
    // Counting starts afresh, so a backlog left from the bounded frame would show up as more than
    // 50.
    physics.steps = 0;
    frames(60);
    EXPECT_EQ(physics.steps, 50);
}

TEST_F(EngineTest, DeltaTimeIsScaledCappedAndFixedInsideASteps) {
    Probe& p = probe("A");
    // No delta here can be -1, so a callback that did not run fails its check.
    float inFixed = -1, inUpdate = -1, unscaled = -1;
    p.onFixedUpdate = [&](Probe&) { inFixed = gametime::deltaTime(); };
    p.onUpdate = [&](Probe&) {
        inUpdate = gametime::deltaTime();
        unscaled = gametime::unscaledDeltaTime();
    };
    e.setTimeScale(0.5f);
    frame(0.1);
    frame(0.1);
    EXPECT_FLOAT_EQ(inFixed, Engine::kFixedStep);
    EXPECT_FLOAT_EQ(inUpdate, 0.05f);
    EXPECT_FLOAT_EQ(unscaled, 0.1f);
    // 5 s is cut to 1/3 s and then halved, so Update sees 1/6 s.
    frame(5.0);
    EXPECT_FLOAT_EQ(inUpdate, 0.5f / 3.0f) << "frame time is capped at 1/3 s before scaling";
    EXPECT_NEAR(gametime::realtimeSinceStartup(), 5.2, 1e-9) << "real time is never capped";
    // Game time adds up the scaled, capped deltas: 0.05 + 0.05 + 0.1667 = 0.2667 s, while real
    // time has reached 5.2 s.
    EXPECT_NEAR(gametime::time(), 0.05 * 2 + 0.5 / 3.0, 1e-6);
}

struct ScaleCase {
    const char* name;
    float set;
    float reads;
};
class TimeScaleTest : public EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

// Negative and NaN scales both read back as 0. NaN needs care of its own, since a plain "less than
// zero" test is false for it.
TEST_P(TimeScaleTest, BadScalesStopTimeRatherThanRunItBackwards) {
    gametime::setTimeScale(GetParam().set);
    EXPECT_EQ(gametime::timeScale(), GetParam().reads);
    double before = gametime::time();
    frames(10);
    // This also catches a time that has become NaN, because comparisons with NaN are false.
    EXPECT_GE(gametime::time(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeScaleTest,
                         ::testing::Values(ScaleCase{"zero", 0, 0}, ScaleCase{"half", 0.5f, 0.5f},
                                           ScaleCase{"negative", -1, 0},
                                           ScaleCase{"nan", std::nanf(""), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
