// Spinning, gliding and scrolling props.
#include "track/moving_props.h"

#include <cstring>

#include "track_fixture.h"

namespace sw::test {
namespace {

// Runs the spinning, gliding and scrolling behaviours on bare objects and compares the resulting
// transform or texture offset with a closed formula or a reference. Spin is checked twice over: by
// angle against speed times scaled time, and bit for bit against a plain behaviour that turns its
// transform one axis at a time. Glide is checked for its easing curve and its goal, scroll for its
// rate and for reaching other users of the material. The parameterized suites take their rows from
// the tables beside them, and time scale and frame length are the inputs that vary.
class MovingProps : public TrackTest {};

// The expected angle is 90 degrees a second times timeScale times realSeconds, once per pass
// switched on. BothHalfSpeed gives 90 * 0.5 * 2 * 2 = 180.
struct SpinCase {
    const char* name;
    bool inUpdate, inFixed;
    float timeScale;
    double realSeconds;
    float expectedDeg;
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class Spin : public MovingProps, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spin, TurnsBySpeedTimesScaledTime) {
    const SpinCase& c = GetParam();
    GameObject& prop = e().create("Windmill");
    RotateObject& r = prop.add<RotateObject>();
    r.speed = 90;
    r.Yaxis = true;
    r.IsInUpdate = c.inUpdate;
    r.IsInFixedUpdate = c.inFixed;
    gametime::setTimeScale(c.timeScale);
    // Real seconds, not game seconds: at half speed it takes 2 of them to turn as far as 1 does at
    // full speed.
    run(c.realSeconds);
    const float rad = c.expectedDeg * 3.14159265f / 180;
    // A yaw of a from the identity points forward at (sin a, 0, cos a), so 90 degrees expects (1,
    // 0, 0).
    EXPECT_LT(angleBetween(prop.transform.forward(), {std::sin(rad), 0, std::cos(rad)}), 0.05f)
        << "forward " << prop.transform.forward().x << ", " << prop.transform.forward().z;
    // Up must stay put, which shows that the spin did not leak into x or z.
    EXPECT_LT(angleBetween(prop.transform.up(), {0, 1, 0}), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Spin,
                         ::testing::Values(SpinCase{"Update", true, false, 1, 1, 90},
                                           SpinCase{"Fixed", false, true, 1, 1, 90},
                                           SpinCase{"Both", true, true, 1, 1, 180},
                                           SpinCase{"HalfSpeedGame", true, false, 0.5f, 2, 90},
                                           SpinCase{"BothHalfSpeed", true, true, 0.5f, 2, 180},
                                           SpinCase{"Paused", true, true, 0, 1, 0},
                                           SpinCase{"Neither", false, false, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script turning on the other pass brings it back; turning one off sends it away.
TEST_F(MovingProps, SpinFollowsItsPassFlagsAsTheyAreWritten) {
    GameObject& prop = e().create("Windmill");
    RotateObject& r = prop.add<RotateObject>();
    r.speed = 90;
    r.Yaxis = true;
    r.IsInFixedUpdate = true;
    auto yaw = [&] {
        const glm::vec3 f = prop.transform.forward();
        // atan2 wraps at 180 degrees; the test ends at 157.5, so the readings can be compared
        // without unwrapping.
        return std::atan2(f.x, f.z) * 180 / 3.14159265f;
    };
    run(0.5);
    EXPECT_NEAR(yaw(), 45, 1);
    // From here the prop turns at 90 + 90 degrees a second, so half a second adds 90 to the 45
    // already there.
    r.IsInUpdate = true;
    run(0.5);
    EXPECT_NEAR(yaw(), 135, 1) << "both passes turn";
    // Back to one pass: 0.25 s at 90 degrees a second adds 22.5.
    r.IsInFixedUpdate = false;
    run(0.25);
    EXPECT_NEAR(yaw(), 157.5, 1) << "only Update turns";
}

TEST_F(MovingProps, SpinTurnsAboutOwnAxesXThenYThenZ) {
    GameObject& prop = e().create("Tumbler");
    // Starting off the world axes makes a turn about the prop's own x or z differ from one about
    // the world's.
    prop.transform.setEulerAngles({0, 45, 0});
    const glm::quat start = prop.transform.rotation();
    RotateObject& r = prop.add<RotateObject>();
    r.speed = 60;
    r.Xaxis = r.Yaxis = r.Zaxis = true;
    r.IsInUpdate = true;
    frame();
    // One frame of 1/60 s at 60 degrees a second is 1 degree per axis.
    const float a = glm::radians(1.0f);
    // Multiplying on the right turns about the axes as already turned, so the factors read in the
    // order applied: x, then y, then z. Another order gives a slightly different rotation.
    const glm::quat want = start * glm::angleAxis(a, glm::vec3(1, 0, 0)) *
                           glm::angleAxis(a, glm::vec3(0, 1, 0)) *
                           glm::angleAxis(a, glm::vec3(0, 0, 1));
    // The absolute value is needed because q and -q are the same rotation, and their dot product
    // is then -1.
    EXPECT_GT(std::abs(glm::dot(prop.transform.rotation(), want)), 1 - 1e-7f);
}

// Turning the transform about one axis after another, as the spin is meant to.
struct AxisByAxis : Behaviour {
    bool x = false, y = false, z = false, inUpdate = false, inFixed = false;
    float speed = 0;
    void Update() override {
        // Passes its own step, as FixedUpdate does, so with both flags set the two turns add up.
        if (inUpdate) turn(gametime::deltaTime());
    }
    void FixedUpdate() override {
        if (inFixed) turn(gametime::fixedDeltaTime());
    }
    // The order x, y, z is part of the reference: the later turns use axes that the earlier ones
    // have moved. Axes switched off are skipped rather than turned by zero, so they cannot disturb
    // the bits.
    void turn(float dt) {
        if (x) transform().rotate({1, 0, 0}, speed * dt);
        if (y) transform().rotate({0, 1, 0}, speed * dt);
        if (z) transform().rotate({0, 0, 1}, speed * dt);
    }
};

struct SameTurnCase {
    const char* name;
    bool x, y, z, inUpdate, inFixed;
};
void PrintTo(const SameTurnCase& c, std::ostream* os) { *os << c.name; }

class SameTurns : public MovingProps, public ::testing::WithParamInterface<SameTurnCase> {};

// Bit for bit, through changes of speed and of time scale, a pause included.
TEST_P(SameTurns, AsTurningTheTransformAxisByAxis) {
    const SameTurnCase& c = GetParam();
    GameObject& prop = e().create("Prop");
    GameObject& ref = e().create("Reference");
    // Tilted about all three axes, so that no part of the starting rotation is zero; the zero
    // parts have a test of their own below.
    for (GameObject* o : {&prop, &ref}) o->transform.setEulerAngles({10, 45, 5});
    RotateObject& r = prop.add<RotateObject>();
    AxisByAxis& a = ref.add<AxisByAxis>();
    // The chained assignments give both behaviours the same value, and any difference then comes
    // from how they turn.
    r.Xaxis = a.x = c.x;
    r.Yaxis = a.y = c.y;
    r.Zaxis = a.z = c.z;
    r.IsInUpdate = a.inUpdate = c.inUpdate;
    r.IsInFixedUpdate = a.inFixed = c.inFixed;
    r.speed = a.speed = 90;
    // The changes fall between frames, so both objects see them at the same moment. Frames 60 to
    // 69 stand still because time does, frames 80 to 89 because the speed is 0 while time runs.
    for (int f = 0; f < 100; ++f) {
        if (f == 20) r.speed = a.speed = -45;
        if (f == 40) gametime::setTimeScale(0.5f);
        if (f == 60) gametime::setTimeScale(0);
        if (f == 70) gametime::setTimeScale(1);
        if (f == 80) r.speed = a.speed = 0;
        if (f == 90) r.speed = a.speed = 120;
        frame();
        // Exact equality, with no tolerance. Checking after each frame makes the message name the
        // first frame that differs, before rounding errors pile up.
        ASSERT_EQ(prop.transform.localRotation(), ref.transform.localRotation()) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SameTurns,
    ::testing::Values(SameTurnCase{"YInUpdate", false, true, false, true, false},
                      SameTurnCase{"ZInFixed", false, false, true, false, true},
                      SameTurnCase{"XAndZInBoth", true, false, true, true, true},
                      SameTurnCase{"AllInUpdate", true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A single-axis spin from a level's start, whose parts are often zero (a star's, a windmill's),
// either way round: every part keeps the reference's bits, the sign of each zero included,
// since the pose reaches a star's trigger in the physics.
TEST_F(MovingProps, SingleAxisSpinKeepsTheBitsOfZeroParts) {
    // Mostly right angles, whose quaternions have parts that are zero or close to it; 350 adds an
    // ordinary angle.
    const glm::vec3 starts[] = {{0, 0, 0},  {0, 350, 0}, {0, 90, 0},
                                {90, 0, 0}, {0, 180, 0}, {0, 0, 270}};
    for (glm::vec3 start : starts) {
        for (int axis = 0; axis < 3; ++axis) {
            for (float speed : {90.0f, -90.0f, 60.0f}) {
                SCOPED_TRACE(::testing::Message()
                             << "start " << start.x << " " << start.y << " " << start.z << ", axis "
                             << axis << ", speed " << speed);
                GameObject& prop = e().create("Prop");
                GameObject& ref = e().create("Reference");
                for (GameObject* o : {&prop, &ref}) o->transform.setLocalEulerAngles(start);
                RotateObject& r = prop.add<RotateObject>();
                AxisByAxis& a = ref.add<AxisByAxis>();
                r.Xaxis = a.x = axis == 0;
                r.Yaxis = a.y = axis == 1;
                r.Zaxis = a.z = axis == 2;
                r.IsInUpdate = a.inUpdate = true;
                r.speed = a.speed = speed;
                // 300 frames are 5 s: 450 degrees at speed 90 and 300 at speed 60, so the parts
                // pass through changes of sign.
                for (int f = 0; f < 300; ++f) {
                    frame();
                    const glm::quat p = prop.transform.localRotation();
                    const glm::quat q = ref.transform.localRotation();
                    // Comparing with == would take 0 and -0 as equal; memcmp tells them apart.
                    ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << "frame " << f;
                }
                // Both go before the next combination, or the objects of 54 combinations would
                // pile up in the scene and be updated each frame.
                Destroy(prop.id());
                Destroy(ref.id());
            }
        }
    }
}

// When several flags are set one axis wins: z before x, and x before y, as the first two rows of
// the table show.
struct GlideCase {
    const char* name;
    bool x, y, z;
    float distance;
    int axis;  // the one that moves; -1 none
};
void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class Glide : public MovingProps, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Glide, EasesAlongOneWorldAxisAndNeverOvershoots) {
    const GlideCase& c = GetParam();
    const glm::vec3 start{1, 2, 3};
    GameObject& prop = e().create("Glider");
    prop.transform.setPosition(start);
    PlaneScript& p = prop.add<PlaneScript>();
    p.distance = c.distance;
    p.speed = 1;
    p.isX = c.x;
    p.isY = c.y;
    p.isZ = c.z;
    // 60 frames at speed 1, each covering 1/60 of the distance still left.
    run(1);
    const glm::vec3 at = prop.transform.position();
    for (int i = 0; i < 3; ++i) {
        if (i == c.axis) {
            // The goal is fixed from the start position: z starts at 3 with distance 10 and aims
            // for 13, y starts at 2 with distance -4 and aims for -2.
            EXPECT_FLOAT_EQ(p.tempPos, start[i] + c.distance);
            const float share = (at[i] - start[i]) / c.distance;
            // What remains shrinks by 59/60 a frame. After 60 frames that leaves about 0.365, so
            // of 10 units some 6.35 are covered.
            EXPECT_NEAR(share, 1 - std::pow(1 - 1.0f / 60, 60.0f), 1e-4)
                << "about 63 % in the first second";
        } else {
            EXPECT_FLOAT_EQ(at[i], start[i]) << "axis " << i;
        }
    }
    float last = c.axis >= 0 ? at[c.axis] : 0;
    // Another 20 s, long enough for the remainder to drop far below the 1e-3 allowed at the end.
    for (int f = 0; f < 1200; ++f) {
        frame();
        if (c.axis < 0) continue;
        const float v = prop.transform.position()[c.axis];
        // The sign factor mirrors a backward glide, so that one comparison serves both directions.
        ASSERT_GE((v - last) * (c.distance > 0 ? 1 : -1), 0) << "it never turns back";
        ASSERT_LE((v - p.tempPos) * (c.distance > 0 ? 1 : -1), 0) << "it never passes the goal";
        last = v;
    }
    if (c.axis >= 0)
        EXPECT_NEAR(prop.transform.position()[c.axis], p.tempPos, 1e-3);
    else
        EXPECT_EQ(prop.transform.position(), start);
}

INSTANTIATE_TEST_SUITE_P(Axes, Glide,
                         ::testing::Values(GlideCase{"ZWinsOverX", true, false, true, 10, 2},
                                           GlideCase{"XWinsOverY", true, true, false, 10, 0},
                                           GlideCase{"YBackwards", false, true, false, -4, 1},
                                           GlideCase{"NoAxis", false, false, false, 10, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each frame adds 0.1 * min(1, speed * frameSeconds) to an axis that is on. At speed 2 and 60 Hz,
// 60 frames give 60 * 0.1 / 30 = 0.2, and four frames of 0.25 s give 4 * 0.1 * 0.5, the same.
struct ScrollCase {
    const char* name;
    bool x, y;
    float speed;
    double frameSeconds;
    int frames;
    glm::vec2 expected;
};
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class Scroll : public MovingProps, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scroll, ScrollsTheSharedMaterial) {
    const ScrollCase& c = GetParam();
    MaterialRef belt = render::addMaterial({.name = "belt"});
    // Not zero, so the test also shows that scrolling adds to the offset the material already has.
    belt->mainTextureOffset = {0.5f, 0.25f};
    GameObject& a = e().create("BeltA");
    a.add<MeshRenderer>().material = belt;
    GameObject& b = e().create("BeltB");
    b.add<MeshRenderer>().material = belt;
    // Only the first belt gets the behaviour; the second moves because its renderer refers to the
    // same material.
    ChangeOffset& s = a.add<ChangeOffset>();
    s._mat = belt;
    s.isX = c.x;
    s.isy = c.y;
    s.speed = c.speed;
    for (int i = 0; i < c.frames; ++i) frame(c.frameSeconds);
    EXPECT_NEAR(belt->mainTextureOffset.x, 0.5f + c.expected.x, 1e-5);
    EXPECT_NEAR(belt->mainTextureOffset.y, 0.25f + c.expected.y, 1e-5);
    EXPECT_EQ(b.get<MeshRenderer>()->material->mainTextureOffset, belt->mainTextureOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Scroll,
    ::testing::Values(ScrollCase{"XAtSixtyHertz", true, false, 2, 1.0 / 60, 60, {0.2f, 0}},
                      ScrollCase{"XAtQuarterSecondFrames", true, false, 2, 0.25, 4, {0.2f, 0}},
                      ScrollCase{"YOnly", false, true, 2, 1.0 / 60, 60, {0, 0.2f}},
                      ScrollCase{"Both", true, true, 1, 1.0 / 60, 120, {0.2f, 0.2f}},
                      // The factor is capped at 1: at most 0.1 a frame.
                      ScrollCase{"FastRateCapped", true, false, 10, 0.25, 4, {0.4f, 0}},
                      ScrollCase{"NeitherAxis", false, false, 2, 1.0 / 60, 60, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovingProps, ScrollWithoutAMaterialDoesNothing) {
    GameObject& a = e().create("Bare");
    // An axis is switched on but _mat stays unset, so the updates run with nothing to scroll.
    // Getting through them without a crash is the whole check.
    a.add<ChangeOffset>().isX = true;
    run(0.5);
    SUCCEED();
}

}  // namespace
}  // namespace sw::test
