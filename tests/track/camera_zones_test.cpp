// Camera zones, the camera spot volume and the look-at prop.
#include "track/camera_zones.h"

#include <cstring>

#include "track_fixture.h"

namespace sw::test {
namespace {

constexpr float kDt = 1.0f / 60;

class CameraZones : public TrackTest {
  protected:
    void SetUp() override {
        TrackTest::SetUp();
        cam = &driveOnGround();
        gp()._rcc = vehicles::activePlayerVehicle();
    }
    // The camera stands still and leaves its values alone while it follows no car, so only
    // the zone moves them.
    void standStill() { cam->target = {}; }

    ChaseCamera* cam = nullptr;
};

// Closed form of n frames of value += (goal - value) * k * dt.
float eased(float from, float goal, float k, int n) {
    return goal - (goal - from) * std::pow(1.0f - k * kDt, static_cast<float>(n));
}

struct ZoneCase {
    const char* name;
    bool isTopAngle;
    float startYaw;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ZoneEasing : public CameraZones, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneEasing, EasesInAtSevenAndBackAtFive) {
    const ZoneCase& c = GetParam();
    standStill();
    cam->TPSDistance = 6;
    cam->TPSHeight = 2;
    cam->TPSPitchAngle = 8;
    cam->TPSYaw = c.startYaw;
    ChangeCameraAngle& z = volume<ChangeCameraAngle>("Zone", {0, 1, 200});
    z.Distance = 5;
    z.Height = 2;
    z.Rotation = 30;
    z.isTopAngle = c.isTopAngle;
    frame();  // start: the resting values are taken

    enter(z, carCollider());
    const int in = 12, out = 15;
    for (int i = 1; i <= in; ++i) {
        frame();
        ASSERT_NEAR(cam->TPSDistance, eased(6, 11, 7, i), 1e-4) << "frame " << i;
        ASSERT_NEAR(cam->TPSHeight, eased(2, 4, 7, i), 1e-4);
        if (c.isTopAngle) {
            ASSERT_NEAR(cam->TPSPitchAngle, eased(8, 30, 7, i), 1e-3);
            ASSERT_FLOAT_EQ(cam->TPSYaw, c.startYaw);
        } else {
            ASSERT_NEAR(cam->TPSYaw, eased(c.startYaw, 30, 7, i), 1e-3);
            ASSERT_FLOAT_EQ(cam->TPSPitchAngle, 8);
        }
    }
    const float d = cam->TPSDistance, h = cam->TPSHeight;
    const float a = c.isTopAngle ? cam->TPSPitchAngle : cam->TPSYaw;

    leave(z, carCollider());
    for (int i = 1; i <= out; ++i) {
        frame();
        ASSERT_NEAR(cam->TPSDistance, eased(d, 6, 5, i), 1e-4) << "frame " << i;
        ASSERT_NEAR(cam->TPSHeight, eased(h, 2, 5, i), 1e-4);
        // The angle returns to what it was when the zone started, pitch and side alike.
        if (c.isTopAngle)
            ASSERT_NEAR(cam->TPSPitchAngle, eased(a, 8, 5, i), 1e-3);
        else
            ASSERT_NEAR(cam->TPSYaw, eased(a, c.startYaw, 5, i), 1e-3);
    }
    run(10);
    EXPECT_EQ(cam->TPSDistance, 6);
    EXPECT_EQ(cam->TPSHeight, 2);
    EXPECT_EQ(cam->TPSPitchAngle, 8);
    EXPECT_EQ(cam->TPSYaw, c.startYaw);
}

// Following the car, the chase camera's own pull lands the distance home long before the
// angle: the easing back goes on until the angle is home too.
TEST_P(ZoneEasing, FollowingCameraReturnsToEveryRecordedValue) {
    const ZoneCase& c = GetParam();
    cam->TPSPitchAngle = 8;
    cam->TPSYaw = c.startYaw;
    const float dis = cam->TPSDistance, height = cam->TPSHeight;
    ChangeCameraAngle& z = volume<ChangeCameraAngle>("Zone", {0, 1, 200});
    z.Distance = 0.3f;
    z.Height = 1;
    z.Rotation = 30;
    z.isTopAngle = c.isTopAngle;
    frame();
    enter(z, carCollider());
    run(2);
    leave(z, carCollider());
    run(0.3);
    EXPECT_EQ(cam->TPSDistance, dis) << "the distance is home first";
    EXPECT_GT(std::abs((c.isTopAngle ? cam->TPSPitchAngle : cam->TPSYaw) -
                       (c.isTopAngle ? 8 : c.startYaw)),
              1)
        << "while the angle is still on its way";
    run(5);
    EXPECT_EQ(cam->TPSDistance, dis);
    EXPECT_EQ(cam->TPSHeight, height);
    EXPECT_EQ(cam->TPSPitchAngle, 8);
    EXPECT_EQ(cam->TPSYaw, c.startYaw);
}

INSTANTIATE_TEST_SUITE_P(Angles, ZoneEasing,
                         ::testing::Values(ZoneCase{"Pitch", true, 0},
                                           ZoneCase{"SideFromZero", false, 0},
                                           ZoneCase{"SideFromTilted", false, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraZones, TargetNullZoneDropsAndRestoresTheCarOnce) {
    ChangeCameraAngle& z = volume<ChangeCameraAngle>("BlindZone", {0, 1, 200});
    z.isTargetNull = true;
    frame();
    ASSERT_EQ(cam->target.get(), &car());

    enter(z, carCollider());
    EXPECT_FALSE(cam->target) << "the camera stops following while the car is inside";
    const glm::vec3 at = cam->transform().position();
    run(0.5);
    EXPECT_EQ(cam->transform().position(), at) << "with no car the camera stands still";

    // A second collider of the car entering changes nothing.
    cam->target = vehicles::activePlayerVehicle();
    enter(z, carCollider());
    EXPECT_EQ(cam->target.get(), &car());

    cam->target = {};
    leave(z, carCollider());
    EXPECT_EQ(cam->target.get(), gp()._rcc.get());
    cam->target = {};
    leave(z, carCollider());
    EXPECT_FALSE(cam->target) << "leaving is handled once";
}

TEST_F(CameraZones, ZoneStartedBeforeTheCameraTakesItsValuesWhenOneExists) {
    // No camera registered when the zone starts (the level set-up can run before it).
    vehicles::setActivePlayerCamera(nullptr);
    ChangeCameraAngle& z = volume<ChangeCameraAngle>("EarlyZone", {0, 1, 200});
    z.Distance = 3;
    frame();
    frame();
    standStill();
    cam->TPSDistance = 7;
    vehicles::setActivePlayerCamera(cam);
    enter(z, carCollider());
    frame();
    EXPECT_NEAR(cam->TPSDistance, eased(7, 10, 7, 1), 1e-4) << "eases from the camera, not from 0";
}

TEST_F(CameraZones, CameraTriggerDrawsTheCameraToTheSpotAtTwoUnitsPerSecond) {
    standStill();
    cam->transform().setPosition({0, 5, 0});
    GameObject& spot = e().create("CamSpot");
    spot.tag = "CamPos";
    spot.transform.setPosition({10, 5, 0});
    CameraTrigger& t = volume<CameraTrigger>("ToSpot", {0, 1, 200});
    t.rccCam = Ref<ChaseCamera>{cam->obj(), cam};
    frame();
    enter(t, crate());
    run(1);
    EXPECT_EQ(cam->transform().position(), glm::vec3(0, 5, 0)) << "only the player's car starts it";

    enter(t, carCollider());
    frame();
    leave(t, carCollider());
    run(1);
    EXPECT_NEAR(cam->transform().position().x, 2 * 61 * kDt, 1e-3)
        << "keeps going after the car left";
    run(5);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 10) << "arrives without overshooting";
    EXPECT_FLOAT_EQ(cam->transform().position().y, 5);

    // With no spot in the scene nothing moves; the search goes on every frame.
    spot.SetActive(false);
    cam->transform().setPosition({0, 5, 0});
    run(1);
    EXPECT_EQ(cam->transform().position(), glm::vec3(0, 5, 0));
    spot.SetActive(true);
    frame();
    EXPECT_GT(cam->transform().position().x, 0);
}

// The chase camera following the car yields while the spot draws it: the pull is what the
// player sees, and the camera keeps the car in view.
TEST_F(CameraZones, CameraTriggerPullIsNotUndoneByTheFollowingCamera) {
    GameObject& spot = e().create("CamSpot");
    spot.tag = "CamPos";
    spot.transform.setPosition({20, 8, 30});
    CameraTrigger& t = volume<CameraTrigger>("ToSpot", {0, 1, 200});
    run(1);
    ASSERT_TRUE(cam->target);
    const glm::vec3 behind = cam->transform().position();
    enter(t, carCollider());
    run(1);
    const glm::vec3 at = cam->transform().position();
    EXPECT_NEAR(glm::length(at - behind), 2 * 60 * kDt, 1e-3) << "2 units per second";
    EXPECT_NEAR(angleBetween(at - behind, spot.transform.position() - behind), 0, 0.05f);
    EXPECT_LT(angleBetween(cam->transform().forward(), car().transform().position() - at), 20)
        << "it keeps the car in view";
    run(30);
    EXPECT_EQ(cam->transform().position(), spot.transform.position());
}

TEST_F(CameraZones, CameraTriggerWithNoCameraSetMovesThePlayersCamera) {
    // A level file cannot name the scene's chase camera.
    standStill();
    cam->transform().setPosition({0, 5, 0});
    GameObject& spot = e().create("CamSpot");
    spot.tag = "CamPos";
    spot.transform.setPosition({0, 5, -10});
    CameraTrigger& t = volume<CameraTrigger>("ToSpot", {0, 1, 200});
    frame();
    enter(t, carCollider());
    run(1);
    EXPECT_NEAR(cam->transform().position().z, -2, 1e-3);
}

TEST_F(CameraZones, LookAtReacquiresItsTargetByTag) {
    GameObject& looker = e().create("Looker");
    LookAtObj& l = looker.add<LookAtObj>();
    l.tag = "Target";
    frame();
    EXPECT_FALSE(l.target) << "nothing tagged yet";

    GameObject& a = e().create("A");
    a.tag = "Target";
    a.transform.setPosition({10, 0, 0});
    GameObject& b = e().create("B");
    b.tag = "Target";
    b.transform.setPosition({0, 0, -10});
    frame();
    EXPECT_LT(angleBetween(looker.transform.forward(), {1, 0, 0}), 0.01f);

    Destroy(a.id());
    frame();  // gone at the end of this frame
    frame();
    EXPECT_EQ(l.target, b.id());
    EXPECT_LT(angleBetween(looker.transform.forward(), {0, 0, -1}), 0.01f);
    EXPECT_LT(angleBetween(looker.transform.up(), {0, 1, 0}), 0.01f) << "the world's up stays up";
}

// Equal to the last bit, signs of zero included: poses feed the physics and the replays.
bool sameBits(glm::quat a, glm::quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct FacingCase {
    const char* name;
    bool onTurnedRig;
    glm::vec3 target;  // world
};

// The prop turns exactly as Transform::lookAt would from where it stands, whether it stands on
// its own or on a turned rig, including the straight-up and on-the-spot cases.
TEST_F(CameraZones, LookAtFacesAsTransformLookAtDoes) {
    const FacingCase cases[] = {
        {"Ahead", false, {0, 0, 10}},
        {"BehindAndBelow", false, {3, -2, -9}},
        {"StraightAbove", false, {2, 9, 5}},
        {"OnTheSpot", false, {2, 1, 5}},
        {"AheadOnRig", true, {0, 0, 10}},
        {"SidewaysOnRig", true, {-7, 4, 1}},
        {"StraightAboveOnRig", true, {2, 9, 5}},
    };
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& rig = e().create("Rig");
        rig.transform.setPositionAndRotation({1, 0, 2}, quatFromEuler({10, 35, -5}));
        const Obj parent = c.onTurnedRig ? rig.id() : Obj{};
        auto place = [&](const char* name) -> GameObject& {
            GameObject& o = e().create(name, parent);
            o.transform.setPosition({2, 1, 5});
            o.transform.setRotation(quatFromEuler({0, 20, 0}));
            return o;
        };
        GameObject& looker = place("Looker");
        GameObject& probe = place("Probe");
        GameObject& target = e().create("Target");
        target.transform.setPosition(c.target);

        looker.add<LookAtObj>().target = target.id();
        frame();
        probe.transform.lookAt(target.transform.position(), {0, 1, 0});
        EXPECT_TRUE(sameBits(looker.transform.localRotation(), probe.transform.localRotation()));

        // Once more after the target moves: the second turn starts from the first.
        target.transform.setPosition(c.target + glm::vec3(0.5f, -0.25f, 1));
        frame();
        probe.transform.lookAt(target.transform.position(), {0, 1, 0});
        EXPECT_TRUE(sameBits(looker.transform.localRotation(), probe.transform.localRotation()));
    }
}

// A looker on a rig and a target on a mount; after each change, the looker must face the
// target exactly as a fresh look from its place would.
struct LookScene {
    GameObject &rig, &looker, &mount, &target, &twin;
};
struct LookCase {
    const char* name;
    void (*change)(LookScene&, LookAtObj&);
    bool moved = true;
};

TEST_F(CameraZones, LookAtTurnsAgainWheneverEitherSideHasMoved) {
    const LookCase cases[] = {
        {"TargetMoves",
         [](LookScene& s, LookAtObj&) {
             s.target.transform.setLocalPosition({3, 1, 0});
         }},
        {"TargetMountMoves",
         [](LookScene& s, LookAtObj&) {
             s.mount.transform.setPosition({0, 0, 14});
         }},
        {"LookerMoves",
         [](LookScene& s, LookAtObj&) {
             s.looker.transform.setLocalPosition({1, 2, 0});
         }},
        {"RigMoves",
         [](LookScene& s, LookAtObj&) {
             s.rig.transform.setPosition({5, 0, 0});
         }},
        {"RigTurns",
         [](LookScene& s, LookAtObj&) {
             s.rig.transform.rotate({0, 1, 0}, 30);
         }},
        // The twin was built the same way, so its version is the target's.
        {"AnotherTargetOfTheSameVersion",
         [](LookScene& s, LookAtObj& l) { l.target = s.twin.id(); }},
        {"NothingMoves", [](LookScene&, LookAtObj&) {}, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& rig = e().create("Rig");
        GameObject& looker = e().create("Looker", rig.id());
        looker.transform.setLocalPosition({1, 0, 0});
        GameObject& mount = e().create("Mount");
        mount.transform.setPosition({0, 0, 10});
        LookScene s{rig, looker, mount, e().create("Target", mount.id()),
                    e().create("Twin", mount.id())};
        s.target.transform.setLocalPosition({0, 1, 0});
        s.twin.transform.setLocalPosition({-4, 0, 0});
        LookAtObj& l = looker.add<LookAtObj>();
        l.target = s.target.id();
        frame();
        ASSERT_EQ(s.twin.transform.version(), s.target.transform.version());

        c.change(s, l);
        const std::uint64_t before = looker.transform.version();
        frame();
        GameObject& probe = e().create("Probe", rig.id());
        probe.transform.setLocalPosition(looker.transform.localPosition());
        probe.transform.lookAt(l.target->transform.position(), {0, 1, 0});
        EXPECT_EQ(looker.transform.rotation(), probe.transform.rotation());
        EXPECT_TRUE(sameBits(looker.transform.localRotation(), probe.transform.localRotation()));
        if (!c.moved) {
            EXPECT_EQ(looker.transform.version(), before)
                << "an unchanged turn is not written again";
        }
    }
}

// Turning the looker carries a target parented under it along: it keeps turning after it.
TEST_F(CameraZones, LookAtKeepsTurningAfterATargetItCarries) {
    GameObject& looker = e().create("Looker");
    GameObject& target = e().create("Carried", looker.id());
    target.transform.setLocalPosition({1, 0, 1});
    looker.add<LookAtObj>().target = target.id();
    frame();
    const glm::quat first = looker.transform.rotation();
    frame();
    EXPECT_NE(looker.transform.rotation(), first);
}

}  // namespace
}  // namespace sw::test
