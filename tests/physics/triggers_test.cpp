#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/scene.h"

namespace sw::test {
namespace {

// A ball flying through a trigger box without gravity.
struct PassThrough : World {
    GameObject& trigger = box("gate", {0, 5, 0}, {2, 2, 2}, true);
    Recorder& gate = trigger.add<Recorder>();
    GameObject& ball = [this]() -> GameObject& {
        GameObject& o = engine->create("ball");
        o.transform.setPosition({-6, 5, 0});
        o.add<SphereCollider>().radius = 0.5f;
        auto& rb = o.add<RigidBody>();
        rb.useGravity = false;
        rb.drag = 0;
        rb.velocity = {6, 0, 0};
        return o;
    }();
    Recorder& runner = ball.add<Recorder>();
    std::function<void(Collider&)> duringStay;
};

TEST(Triggers, BodyPassingThroughEntersStaysOnceAStepAndLeaves) {
    PassThrough w;
    w.seconds(3);
    EXPECT_EQ(w.gate.enter, 1);
    EXPECT_EQ(w.gate.exit, 1);
    // Inside while the 1 m ball overlaps the 2 m box: 3 m at 6 m/s, a step each 0.02 s.
    EXPECT_NEAR(w.gate.stay, 25, 2);
    // Both sides hear about it, each naming the other's collider.
    EXPECT_EQ(w.runner.enter, 1);
    EXPECT_EQ(w.runner.exit, 1);
    EXPECT_EQ(w.runner.stay, w.gate.stay);
    EXPECT_EQ(w.gate.log, (std::vector<std::string>{"enter ball", "exit ball"}));
    EXPECT_EQ(w.runner.log, (std::vector<std::string>{"enter gate", "exit gate"}));
    // It flew straight through: a trigger does not push.
    EXPECT_NEAR(w.ball.transform.position().y, 5, 1e-4);
    EXPECT_NEAR(glm::length(w.ball.get<RigidBody>()->velocity), 6, 1e-3);
}

// What takes a collider out while it is inside a trigger, and who hears the leave.
struct Removal {
    const char* name;
    std::function<void(PassThrough&)> act;
    int gateExits;    // leaves heard by the trigger's object
    int runnerExits;  // leaves heard by the ball's object
};

class TriggerRemoval : public ::testing::TestWithParam<Removal> {};

TEST_P(TriggerRemoval, LeaveIsReportedOnceAndStaysStop) {
    PassThrough w;
    // Stop the ball inside the gate.
    w.frames(60);
    w.ball.get<RigidBody>()->velocity = {0, 0, 0};
    w.ball.transform.setPosition({0, 5, 0});
    w.frames(10);
    ASSERT_EQ(w.gate.enter, 1);
    ASSERT_EQ(w.gate.exit, 0);
    // Counted outside the recorders: a destroyed side takes its recorder with it.
    int gateExits = 0, runnerExits = 0, gateStays = 0;
    w.gate.onExit = [&](Collider&) { ++gateExits; };
    w.runner.onExit = [&](Collider&) { ++runnerExits; };
    w.gate.onStay = [&](Collider& o) {
        ++gateStays;
        if (w.duringStay) w.duringStay(o);
    };
    GetParam().act(w);
    w.frames(30);
    int stays = gateStays;
    w.frames(30);
    EXPECT_EQ(gateExits, GetParam().gateExits);
    EXPECT_EQ(gateStays, stays) << "no stay after the leave";
    EXPECT_EQ(runnerExits, GetParam().runnerExits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerRemoval,
    ::testing::Values(
        Removal{"collider_disabled", [](PassThrough& w) { w.ball.get<Collider>()->setEnabled(false); },
                1, 1},
        Removal{"object_deactivated", [](PassThrough& w) { w.ball.SetActive(false); }, 1, 0},
        Removal{"object_destroyed", [](PassThrough& w) { w.engine->destroy(w.ball.id()); }, 1, 0},
        Removal{"body_and_object_destroyed_mid_frame",
                [](PassThrough& w) {
                    // Destroyed from inside a trigger callback.
                    w.duringStay = [&w](Collider& o) { w.engine->destroy(o.obj()); };
                },
                1, 0},
        Removal{"trigger_disabled", [](PassThrough& w) { w.trigger.get<Collider>()->setEnabled(false); },
                1, 1},
        Removal{"trigger_deactivated", [](PassThrough& w) { w.trigger.SetActive(false); }, 0, 1},
        Removal{"trigger_destroyed", [](PassThrough& w) { w.engine->destroy(w.trigger.id()); }, 0,
                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, OnlyExactContactCounts) {
    World w;
    w.box("gate", {0, 0, 0}, {2, 2, 2}, true).add<Recorder>();
    auto* gate = w.engine->findByName("gate")->get<Recorder>();
    // A sphere beside the box's edge: the bounding boxes overlap, the shapes do not.
    GameObject& ball = w.engine->create("ball");
    ball.transform.setPosition({1.45f, 1.45f, 0});
    ball.add<SphereCollider>().radius = 0.5f;
    auto& rb = ball.add<RigidBody>();
    rb.useGravity = false;
    w.frames(20);
    EXPECT_EQ(gate->enter, 0);
    // Moved so it touches.
    ball.transform.setPosition({1.2f, 1.2f, 0});
    w.frames(5);
    EXPECT_EQ(gate->enter, 1);
}

TEST(Triggers, ChildColliderReportsToItsBodyToo) {
    World w;
    GameObject& gate = w.box("gate", {0, 5, 0}, {2, 2, 2}, true);
    auto& g = gate.add<Recorder>();
    GameObject& car = w.engine->create("car");
    car.transform.setPosition({-5, 5, 0});
    auto& rb = car.add<RigidBody>();
    rb.useGravity = false;
    rb.velocity = {5, 0, 0};
    auto& carRec = car.add<Recorder>();
    GameObject& part = w.box("bumper", {-5, 5, 0}, {1, 1, 1}, false, car.id());
    auto& partRec = part.add<Recorder>();
    w.seconds(3);
    EXPECT_EQ(g.log, (std::vector<std::string>{"enter bumper", "exit bumper"}));
    EXPECT_EQ(carRec.enter, 1);
    EXPECT_EQ(partRec.enter, 1);
    EXPECT_EQ(carRec.exit, 1);
    EXPECT_EQ(partRec.exit, 1);
}

TEST(Triggers, TriggerCarriedByABodyMeetsStaticTriggers) {
    // A collector volume on a moving body picks up coins that are static triggers.
    World w;
    auto& coin = w.box("coin", {0, 5, 0}, {1, 1, 1}, true).add<Recorder>();
    GameObject& car = w.engine->create("car");
    car.transform.setPosition({-5, 5, 0});
    auto& rb = car.add<RigidBody>();
    rb.useGravity = false;
    rb.velocity = {5, 0, 0};
    auto& carRec = car.add<Recorder>();
    w.box("collector", {-5, 5, 0}, {1, 1, 1}, true, car.id());
    w.seconds(3);
    EXPECT_EQ(coin.log, (std::vector<std::string>{"enter collector", "exit collector"}));
    EXPECT_EQ(carRec.log, (std::vector<std::string>{"enter coin", "exit coin"}));
}

// Who listens to a ball (a body with a child collider) crossing a gate, and from when: a pair is
// gathered while either side has a listener (the collider's object or its body's), and one that
// comes while the ball is inside hears it enter on the next step.
struct ListenCase {
    const char* name;
    std::vector<const char*> listeners;  // of "gate", "ball" (the body), "shell" (its collider)
    int addedAfter;                      // frames into the run (the ball is inside at 45-75)
    std::vector<std::string> heard;      // the first listener's log
};
void PrintTo(const ListenCase& c, std::ostream* os) { *os << c.name; }

class TriggerListeners : public ::testing::TestWithParam<ListenCase> {};

TEST_P(TriggerListeners, OnlyListenersHearAndALateOneHearsTheEnter) {
    const ListenCase& c = GetParam();
    World w;
    GameObject& gate = w.box("gate", {0, 5, 0}, {2, 2, 2}, true);
    GameObject& ball = w.engine->create("ball");
    ball.transform.setPosition({-6, 5, 0});
    auto& rb = ball.add<RigidBody>();
    rb.useGravity = false;
    rb.drag = 0;
    rb.velocity = {6, 0, 0};
    GameObject& shell = w.box("shell", {-6, 5, 0}, {1, 1, 1}, false, ball.id());
    auto named = [&](std::string_view n) -> GameObject& {
        return n == "gate" ? gate : n == "ball" ? ball : shell;
    };
    w.frames(c.addedAfter);
    std::vector<Recorder*> recorders;
    for (const char* n : c.listeners) recorders.push_back(&named(n).add<Recorder>());
    w.seconds(3);
    EXPECT_EQ(recorders.front()->log, c.heard);
    for (Recorder* r : recorders) {
        EXPECT_EQ(r->enter, 1) << r->gameObject().name;
        EXPECT_EQ(r->exit, 1) << r->gameObject().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerListeners,
    ::testing::Values(
        ListenCase{"GateOnly", {"gate"}, 0, {"enter shell", "exit shell"}},
        ListenCase{"BodyOnly", {"ball"}, 0, {"enter gate", "exit gate"}},
        ListenCase{"ColliderOnly", {"shell"}, 0, {"enter gate", "exit gate"}},
        ListenCase{"GateComesWhileInside", {"gate"}, 60, {"enter shell", "exit shell"}},
        ListenCase{"BodyComesWhileInside", {"ball", "shell"}, 60, {"enter gate", "exit gate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, StaticTriggerOverStaticGroundIsSilent) {
    World w;
    w.ground();
    auto& g = w.box("zone", {0, 0, 0}, {4, 4, 4}, true).add<Recorder>();
    w.frames(30);
    EXPECT_EQ(g.enter, 0);
    EXPECT_EQ(g.stay, 0);
}

TEST(Triggers, CallbacksThatRebuildTheWorldAreSafe) {
    // A gate that, on each enter, deactivates the ball and spawns another gate in its place.
    PassThrough w;
    int spawned = 0;
    w.gate.onEnter = [&](Collider& other) {
        other.gameObject().SetActive(false);
        GameObject& extra = w.engine->create("extra");
        extra.add<BoxCollider>().isTrigger = true;
        ++spawned;
    };
    w.seconds(2);
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(w.gate.exit, 1);
    EXPECT_FALSE(w.ball.activeSelf());
    w.ball.SetActive(true);  // back inside the gate: enters again
    w.frames(10);
    EXPECT_EQ(w.gate.enter, 2);
}

TEST(Collisions, StartIsReportedOnceToBothObjectsWhileResting) {
    World w;
    auto& ground = w.ground().add<Recorder>();
    GameObject& crate = w.dynamicBox("crate", {0, 3, 0}, {1, 1, 1}, 5);
    auto& c = crate.add<Recorder>();
    w.seconds(4);
    EXPECT_EQ(c.collisions, 1);
    EXPECT_EQ(ground.collisions, 1);
    EXPECT_EQ(c.log, std::vector<std::string>{"hit ground"});
    EXPECT_NEAR(crate.transform.position().y, 0.5f, 0.02f);
    // Lifted off and dropped again: a second start.
    crate.transform.setPosition({0, 2, 0});
    w.seconds(2);
    EXPECT_EQ(c.collisions, 2);
}

// Contacts nobody hears are not gathered; a listener that comes while its object already rests
// hears the touch start once, on the next step, and both sides hear it.
TEST(Collisions, AListenerAddedToARestingObjectHearsItsTouchOnce) {
    World w;
    GameObject& ground = w.ground();
    GameObject& crate = w.dynamicBox("crate", {0, 3, 0}, {1, 1, 1}, 5);
    GameObject& quiet = w.dynamicBox("quiet", {3, 3, 0}, {1, 1, 1}, 5);
    w.seconds(4);
    ASSERT_NEAR(crate.transform.position().y, 0.5f, 0.02f);
    auto& c = crate.add<Recorder>();
    auto& g = ground.add<Recorder>();
    w.frames(3);
    EXPECT_EQ(c.log, std::vector<std::string>{"hit ground"});
    // The ground now hears, so the quiet crate's resting touch reaches it too.
    EXPECT_EQ(g.collisions, 2);
    w.seconds(1);
    EXPECT_EQ(c.collisions, 1);
    EXPECT_EQ(g.collisions, 2);
    EXPECT_NEAR(quiet.transform.position().y, 0.5f, 0.02f);
}

TEST(Collisions, TriggersDoNotCollide) {
    World w;
    w.box("zone", {0, 0, 0}, {10, 1, 10}, true);
    GameObject& crate = w.dynamicBox("crate", {0, 3, 0}, {1, 1, 1});
    auto& c = crate.add<Recorder>();
    w.seconds(1.5);
    EXPECT_EQ(c.collisions, 0);
    EXPECT_LT(crate.transform.position().y, -1);
}

}  // namespace
}  // namespace sw::test
