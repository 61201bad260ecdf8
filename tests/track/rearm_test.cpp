// Set pieces the car set off since its last checkpoint are put back when it respawns there, and
// go off again on the second attempt; those set off before the checkpoint stay as they are.
#include <functional>

#include "platform/scene.h"
#include "track/camera_zones.h"
#include "track/checkpoints.h"
#include "track/moving_props.h"
#include "track/volume_switches.h"
#include "track_fixture.h"

namespace sw::test {
namespace {

// The pieces below are built by free functions, so the fixture's helpers are public.
class Rearm : public TrackTest {
  public:
    using TrackTest::car;
    using TrackTest::carCollider;
    using TrackTest::e;
    using TrackTest::enter;
    using TrackTest::frame;
    using TrackTest::run;
    using TrackTest::volume;

    // The base fixture has to be up before the car and camera can be made. The camera is kept for
    // cameraSpot, which watches where it goes.
    void SetUp() override {
        TrackTest::SetUp();
        cam = &driveOnGround();
    }
    // Builds the marker with its two children, Taken hidden and Untaken shown, which is the state
    // of a checkpoint not yet reached.
    GameObject& checkpoint(const char* name, glm::vec3 at) {
        CheckPoint& cp = volume<CheckPoint>(name, at);
        e().create("Taken", cp.obj()).SetActive(false);
        e().create("Untaken", cp.obj());
        return cp.gameObject();
    }
    // Hands the car's collider straight to the trigger, so the car need not be driven there and
    // the order of events is exact.
    void take(GameObject& cp) { enter(*cp.get<CheckPoint>(), carCollider()); }
    // Calls the respawn directly, without waiting for the car to drop.
    void fall() { gp().UpdatePlayerPosition(); }
    GameObject& prop(const char* name, glm::vec3 at, bool shown = true) {
        GameObject& o = e().create(name);
        o.transform.setPosition(at);
        o.add<BoxCollider>(glm::vec3{0}, glm::vec3{2, 2, 2});
        o.SetActive(shown);
        return o;
    }
    GameObject& boulder(const char* name, glm::vec3 at) {
        GameObject& b = prop(name, at);
        b.tag = "Untagged";
        // Kinematic keeps the boulder hanging in the air until the switch lets it go.
        b.add<RigidBody>().isKinematic = true;
        return b;
    }

    ChaseCamera* cam = nullptr;
};

// One kind of set piece: how the car sets it off, and whether it is as it was at first.
struct Piece {
    // The two checks are not simply opposites: each asks for a definite state, so a piece left
    // halfway fails both. A lift at height 7.5, for example, is neither as at first nor gone off.
    std::function<void()> setOff;
    std::function<bool()> asAtFirst;
    std::function<bool()> wentOff;
};
struct PieceCase {
    const char* name;
    std::function<Piece(Rearm&)> make;
};
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

Piece bridge(Rearm& t) {
    GameObject& b = t.prop("Bridge", {0, 0, 50}, false);
    Activator& a = t.volume<Activator>("BridgeSwitch", {0, 1, 30});
    a.objs = {b.id()};
    // The checks run long after this function returns, so they keep a handle and look the object
    // up each time.
    Obj id = b.id();
    return {[&t, &a] { t.enter(a, t.carCollider()); },
            [id] { return !id.get()->activeSelf(); }, [id] { return id.get()->activeSelf(); }};
}

// The mirror image of the bridge: shown at first and hidden by its switch.
Piece gate(Rearm& t) {
    GameObject& w = t.prop("GateWall", {0, 1, 50});
    DeActivator& d = t.volume<DeActivator>("GateSwitch", {0, 1, 30});
    d.objs = {w.id()};
    Obj id = w.id();
    return {[&t, &d] { t.enter(d, t.carCollider()); }, [id] { return id.get()->activeSelf(); },
            [id] { return !id.get()->activeSelf(); }};
}

// A lift shown by its switch glides down from where it stood, the deck it replaces hidden.
Piece lift(Rearm& t) {
    GameObject& deck = t.prop("LiftDeck", {0, 8, 60});
    GameObject& l = t.prop("Lift", {0, 8, 60}, false);
    PlaneScript& p = l.add<PlaneScript>();
    p.isY = true;
    // Glides from height 8 towards 0. With speed 2 the remainder shrinks by 1/30 a frame, so after
    // the one second in setOff it stands near 1.05, well under the 7 that wentOff asks for.
    p.distance = -8;
    p.speed = 2;
    // Put together by hand because two behaviours share this one trigger, one showing the lift and
    // the other hiding the deck.
    GameObject& sw = t.e().create("LiftSwitch");
    sw.transform.setPosition({0, 1, 30});
    sw.add<BoxCollider>(glm::vec3{0}, glm::vec3{6, 3, 2}).isTrigger = true;
    sw.add<Activator>().objs = {l.id()};
    sw.add<DeActivator>().objs = {deck.id()};
    Obj lid = l.id(), did = deck.id(), sid = sw.id();
    return {[&t, sid] {
                GameObject& s = *sid.get();
                // Both behaviours on the switch must be told of the car, or the deck would stay in
                // place beside the lift.
                t.enter(*s.get<Activator>(), t.carCollider());
                t.enter(*s.get<DeActivator>(), t.carCollider());
                t.run(1);
            },
            [lid, did] {
                // Height is compared exactly: the lift has to return to its stored place, not just
                // near it.
                return !lid.get()->activeSelf() && did.get()->activeSelf() &&
                       lid.get()->transform.position().y == 8;
            },
            [lid, did] {
                return lid.get()->activeSelf() && !did.get()->activeSelf() &&
                       lid.get()->transform.position().y < 7;
            }};
}

// Boulders let go roll away; one of them falls into a fail volume and is removed.
Piece rockfall(Rearm& t, bool oneRemoved) {
    GameObject& a = t.boulder("BoulderA", {4, 6, 60});
    GameObject& b = t.boulder("BoulderB", {-4, 6, 60});
    StartRoll& s = t.volume<StartRoll>("RockSwitch", {0, 1, 30});
    s.roll_objs = {a.ref<RigidBody>(), b.ref<RigidBody>()};
    // Goes through the switch's own list instead of the objects made above, since one of those may
    // have been destroyed. The null test makes a boulder that was not brought back count as not
    // held.
    auto held = [&s](int i, glm::vec3 at) {
        RigidBody* r = s.roll_objs[static_cast<std::size_t>(i)].get();
        return r && r->isKinematic && r->gameObject().activeInHierarchy() &&
               glm::length(r->transform().position() - at) < 1e-4f;
    };
    return {[&t, &s, oneRemoved] {
                t.enter(s, t.carCollider());
                t.run(1);
                // Destroyed only after it has rolled for a second; the frame that follows lets the
                // removal take effect before anything is checked.
                if (oneRemoved) Destroy(s.roll_objs[1].get()->obj());
                t.frame();
            },
            [held] { return held(0, {4, 6, 60}) && held(1, {-4, 6, 60}); },
            [&s] {
                // Looks at the first boulder alone, because the second is gone in the case with a
                // removal.
                RigidBody* r = s.roll_objs[0].get();
                return r && !r->isKinematic && r->transform().position().y < 5.5f;
            }};
}

Piece cameraSpot(Rearm& t) {
    GameObject& spot = t.e().create("CamSpot");
    spot.tag = "CamPos";
    // Far to the side of the track at x = 30. A camera following the car stays near x = 0, so
    // passing x = 2 shows that it is heading for the spot.
    spot.transform.setPosition({30, 10, 0});
    CameraTrigger& c = t.volume<CameraTrigger>("ToSpot", {0, 1, 30});
    ChaseCamera* cam = t.cam;
    auto nearSpot = [cam] { return cam->transform().position().x > 2; };
    return {[&t, &c] {
                t.enter(c, t.carCollider());
                // The camera needs time to travel before its position tells anything.
                t.run(2);
            },
            [&t, nearSpot] {
                // The camera's place is only up to date after a frame, so this check advances the
                // scene by one.
                t.frame();
                return !nearSpot();
            },
            nearSpot};
}

class Pieces : public Rearm, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(Pieces, RespawnBehindThePieceRearmsIt) {
    GameObject& before = checkpoint("Before", {0, 1, 10});
    Piece p = GetParam().make(*this);
    frame();
    // Taken before the piece goes off, which puts the piece among those set off since the last
    // checkpoint.
    take(before);
    ASSERT_TRUE(p.asAtFirst());
    p.setOff();
    ASSERT_TRUE(p.wentOff());

    fall();
    EXPECT_TRUE(p.asAtFirst()) << "the second attempt meets it as the first did";
    EXPECT_NEAR(car().transform().position().z, 10, 1e-4);
    // The second round finds pieces that look restored but whose switch no longer fires, or whose
    // first state is not kept for another fall.
    p.setOff();
    EXPECT_TRUE(p.wentOff()) << "and it goes off again";
    fall();
    EXPECT_TRUE(p.asAtFirst()) << "as often as the car falls";
}

TEST_P(Pieces, RespawnPastThePieceLeavesItAsItIs) {
    GameObject& before = checkpoint("Before", {0, 1, 10});
    GameObject& after = checkpoint("After", {0, 1, 80});
    Piece p = GetParam().make(*this);
    frame();
    take(before);
    p.setOff();
    // Reaching this checkpoint between setting off and falling is what makes the change permanent.
    take(after);
    fall();
    EXPECT_TRUE(p.wentOff());
    // The car stands at the later checkpoint, z = 80, which confirms that the respawn did not use
    // the first one.
    EXPECT_NEAR(car().transform().position().z, 80, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Pieces,
    ::testing::Values(PieceCase{"AppearingBridge", bridge}, PieceCase{"Gate", gate},
                      PieceCase{"Lift", lift},
                      PieceCase{"Rockfall", [](Rearm& t) { return rockfall(t, false); }},
                      PieceCase{"RockfallWithABoulderRemoved",
                                [](Rearm& t) { return rockfall(t, true); }},
                      PieceCase{"CameraSpot", cameraSpot}),
    [](const auto& info) { return std::string(info.param.name); });

// Riding a lift when it falls, the car is let go of before the lift is put back and hidden.
TEST_F(Rearm, CarRidingALiftIsLetGoAndDrivesFromTheCheckpoint) {
    GameObject& before = checkpoint("Before", {0, 0.3f, 10});
    Piece p = lift(*this);
    frame();
    take(before);
    p.setOff();
    car().transform().setParent(e().findByName("Lift"), true);  // its volume took the car
    fall();
    // A car still parented here would be hidden along with the lift, and the next check would fail
    // too.
    EXPECT_FALSE(car().transform().parent());
    EXPECT_TRUE(car().gameObject().activeInHierarchy());
    car().setExternalInput(1, 0, 0);
    run(3);
    EXPECT_GT(car().speed, 20) << "full throttle from the checkpoint";
    // Starting from z = 10, the car must really have moved, not only shown a speed.
    EXPECT_GT(car().transform().position().z, 15);
}

}  // namespace
}  // namespace sw::test
