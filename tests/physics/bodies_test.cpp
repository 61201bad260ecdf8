/*
 * Small scenes of boxes and bodies check that the physics world and the objects' transforms stay
 * in agreement. A test changes a transform, a body or a collider, runs frames so that the world
 * can take the change in, and then reads the result from the transform or with a raycast. Physics
 * moves in fixed steps of 0.02 s, so a change made between steps is not tested until frames have
 * run. Most tests build a fresh world for each case, which keeps sleeping bodies and collider
 * lists from carrying over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

namespace sw::test {
namespace {

TEST(Bodies, DragSlowsByOneOverOnePlusDragTimesStepEachStep) {
    World w;
    GameObject& o = w.engine->create("puck");
    o.add<SphereCollider>();
    auto& rb = o.add<RigidBody>();
    // Without gravity, drag alone changes the velocity: 10 / 1.04 is about 9.615, and the spin
    // becomes 4 / 1.02, about 3.922.
    rb.useGravity = false;
    rb.drag = 2;
    rb.angularDrag = 1;
    rb.velocity = {10, 0, 0};
    rb.angularVelocity = {0, 4, 0};
    w.engine->runFrame(0.02);  // exactly one step
    EXPECT_NEAR(rb.velocity.x, 10 / (1 + 2 * 0.02f), 1e-4);
    EXPECT_NEAR(rb.angularVelocity.y, 4 / (1 + 1 * 0.02f), 1e-4);
    // At time scale 0 nothing steps.
    w.engine->setTimeScale(0);
    glm::vec3 p = o.transform.position();
    w.frames(30);
    EXPECT_EQ(o.transform.position(), p);
}

// The sequence is the one a respawn needs: freeze, clear both velocities, set the pose, release.
// The crate is first left to fall and spin for 20 frames, so that old motion would show if any of
// it survived the release.
TEST(Bodies, FrozenThenReleasedBodyStandsAtItsNewPoseAtRest) {
    World w;
    w.ground();
    GameObject& crate = w.dynamicBox("crate", {0, 4, 0}, {1, 1, 1}, 10);
    auto& rb = *crate.get<RigidBody>();
    rb.velocity = {3, 0, 2};
    rb.angularVelocity = {1, 2, 0};
    w.frames(20);
    rb.constraints = RigidbodyConstraints::FreezeAll;
    rb.angularVelocity = {0, 0, 0};
    rb.velocity = {0, 0, 0};
    // A height of 0.5 puts the 1 m crate's underside at 0, so it has no distance left to fall
    // after the release.
    crate.transform.setPosition({5, 0.5f, -3});
    crate.transform.setEulerAngles({0, 30, 0});
    rb.constraints = RigidbodyConstraints::None;
    w.seconds(1);
    EXPECT_LT(glm::length(crate.transform.position() - glm::vec3(5, 0.5f, -3)), 0.02f);
    EXPECT_NEAR(crate.transform.eulerAngles().y, 30, 0.2);
    EXPECT_LT(glm::length(rb.velocity), 0.05f);
    EXPECT_LT(glm::length(rb.angularVelocity), 0.05f);
}

// A crate asleep on the ground wakes for whatever the game gives it, and only then.
void pushBothWays(RigidBody& rb) {
    // Each pair sums to zero although no single call is zero, so the decision to wake must rest on
    // the total and not on each push.
    rb.addForce({0, 0, 4000});
    rb.addForce({0, 0, -4000});
    rb.addTorque({0, 400, 0});
    rb.addTorque({0, -400, 0});
}

// Pushes that add up to nothing leave it asleep, as a controller's idle zero force would.
TEST(Bodies, RestingBodyWakesForEveryKindOfPush) {
    enum Then { Moves, Turns, StaysPut };
    struct Push {
        const char* name;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*apply)(RigidBody& rb);
        Then then;
    };
    const Push pushes[] = {
        {"velocity", [](RigidBody& rb) { rb.velocity = {3, 0, 0}; }, Moves},
        {"spin", [](RigidBody& rb) { rb.angularVelocity = {0, 4, 0}; }, Turns},
        {"force", [](RigidBody& rb) { rb.addForce({0, 0, 4000}); }, Moves},
        {"impulse", [](RigidBody& rb) { rb.addForce({40, 0, 0}, ForceMode::Impulse); }, Moves},
        {"torque", [](RigidBody& rb) { rb.addTorque({0, 400, 0}, ForceMode::Impulse); }, Turns},
        {"zero force", [](RigidBody& rb) { rb.addForce({0, 0, 0}); }, StaysPut},
        {"pushes that cancel", [](RigidBody& rb) { pushBothWays(rb); }, StaysPut},
    };
    for (const Push& p : pushes) {
        SCOPED_TRACE(p.name);
        // A new world for each push, so that every crate starts from the same sleep.
        World w;
        w.ground();
        GameObject& crate = w.dynamicBox("crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
        auto& rb = *crate.get<RigidBody>();
        w.seconds(4);  // long past the time a still body takes to fall asleep
        // The exact comparison a second later shows that the crate is truly still and not
        // creeping. Without it, a drift could be taken for the effect of the push.
        const glm::vec3 at = crate.transform.position();
        const glm::quat facing = crate.transform.rotation();
        w.seconds(1);
        EXPECT_EQ(crate.transform.position(), at) << "a body left alone stays put";
        p.apply(rb);
        w.seconds(0.25);
        switch (p.then) {
            case Moves:
                // At 3 m/s the crate could cover 0.75 m in a quarter of a second; the bar of 0.2 m
                // leaves room for friction.
                EXPECT_GT(glm::length(crate.transform.position() - at), 0.2f);
                break;
            case Turns:
                // The dot product of two unit quaternions is the cosine of half the angle between
                // them, so 0.999 means a turn of about 5 degrees. The absolute value is needed
                // because q and -q are the same rotation.
                EXPECT_LT(std::abs(glm::dot(crate.transform.rotation(), facing)), 0.999f);
                break;
            case StaysPut:
                // No tolerance here: a crate that woke even briefly could shift by a tiny amount.
                EXPECT_EQ(crate.transform.position(), at);
                EXPECT_EQ(crate.transform.rotation(), facing);
                break;
        }
    }
}

TEST(Bodies, ConstraintsFreezeTheirAxes) {
    World w;
    w.ground();
    GameObject& crate = w.dynamicBox("crate", {0, 3, 0}, {1, 1, 1}, 1);
    auto& rb = *crate.get<RigidBody>();
    // The frozen height must hold against both gravity and the upward 5 m/s, while x stays free
    // and covers 2 m in the second.
    rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    rb.velocity = {2, 5, 0};
    w.seconds(1);
    EXPECT_NEAR(crate.transform.position().y, 3, 1e-4);
    EXPECT_NEAR(crate.transform.position().x, 2, 0.05);
    rb.constraints = RigidbodyConstraints::FreezeAll;
    // With every axis frozen, even a strong push must leave z unchanged.
    rb.addForce({0, 0, 500});
    w.seconds(1);
    EXPECT_NEAR(crate.transform.position().z, 0, 1e-4);
}

TEST(Bodies, StaticCollidersFollowTheirTransformAndScale) {
    World w;
    GameObject& shelf = w.box("shelf", {0, 0, 0}, {2, 1, 2});
    shelf.transform.setPosition({10, 2, 0});
    shelf.transform.setLocalScale({3, 1, 3});
    // The crate drops at x = 12.5. The shelf scaled by 3 reaches from 7 to 13, but unscaled it
    // would end at 11 and the crate would miss it.
    GameObject& crate = w.dynamicBox("crate", {12.5f, 5, 0}, {1, 1, 1});
    w.seconds(2);
    // Landed on the moved and widened shelf: its top is at 2.5.
    EXPECT_NEAR(crate.transform.position().y, 3.0f, 0.03);
}

// Removals reorder the world's list of static colliders: whichever go, the others still follow
// their transforms, and the removed ones come back where their objects are by then.
TEST(Bodies, StaticsFollowTheirTransformsWhicheverOthersAreRemoved) {
    // The sets take out the first shelf, two in rising order, the last before the first, and all
    // but one in mixed order, since the order of removal decides how the list is rearranged.
    const std::vector<std::vector<int>> removals = {{0}, {1, 3}, {3, 0}, {2, 0, 3}};
    for (const auto& removed : removals) {
        World w;
        std::vector<GameObject*> shelves;
        for (int i = 0; i < 4; ++i)
            shelves.push_back(&w.box("shelf" + std::to_string(i), {10.0f * i, 0, 0}, {2, 1, 2}));
        w.frames(2);
        for (int i : removed) {
            shelves[static_cast<std::size_t>(i)]->SetActive(false);
            // Running frames between removals lets each one take effect alone instead of as a
            // batch.
            w.frames(2);
        }
        EXPECT_EQ(w.physics->stats().staticColliders, 4 - static_cast<int>(removed.size()));
        // Casts a ray down on each shelf's own spot, 10 m apart, and expects its top at the given
        // height. With removedMissing set, the shelves taken out must not be hit at all.
        auto expectTops = [&](float top, bool removedMissing) {
            for (int i = 0; i < 4; ++i) {
                GameObject& shelf = *shelves[static_cast<std::size_t>(i)];
                bool gone =
                    removedMissing && std::find(removed.begin(), removed.end(), i) != removed.end();
                RaycastHit hit;
                bool seen = physics::raycast({10.0f * i, 20, 0}, {0, -1, 0}, 40, hit);
                EXPECT_EQ(seen, !gone) << shelf.name;
                // A missed ray leaves no hit to examine, and a wrong hit or miss has been reported
                // above.
                if (!seen || gone) continue;
                EXPECT_EQ(hit.collider, shelf.get<Collider>()) << shelf.name;
                EXPECT_NEAR(hit.point.y, top, 1e-4) << shelf.name;
            }
        };
        // Moves the inactive shelves too, so they have a new height to come back to.
        auto raise = [&](float dy) {
            for (GameObject* s : shelves)
                s->transform.setPosition(s->transform.position() + glm::vec3(0, dy, 0));
            w.frames(2);
        };
        // Centres go from 0 to 5, so the tops are at 5.5. The shelves switched back on must join
        // at that height, and one more metre puts all four at 6.5.
        raise(5);
        expectTops(5.5f, true);
        for (int i : removed) shelves[static_cast<std::size_t>(i)]->SetActive(true);
        w.frames(2);
        raise(1);
        expectTops(6.5f, false);
    }
}

// A static moved and then taken out before the next step leaves no trace in what the world will
// sync: the others (a second collider on the same object too) still follow, and a static made
// afterwards, on the freed place in the world's lists, follows its own transform.
TEST(Bodies, StaticMovedThenRemovedBeforeTheStepLeavesTheOthersFollowing) {
    enum class Removal { DisableCollider, Deactivate, Destroy };
    for (Removal how : {Removal::DisableCollider, Removal::Deactivate, Removal::Destroy}) {
        // Runs each removal with and without a second collider on the same object, because
        // disabling one collider must not take the other with it.
        for (bool beside : {false, true}) {
            SCOPED_TRACE(testing::Message() << "removal " << static_cast<int>(how)
                                            << (beside ? ", beside a second collider" : ""));
            World w;
            GameObject& gone = w.box("gone", {0, 0, 0}, {2, 1, 2});
            // The second box is centred 3 m along z and covers z = 2 to 4, so a ray at z = 3 meets
            // only this one and a ray at z = 0 only the first.
            if (beside) gone.add<BoxCollider>(glm::vec3(0, 0, 3), glm::vec3(2, 1, 2));
            GameObject& kept = w.box("kept", {10, 0, 0}, {2, 1, 2});
            w.frames(2);
            // Both are moved with no frame run before the removal, so the removed one goes while
            // its move is still waiting to be synced.
            for (GameObject* s : {&gone, &kept})
                s->transform.setPosition({s->transform.position().x, 5, 0});
            switch (how) {
                case Removal::DisableCollider:
                    gone.get<BoxCollider>()->setEnabled(false);
                    break;
                case Removal::Deactivate:
                    gone.SetActive(false);
                    break;
                case Removal::Destroy:
                    w.engine->destroy(gone.id());
                    w.engine->runFrame(0.001);  // goes at the frame's end, before any step
                    break;
            }
            // Made after the removal, so that it can take over the freed place, and then moved to
            // show that it follows its own transform.
            GameObject& late = w.box("late", {20, 0, 0}, {2, 1, 2});
            w.frames(2);
            late.transform.setPosition({20, 3, 0});
            w.frames(2);
            // Returns -100 when nothing is hit, far below any top in this scene.
            auto topAt = [](glm::vec3 from) {
                RaycastHit hit;
                return physics::raycast(from, {0, -1, 0}, 40, hit) ? hit.point.y : -100.0f;
            };
            EXPECT_NEAR(topAt({10, 20, 0}), 5.5f, 1e-4);
            EXPECT_NEAR(topAt({20, 20, 0}), 3.5f, 1e-4);
            // Disabling the collider leaves the object and its second box alive, which must still
            // have moved up to 5.5. Deactivating or destroying takes both away.
            const bool secondStays = beside && how == Removal::DisableCollider;
            EXPECT_NEAR(topAt({0, 20, 3}), secondStays ? 5.5f : -100.0f, 1e-4);
            EXPECT_EQ(topAt({0, 20, 0}), -100.0f);
        }
    }
}

// A body's centre of mass sits off its object's origin by the object's scale as it is now, not as
// it was when the body was built: the object stays put and its shape stays around it.
TEST(Bodies, RescaledBodyWithItsCentreOfMassOffCentreStaysPut) {
    // Covers growth on all axes, growth along the beam only, and shrinking.
    for (glm::vec3 scale : {glm::vec3(2), glm::vec3(1, 1, 3), glm::vec3(0.5f)}) {
        World w;
        GameObject& beam = w.dynamicBox("beam", {0, 5, 0}, {1, 1, 4});
        auto& rb = *beam.get<RigidBody>();
        // With gravity off and no velocity, any shift of the beam comes from how its pose is
        // worked out.
        rb.useGravity = false;
        rb.centerOfMass = {0, 0, 1};
        w.frames(3);
        beam.transform.setLocalScale(scale);
        w.frames(30);
        // At scale 2 the centre of mass lies 2 m from the origin. Using the old offset of 1 m
        // would move the beam by a metre.
        EXPECT_LT(glm::length(beam.transform.position() - glm::vec3(0, 5, 0)), 1e-4f)
            << "scale z " << scale.z;
        // The beam is 4 m long, so its half length is 2 times the scale. At scale 3 it ends at 6:
        // the ray at 5.7 must hit and the one at 6.3 must miss.
        const float end = 2 * scale.z;
        for (float z : {-end, end}) {
            RaycastHit hit;
            EXPECT_TRUE(physics::raycast({0, 20, z * 0.95f}, {0, -1, 0}, 40, hit)) << z;
            EXPECT_FALSE(physics::raycast({0, 20, z * 1.05f}, {0, -1, 0}, 40, hit)) << z;
        }
    }
}

TEST(Bodies, KinematicBodyIsMovedByItsTransformAndPushes) {
    World w;
    GameObject& paddle = w.box("paddle", {0, 1, 0}, {1, 2, 4});
    paddle.add<RigidBody>().isKinematic = true;
    GameObject& ball = w.engine->create("ball");
    ball.transform.setPosition({2, 1, 0});
    ball.add<SphereCollider>().radius = 0.5f;
    ball.add<RigidBody>().useGravity = false;
    // Thirty moves of 0.1 m take the paddle from 0 to 3, which puts its front face at 3.5, past
    // where the ball started.
    for (int i = 0; i < 30; ++i) {
        paddle.transform.setPosition(paddle.transform.position() + glm::vec3(0.1f, 0, 0));
        w.frames(1);
    }
    EXPECT_NEAR(paddle.transform.position().x, 3, 1e-4);
    EXPECT_GT(ball.transform.position().x, 3.4f) << "pushed ahead of the paddle";
    // Released to physics, it falls.
    paddle.get<RigidBody>()->isKinematic = false;
    // There is no ground in this world, so the paddle keeps falling once gravity acts on it.
    w.seconds(1);
    EXPECT_LT(paddle.transform.position().y, -1);
}

TEST(Bodies, RaycastSkipsTriggersAndNamesTheCollider) {
    World w;
    w.ground();
    // The trigger fills heights 1.5 to 2.5, right in the ray's way, yet the ray must go on to the
    // crate's top at 1, which is 9 m below its start.
    w.box("mist", {0, 2, 0}, {4, 1, 4}, true);
    GameObject& crate = w.box("crate", {0, 0.5f, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, crate.get<Collider>());
    EXPECT_NEAR(hit.point.y, 1, 1e-4);
    EXPECT_NEAR(hit.distance, 9, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5);
    // This ray points up with nothing above it, so it must report no hit.
    EXPECT_FALSE(physics::raycast({50, 10, 0}, {0, 1, 0}, 20, hit));
}

// Engine and world refer to each other, so whichever is destroyed first must leave the other able
// to go on and be destroyed in turn.
TEST(Bodies, EitherSideMayGoFirstAtShutdown) {
    for (bool physicsFirst : {false, true}) {
        auto engine = std::make_unique<Engine>();
        auto physics = std::make_unique<BulletWorld>(*engine);
        GameObject& g = engine->create("ground");
        g.add<BoxCollider>().size = {10, 1, 10};
        GameObject& c = engine->create("crate");
        c.transform.setPosition({0, 2, 0});
        c.add<BoxCollider>();
        c.add<RigidBody>();
        // 0.1 s spans several steps, so the bodies are in use before anything is torn down.
        engine->runFrame(0.1);
        if (physicsFirst) {
            physics.reset();
            // A destroyed world must detach itself, or the next frame would call into freed
            // memory.
            EXPECT_EQ(engine->physics(), nullptr);
            engine->runFrame(0.1);  // no physics, no harm
            engine.reset();
        } else {
            engine.reset();
            physics.reset();
        }
    }
}

// The world is created last and must take in the objects already there. The ground's top is at
// 0.5, so the 1 m crate comes to rest with its centre at 1; if either object had been left out, it
// would not end there.
TEST(Bodies, WorldAdoptsCollidersMadeBeforeIt) {
    auto engine = std::make_unique<Engine>();
    GameObject& g = engine->create("ground");
    g.add<BoxCollider>().size = {10, 1, 10};
    GameObject& c = engine->create("crate");
    c.transform.setPosition({0, 3, 0});
    c.add<BoxCollider>();
    c.add<RigidBody>();
    auto physics = std::make_unique<BulletWorld>(*engine);
    for (int i = 0; i < 120; ++i) engine->runFrame(1.0 / 60);
    EXPECT_NEAR(c.transform.position().y, 1, 0.02);
    // The engine goes first here, while the world still holds the bodies it adopted.
    engine.reset();
    physics.reset();
}

}  // namespace
}  // namespace sw::test
