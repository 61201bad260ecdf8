// Platforms that carry the car, show/hide volumes, released bodies, and the rule every volume
// shares: only the player's car counts.
#include "track/volume_switches.h"

#include "track/boost_zones.h"
#include "track/camera_zones.h"
#include "track/coins_and_shrink.h"
#include "track/stars.h"
#include "track_fixture.h"

namespace sw::test {
namespace {

class VolumeSwitches : public TrackTest {
  protected:
    // The base SetUp has to run first, as it creates the engine that ground() and makeCar() build
    // in. The extra half second gives the car time to settle before a test reads its pose.
    void SetUp() override {
        TrackTest::SetUp();
        ground();
        makeCar();
        frame();
        run(0.5);
    }
    GameObject& thing(const char* name, bool active) {
        GameObject& o = e().create(name);
        o.SetActive(active);
        return o;
    }
    // Returns the id of an object that did exist, which is a different case from an id never set.
    // The frame after Destroy lets the engine finish the removal before the id is used.
    Obj gone() {
        Obj id = e().create("Gone").id();
        Destroy(id);
        frame();
        return id;
    }
};

// The platform is turned by 30 degrees and scaled by 2 so that parenting without converting the
// pose would show. To keep a world scale of 1 under it, the car needs a local scale of 0.5.
TEST_F(VolumeSwitches, PlatformCarriesTheCarKeepingItsWorldPose) {
    GameObject& platform = e().create("Platform");
    platform.transform.setPosition({5, 0.2f, 3});
    platform.transform.setEulerAngles({0, 30, 0});
    platform.transform.setLocalScale(glm::vec3(2));
    platform.add<BoxCollider>(glm::vec3{0}, glm::vec3{4, 2, 4}).isTrigger = true;
    MakeChild& m = platform.add<MakeChild>();
    frame();

    Transform& t = car().transform();
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    // The message is sent by hand with no frame in between, so any change from p and r comes from
    // the parenting and not from physics.
    enter(m, carCollider());
    EXPECT_EQ(t.parent(), platform.id());
    EXPECT_LT(glm::length(t.position() - p), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(t.rotation(), r)), 1 - 1e-6f);
    EXPECT_LT(glm::length(t.lossyScale() - glm::vec3(1)), 1e-5f);

    // Moving the platform from x = 5 to x = 8 must shift the car by the same 3 units at once,
    // through the transform hierarchy, as no frame runs here either.
    platform.transform.setPosition({8, 0.2f, 3});
    EXPECT_NEAR(t.position().x, p.x + 3, 1e-4) << "the car moves with its platform";

    const glm::vec3 q = t.position();
    leave(m, carCollider());
    EXPECT_FALSE(t.parent());
    EXPECT_LT(glm::length(t.position() - q), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(t.rotation(), r)), 1 - 1e-6f);
    // Without a parent, local scale is world scale, so a car still holding the 0.5 it needed on
    // the platform would fail here.
    EXPECT_LT(glm::length(t.localScale() - glm::vec3(1)), 1e-5f);

    // With no player vehicle registered there is nothing to carry.
    vehicles::setActivePlayerVehicle(nullptr);
    enter(m, carCollider());
    EXPECT_FALSE(t.parent());
}

TEST_F(VolumeSwitches, ActivatorAndDeActivatorSwitchEveryEntrySkippingMissingOnes) {
    GameObject& a = thing("A", false);
    GameObject& b = thing("B", false);
    Activator& on = volume<Activator>("Show", {0, 1, 200});
    DeActivator& off = volume<DeActivator>("Hide", {0, 1, 220});
    // The destroyed entry sits between the live ones and the two lists run in opposite orders. B
    // therefore comes after the gap when showing and A when hiding, so stopping at a missing entry
    // would be caught in either volume.
    on.objs = {a.id(), gone(), b.id()};
    off.objs = {b.id(), gone(), a.id()};
    frame();

    enter(on, carCollider());
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf()) << "an entry after a missing one is still shown";
    enter(off, carCollider());
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    enter(on, carCollider());
    EXPECT_TRUE(a.activeSelf() && b.activeSelf()) << "not one-shot";
}

TEST_F(VolumeSwitches, StartRollReleasesHeldBodies) {
    // Makes a kinematic body 6 units up and returns a Ref, the form in which roll_objs holds its
    // entries.
    auto held = [this](const char* name, float x) {
        GameObject& o = e().create(name);
        o.transform.setPosition({x, 6, 60});
        auto& rb = o.add<RigidBody>();
        rb.isKinematic = true;
        o.add<BoxCollider>();
        return o.ref<RigidBody>();
    };
    Ref<RigidBody> log1 = held("Log1", -3), log2 = held("Log2", 3);
    GameObject& doomed = e().create("Doomed");
    doomed.add<RigidBody>();
    // The Ref is taken while the body still exists and the object is destroyed afterwards, so the
    // list below has a dead entry between two live ones.
    Ref<RigidBody> missing = doomed.ref<RigidBody>();
    Destroy(doomed.id());
    StartRoll& s = volume<StartRoll>("Release", {0, 1, 40});
    s.roll_objs = {log1, missing, log2};
    // A full second shows that the logs are really held: in free fall at Earth gravity they would
    // drop about 4.9 units, well below the limit of 3 used after the release.
    run(1);
    EXPECT_FLOAT_EQ(log1->transform().position().y, 6) << "held until the car arrives";

    enter(s, carCollider());
    EXPECT_FALSE(log1->isKinematic);
    EXPECT_FALSE(log2->isKinematic);
    run(1);
    EXPECT_LT(log1->transform().position().y, 3);
    EXPECT_LT(log2->transform().position().y, 3);
    // A second entry must leave the bodies released and not toggle them back to kinematic.
    enter(s, carCollider());
    EXPECT_FALSE(log1->isKinematic);
}

// One of each volume is set up so that acting would leave a visible mark. Each then gets enter,
// stay and exit messages from a crate, and the checks confirm that every mark is still absent.
TEST_F(VolumeSwitches, OnlyThePlayersCarCounts) {
    ChaseCamera& cam = makeCamera();
    makeGamePlay();
    frame();
    playing();
    // With no target the camera has nothing to follow, so a change of position in the final second
    // would point to the camera spot volume.
    cam.target = {};
    cam.transform().setPosition({0, 5, 0});
    GameObject& spot = e().create("Spot");
    spot.tag = "CamPos";
    spot.transform.setPosition({0, 5, 50});

    BoostTrigger& boost = volume<BoostTrigger>("Boost", {0, 1, 200});
    boost.canCam = true;
    TimeTrigger& slow = volume<TimeTrigger>("Slow", {0, 1, 210});
    slow.time_scale = 0.3f;
    StarTrigger& star = volume<StarTrigger>("Star", {0, 1, 220});
    star.gameObject().add<MeshRenderer>();
    // The effect is created as the star's first child, because the check below reads it as
    // child(0).
    e().create("StarFx", star.gameObject().id()).SetActive(false);
    ChangeCameraAngle& zone = volume<ChangeCameraAngle>("Zone", {0, 1, 230});
    zone.Distance = 5;
    zone.isTargetNull = true;
    CameraTrigger& toSpot = volume<CameraTrigger>("ToSpot", {0, 1, 240});
    toSpot.rccCam = Ref<ChaseCamera>{cam.obj(), &cam};
    MakeChild& platform = volume<MakeChild>("Platform", {0, 1, 250});
    // Each object starts in the state opposite to the one its volume would set, so a wrong switch
    // cannot go unnoticed.
    GameObject& hidden = thing("Hidden", false);
    GameObject& shown = thing("Shown", true);
    Activator& act = volume<Activator>("Act", {0, 1, 260});
    act.objs = {hidden.id()};
    DeActivator& deact = volume<DeActivator>("Deact", {0, 1, 270});
    deact.objs = {shown.id()};
    GameObject& ball = e().create("Ball");
    ball.transform.setPosition({-50, 6, 0});
    ball.add<RigidBody>().isKinematic = true;
    ball.add<BoxCollider>();
    StartRoll& roll = volume<StartRoll>("Roll", {0, 1, 280});
    roll.roll_objs = {ball.ref<RigidBody>()};
    // This collector sits on the car itself and is not a volume in the world, so it is left out of
    // the array below and gets its own two enter messages.
    Trigger& collector = car().gameObject().add<Trigger>();
    collector.Is_Scale = true;
    ScaleHandler& shrink = volume<ScaleHandler>("Shrink", {0, 1, 290});
    frame();

    Collider& other = crate();
    GameObject& sneaky = e().create("Sneaky");  // a coin collector meeting something not a coin
    // The tag is the player's but the object is no coin, so a collector that went by this tag
    // would wrongly remove it.
    sneaky.tag = "Player";
    Collider& notCoin = sneaky.add<SphereCollider>();
    frame();
    Component* volumes[] = {&boost,    &slow, &star,  &zone, &toSpot,
                            &platform, &act,  &deact, &roll, &shrink};
    for (Component* v : volumes) {
        enter(*v, other);
        stay(*v, other);
        leave(*v, other);
    }
    e().sendTriggerEnter(car().gameObject(), other);
    e().sendTriggerEnter(car().gameObject(), notCoin);
    const glm::vec3 camAt = cam.transform().position();
    const float camDistance = cam.TPSDistance;
    // Effects that build up over several frames, such as a camera pull or a shrink, get a second
    // to appear before the checks.
    run(1);

    EXPECT_FALSE(BoostTrigger::boost);
    EXPECT_FALSE(BoostTrigger::camFov);
    EXPECT_FALSE(car().permanentGas);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    EXPECT_TRUE(star.gameObject().get<MeshRenderer>()->enabled());
    EXPECT_FALSE(star.gameObject().child(0).activeSelf());
    EXPECT_FLOAT_EQ(cam.TPSDistance, camDistance);
    EXPECT_EQ(cam.transform().position(), camAt);
    EXPECT_FALSE(car().transform().parent());
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_TRUE(ball.get<RigidBody>()->isKinematic);
    EXPECT_EQ(car().transform().localScale(), glm::vec3(1));
    EXPECT_TRUE(shrink.gameObject().get<BoxCollider>()->enabled());
    EXPECT_TRUE(other.obj().get()) << "only coins are collected";
    EXPECT_TRUE(notCoin.obj().get());
}

}  // namespace
}  // namespace sw::test
