// The keyboard-flown plane prop.
#include "track/demo_plane.h"

#include "track_fixture.h"

namespace sw::test {
namespace {

// Flies the plane prop with simulated keys and checks its movement, propeller, smoke and control
// surfaces. SetUp makes a plane with its parts as children, and an EdgePlaneControl on a separate
// object that reaches them through handles. A test lets frames pass, holds or taps a key and then
// reads positions, local angles and active flags. A held key is expected to swing its surfaces
// about 35 degrees from level.
class DemoPlane : public TrackTest {
  protected:
    void SetUp() override {
        TrackTest::SetUp();
        GameObject& body = e().create("Plane");
        body.transform.setPosition({0, 30, 0});
        body.transform.setEulerAngles({0, 90, 0});  // facing +x
        plane = body.id();
        auto part = [&](const char* name) { return e().create(name, plane).id(); };
        GameObject& ctl = e().create("PlaneControl");
        c = &ctl.add<EdgePlaneControl>();
        c->plane = plane;
        c->propOff = part("PropOff");
        c->propOn = part("PropOn");
        c->smoke = part("Smoke");
        c->smoke.SetActive(false);
        c->WingFR = part("WingFR");
        c->WingFL = part("WingFL");
        c->WingBR = part("WingBR");
        c->WingBL = part("WingBL");
        c->tail = part("Tail");
    }
    // Angles read back between 0 and 360, so a surface swung by -35 degrees shows as 325, and a
    // slightly negative one as nearly 360.
    static float x(Obj o) { return o->transform.localEulerAngles().x; }
    static float y(Obj o) { return o->transform.localEulerAngles().y; }
    // Degrees from level, either side.
    static float tilt(float a) { return std::min(a, 360 - a); }
    // No frame runs after the release, so a check straight after hold() sees the surfaces where
    // the key left them.
    void hold(Key k, double seconds) {
        input::setHeld(k, true);
        run(seconds);
        input::setHeld(k, false);
    }

    Obj plane;
    EdgePlaneControl* c = nullptr;
};

TEST_F(DemoPlane, WithNoKeyItFliesStraightAheadWithThePropellerSpinning) {
    EXPECT_TRUE(c->propRunning);
    frame();
    EXPECT_TRUE(c->propOn.activeSelf());
    EXPECT_FALSE(c->propOff.activeSelf());
    // One frame turns the propeller by 5000 / 60, about 83.3 degrees. Comparing turned vectors
    // avoids reading that back as Euler angles.
    EXPECT_LT(angleBetween(c->propOn->transform.localRotation() * glm::vec3(0, 0, 1),
                           glm::angleAxis(glm::radians(5000.0f / 60), glm::vec3(0, 1, 0)) *
                               glm::vec3(0, 0, 1)),
              0.01f);
    run(1);
    const glm::vec3 p = plane->transform.position();
    // 61 frames have passed, the first frame() and the 60 of run(1), which makes about 40.67
    // units.
    EXPECT_NEAR(p.x, 40 * 61.0f / 60, 1e-3) << "40 units per second along its own forward axis";
    EXPECT_NEAR(p.y, 30, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-3);
    for (Obj w : {c->WingFR, c->WingFL, c->WingBR, c->WingBL}) EXPECT_LT(tilt(x(w)), 2) << w->name;
    EXPECT_LT(tilt(y(c->tail)), 2);
}

TEST_F(DemoPlane, HoldingUpTiltsTheBackWingsToJustBelow325AndReleasingLevelsThem) {
    frame();
    hold(Key::Up, 1);
    for (Obj w : {c->WingBR, c->WingBL}) {
        EXPECT_LT(x(w), 325) << w->name;
        EXPECT_GT(x(w), 323) << w->name << ": and no further";
    }
    EXPECT_GT(angleBetween(plane->transform.forward(), {1, 0, 0}), 100) << "the body pitched";
    run(0.25);
    // From about 36 degrees, a quarter of a second takes off 25 and leaves about 11; the next 0.15
    // s is enough for the rest. The margin of 2 degrees used for level is just over one frame's
    // swing, 100 / 60 or about 1.67.
    EXPECT_GT(tilt(x(c->WingBR)), 6) << "swings back at 100 degrees per second";
    run(0.15);
    EXPECT_LT(tilt(x(c->WingBR)), 2) << "level after about a third of a second";
    EXPECT_LT(tilt(x(c->WingBL)), 2);
    run(1);
    EXPECT_LT(tilt(x(c->WingBR)), 2) << "and stays there";
}

struct SurfaceCase {
    const char* name;
    Key key;
    // Expected angle ranges after holding the key for a second: surface, axis, lo, hi.
    struct Want {
        // A pointer to member names the surface without needing a plane; the test applies it to
        // its own control.
        Obj EdgePlaneControl::*surface;
        // Index into the local Euler angles: 0 is x, used for the wings, and 1 is y, used for the
        // tail.
        int axis;
        float lo, hi;
    };
    std::vector<Want> want;
};
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class Surfaces : public DemoPlane, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(Surfaces, HeldKeySwingsItsSurfacesToAbout35Degrees) {
    const SurfaceCase& s = GetParam();
    frame();
    hold(s.key, 1);
    for (const auto& w : s.want) {
        Obj o = c->*w.surface;
        const float a = o->transform.localEulerAngles()[w.axis];
        EXPECT_GE(a, w.lo) << o->name;
        EXPECT_LE(a, w.hi) << o->name;
    }
}

using E = EdgePlaneControl;
INSTANTIATE_TEST_SUITE_P(
    Keys, Surfaces,
    ::testing::Values(
        SurfaceCase{"Down", Key::Down, {{&E::WingBR, 0, 35, 37}, {&E::WingBL, 0, 35, 37}}},
        SurfaceCase{"Left", Key::Left, {{&E::WingFR, 0, 323, 325}, {&E::WingFL, 0, 35, 37}}},
        SurfaceCase{"Right", Key::Right, {{&E::WingFL, 0, 323, 325}, {&E::WingFR, 0, 35, 37}}},
        SurfaceCase{"A", Key::A, {{&E::tail, 1, 35, 37}}},
        SurfaceCase{"D", Key::D, {{&E::tail, 1, 323, 325}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoPlane, TurnKeysTurnTheBodyAt200DegreesPerSecond) {
    frame();
    const glm::quat start = plane->transform.rotation();
    hold(Key::D, 0.25);
    // 15 frames at 200 degrees per second make 50 degrees. Multiplying on the right turns about
    // the plane's own up axis.
    const glm::quat want =
        start * glm::angleAxis(glm::radians(200.0f * 15 / 60), glm::vec3(0, 1, 0));
    EXPECT_GT(std::abs(glm::dot(plane->transform.rotation(), want)), 1 - 1e-6f);
}

TEST_F(DemoPlane, SmokeTogglesOncePerPress) {
    frame();
    input::tap(Key::S);
    frame();
    EXPECT_TRUE(c->smokeIsOn);
    EXPECT_TRUE(c->smoke.activeSelf());
    frames(3);
    input::tap(Key::S);
    frame();
    EXPECT_FALSE(c->smokeIsOn);
    EXPECT_FALSE(c->smoke.activeSelf());

    // Smoke is off at this point. Toggling on each of the 60 frames would end at off again, so
    // finding it on rules that out.
    hold(Key::S, 1);
    EXPECT_TRUE(c->smokeIsOn) << "holding toggles only once";
    EXPECT_TRUE(c->smoke.activeSelf());
}

TEST_F(DemoPlane, WithThePropellerOffItTurnsButDoesNotFly) {
    c->propRunning = false;
    frame();
    EXPECT_TRUE(c->propOff.activeSelf());
    EXPECT_FALSE(c->propOn.activeSelf());
    const glm::vec3 p = plane->transform.position();
    hold(Key::A, 0.5);
    EXPECT_EQ(plane->transform.position(), p);
    EXPECT_GT(angleBetween(plane->transform.forward(), {1, 0, 0}), 90) << "turned by 100 degrees";
    EXPECT_GT(y(c->tail), 30);
}

}  // namespace
}  // namespace sw::test
