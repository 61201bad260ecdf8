// Timed hazards: the cycle's rests, travel and phase, each piece's pose at known times, and a
// ferry that carries the car.
#include "track/timed_hazards.h"

#include <functional>

#include "track/volume_switches.h"
#include "track_fixture.h"

namespace sw::test {
namespace {

// ------------------------------------------------------------------ the cycle on its own

struct CycleCase {
    const char* name;
    HazardCycle cycle;
    double t;
    float expected;
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name << " at " << c.t; }

class Cycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycle, IsWhereItsRestsTravelAndPhaseSay) {
    const CycleCase& c = GetParam();
    EXPECT_NEAR(c.cycle.at(c.t), c.expected, 1e-4f);
}

// 4 s: 1 s at the first end, 1 s out, 1 s at the far end, 1 s back.
constexpr HazardCycle kRests{4, 1, 1, 0, 0.5f};
constexpr HazardCycle kPhased{4, 1, 1, 0.25f, 0.5f};
// No rests: a pendulum's swing, out and back in 1 s each.
constexpr HazardCycle kSwing{2, 0, 0, 0, 0.5f};
// A piston: 1 s in, out in 0.4 s, 1 s out, back in 1.6 s.
constexpr HazardCycle kPiston{4, 1, 1, 0, 0.2f};

INSTANTIATE_TEST_SUITE_P(
    Times, Cycle,
    ::testing::Values(CycleCase{"RestsAtStart", kRests, 0.5, 0},
                      CycleCase{"LeavesAfterItsRest", kRests, 1.0, 0},
                      CycleCase{"HalfwayOut", kRests, 1.5, 0.5f},
                      CycleCase{"ArrivesAtTheFarEnd", kRests, 2.0, 1},
                      CycleCase{"RestsAtTheFarEnd", kRests, 2.9, 1},
                      CycleCase{"HalfwayBack", kRests, 3.5, 0.5f},
                      CycleCase{"NextCycleRepeats", kRests, 41.5, 0.5f},
                      CycleCase{"EasesOutOfTheEnd", kRests, 1.25, 0.1464466f},
                      CycleCase{"PhaseStartsAQuarterOn", kPhased, 0.5, 0.5f},
                      CycleCase{"PhaseWrapsRound", kPhased, 3.5, 0},
                      CycleCase{"SwingTop", kSwing, 1.0, 1},
                      CycleCase{"SwingBack", kSwing, 2.0, 0},
                      CycleCase{"SwingQuarter", kSwing, 0.5, 0.5f},
                      CycleCase{"PistonFastOut", kPiston, 1.2, 0.5f},
                      CycleCase{"PistonOut", kPiston, 1.4, 1},
                      CycleCase{"PistonSlowBack", kPiston, 3.2, 0.5f},
                      CycleCase{"NoPeriodStaysHome", HazardCycle{0, 1, 1, 0.5f, 0.5f}, 3, 0},
                      CycleCase{"RestsFillingThePeriodJumpToTheFarEnd",
                                HazardCycle{2, 3, 1, 0, 0.5f}, 1.6, 1},
                      CycleCase{"RestsFillingThePeriodShareIt", HazardCycle{2, 3, 1, 0, 0.5f},
                                1.4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the pieces in a world

class TimedHazards : public TrackTest {
  protected:
    // Steps of exactly one physics step each, so "t seconds" is t / 0.02 steps.
    void steps(double seconds) {
        const int n = static_cast<int>(std::lround(seconds / Engine::kFixedStep));
        for (int i = 0; i < n; ++i) frame(Engine::kFixedStep);
    }
    GameObject& piece(const char* name, glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
        GameObject& o = e().create(name);
        o.transform.setPosition(at);
        o.transform.setEulerAngles(euler);
        o.add<BoxCollider>(glm::vec3{0}, glm::vec3{4, 1, 4});
        o.add<RigidBody>().isKinematic = true;
        return o;
    }
};

struct PoseCase {
    const char* name;
    std::function<void(TimedHazard&)> tune;  // after the cycle below is set
    std::function<TimedHazard&(GameObject&)> add;
    double seconds;
    std::function<float(const GameObject&)> measure;
    float expected;
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class Pose : public TimedHazards, public ::testing::WithParamInterface<PoseCase> {};

float y(const GameObject& o) { return o.transform.position().y; }
float z(const GameObject& o) { return o.transform.position().z; }
// The piece's turn from where it started (its up was world up, its forward +z).
float rollDeg(const GameObject& o) {
    const glm::vec3 u = o.transform.up();
    return std::atan2(-u.x, u.y) * 180 / 3.14159265f;
}
float pitchDeg(const GameObject& o) {
    const glm::vec3 f = o.transform.forward();
    return std::atan2(-f.y, f.z) * 180 / 3.14159265f;
}

TEST_P(Pose, IsWhereItsCycleSays) {
    const PoseCase& c = GetParam();
    GameObject& o = piece(c.name, {10, 2, 30});
    TimedHazard& h = c.add(o);
    h.period = 4;
    h.pauseStart = 1;
    h.pauseEnd = 1;
    if (c.tune) c.tune(h);
    steps(c.seconds);
    EXPECT_NEAR(c.measure(o), c.expected, 2e-3f);
}

template <class T>
std::function<TimedHazard&(GameObject&)> adds(std::function<void(T&)> set = {}) {
    return [set](GameObject& o) -> TimedHazard& {
        T& h = o.add<T>();
        if (set) set(h);
        return h;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, Pose,
    ::testing::Values(
        PoseCase{"FerryRestsAtHome", nullptr,
                 adds<PathMover>([](PathMover& m) { m.offset = {0, 0, 12}; }), 0.9, z, 30},
        PoseCase{"FerryHalfway", nullptr,
                 adds<PathMover>([](PathMover& m) { m.offset = {0, 0, 12}; }), 1.5, z, 36},
        PoseCase{"FerryAtTheFarEnd", nullptr,
                 adds<PathMover>([](PathMover& m) { m.offset = {0, 0, 12}; }), 2.5, z, 42},
        PoseCase{"FerryPhasedHalfIsAway", [](TimedHazard& h) { h.phase = 0.5f; },
                 adds<PathMover>([](PathMover& m) { m.offset = {0, 0, 12}; }), 0.5, z, 42},
        PoseCase{"GateShutAtFirst", nullptr, adds<CycleGate>(), 0.5, y, 2},
        PoseCase{"GateOpen", nullptr, adds<CycleGate>(), 2.5, y, 6},
        PoseCase{"GateClosingHalfway", nullptr, adds<CycleGate>(), 3.5, y, 4},
        PoseCase{"ArmAtFrom", nullptr,
                 adds<SwingArm>([](SwingArm& a) { a.fromAngle = -40;
                     a.toAngle = 40; }), 0.5,
                 rollDeg, -40},
        PoseCase{"ArmUpright", nullptr,
                 adds<SwingArm>([](SwingArm& a) { a.fromAngle = -40;
                     a.toAngle = 40; }), 1.5,
                 rollDeg, 0},
        PoseCase{"ArmAtTo", nullptr,
                 adds<SwingArm>([](SwingArm& a) { a.fromAngle = -40;
                     a.toAngle = 40; }), 2.5,
                 rollDeg, 40},
        PoseCase{"PistonIn", nullptr, adds<Piston>(), 0.5, z, 30},
        PoseCase{"PistonHalfOutQuickly", nullptr, adds<Piston>(), 1.2, z, 31.5f},
        PoseCase{"PistonOut", nullptr, adds<Piston>(), 1.5, z, 33},
        PoseCase{"PistonHalfBackSlowly", nullptr, adds<Piston>(), 3.2, z, 31.5f},
        PoseCase{"TiltBackFirst", nullptr, adds<TiltPlatform>(), 0.5, pitchDeg, -12},
        PoseCase{"TiltLevelHalfway", nullptr, adds<TiltPlatform>(), 1.5, pitchDeg, 0},
        PoseCase{"TiltForward", nullptr, adds<TiltPlatform>(), 2.5, pitchDeg, 12},
        PoseCase{"TiltSideways", nullptr,
                 adds<TiltPlatform>([](TiltPlatform& t) { t.axis = {0, 0, 1}; }), 2.5, rollDeg,
                 12}),
    [](const auto& info) { return std::string(info.param.name); });

// Points are passed at an even speed, so a short first leg is over quickly.
TEST_F(TimedHazards, PathMoverRunsThroughItsPointsAndBack) {
    GameObject& a = e().create("A");
    a.transform.setPosition({0, 0, 10});
    GameObject& b = e().create("B");
    b.transform.setPosition({30, 0, 10});
    GameObject& ferry = piece("Ferry", {0, 0, 0});
    PathMover& m = ferry.add<PathMover>();
    m.points = {a.id(), b.id()};
    m.offset = {99, 99, 99};  // ignored while there are points
    m.period = 4;
    m.pauseStart = m.pauseEnd = 1;
    steps(1.5);  // halfway along 40 m: 10 m up the first leg, 10 m along the second
    EXPECT_NEAR(ferry.transform.position().x, 10, 1e-3);
    EXPECT_NEAR(ferry.transform.position().z, 10, 1e-3);
    steps(1.0);
    EXPECT_NEAR(glm::length(ferry.transform.position() - glm::vec3(30, 0, 10)), 0, 1e-3);
    steps(2.0);
    EXPECT_NEAR(glm::length(ferry.transform.position()), 0, 1e-3) << "back home";
}

// The clock is the physics step: frame rates and pauses change nothing but when it is seen.
TEST_F(TimedHazards, MotionFollowsScaledStepsNotFrames) {
    auto gate = [&](const char* name) -> CycleGate& {
        CycleGate& g = piece(name, {0, 0, 0}).add<CycleGate>();
        g.period = 3.7f;
        g.pauseStart = 0.4f;
        g.phase = 0.3f;
        return g;
    };
    CycleGate& a = gate("A");
    CycleGate& b = gate("B");
    for (int i = 0; i < 90; ++i) frame(1.0 / 30);
    const float at = a.gameObject().transform.position().y;
    EXPECT_EQ(a.elapsed(), b.elapsed());
    EXPECT_EQ(at, b.gameObject().transform.position().y);
    EXPECT_NEAR(a.elapsed(), 3.0, 1e-6);

    gametime::setTimeScale(0);
    run(2);
    EXPECT_EQ(a.gameObject().transform.position().y, at) << "a paused game holds the gate";
    gametime::setTimeScale(0.5f);
    run(2);
    EXPECT_NEAR(a.elapsed(), 4.0, 0.03) << "slow motion slows it";
}

// A ferry with a carrying volume, as the lifts have, takes the parked car across with it.
TEST_F(TimedHazards, FerryCarriesTheCarStandingOnIt) {
    GameObject& ferry = e().create("Ferry");
    ferry.transform.setPosition({0, -0.5f, 0});
    ferry.add<BoxCollider>(glm::vec3{0}, glm::vec3{10, 1, 10});
    ferry.add<RigidBody>().isKinematic = true;
    GameObject& hold = e().create("Hold", ferry.id());
    hold.transform.setLocalPosition({0, 2, 0});
    hold.add<BoxCollider>(glm::vec3{0}, glm::vec3{10, 3, 10}).isTrigger = true;
    hold.add<MakeChild>();
    PathMover& m = ferry.add<PathMover>();
    m.offset = {8, 0, 0};
    m.period = 8;
    m.pauseStart = 2;
    m.pauseEnd = 2;
    makeCar({0, 0.2f, 0});
    makeCamera();
    car().handbrakeInput = 1;
    steps(2);  // settled on the deck while it rests
    const float startX = car().transform().position().x;
    steps(2.5);  // across, and resting at the far end
    EXPECT_NEAR(car().transform().position().x - startX, 8, 1.0);
    EXPECT_GT(car().transform().position().y, -0.2f) << "still on the deck";
}

}  // namespace
}  // namespace sw::test
