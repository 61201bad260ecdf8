/*
 * Drives cars through the simulation and checks how they move, stop, steer, jump and react to the
 * game around them. A typical test builds a CarWorld, gives input, steps it with frames() or
 * seconds(), then reads the controller, the body and the pose. Input comes either from
 * setExternalInput, in the order throttle, steer, brake, handbrake, or from the simulated keys and
 * axes. The scene name matters: only "gameplay 1" makes the fixture install the hook that asks for
 * drag tuning. Boost flags, hooks, settings and keys are set globally, not on the car.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "car_fixture.h"

namespace sw::test {
namespace {

// The parameter is a position in testCars().
class EveryCar : public ::testing::TestWithParam<int> {};

// The first second lets the car settle before the throttle opens. Speeds are in km/h and the car
// sets off along +z, so x measures how far it strays from a straight line.
TEST_P(EveryCar, FullThrottleGainsSpeedStraightAndBrakeStopsIt) {
    CarWorld w(GetParam(), {0, 0, 0}, "test");
    w.seconds(1);
    w.ctl->setExternalInput(1, 0, 0);
    w.seconds(6);
    EXPECT_GT(w.ctl->speed, 50) << testCars()[GetParam()].name;
    EXPECT_LE(w.ctl->speed, w.ctl->maxspeed + 1);
    EXPECT_GT(w.pos().z, 40);
    EXPECT_NEAR(w.pos().x, 0, 0.5) << "drives straight";
    EXPECT_TRUE(w.ctl->anyWheelGrounded());
    float zBrake = w.pos().z;
    w.ctl->setExternalInput(0, 0, 1);
    float slowest = w.ctl->speed;
    // Keeps the lowest speed seen and stops at 0.5 or after 300 frames, which is five seconds. A
    // car that never gets that slow fails the check below instead of looping on.
    for (int i = 0; i < 300 && slowest > 0.5f; ++i) {
        w.frames(1);
        slowest = std::min(slowest, w.ctl->speed);
    }
    EXPECT_LT(slowest, 0.5f);
    EXPECT_LT(w.pos().z - zBrake, 80) << "stopping distance";
    // Let go: it stays put.
    w.ctl->setExternalInput(0, 0, 0);
    w.seconds(2);
    EXPECT_LT(w.ctl->speed, 0.2f);
}

// Starting far back leaves ground ahead for 40 seconds of full throttle; at 200 km/h that is about
// 2200 m. The ASSERT on wheel contact stops the test if the car has left the ground. For a top
// speed of 200 the accepted band is above 170 and up to 201.
TEST_P(EveryCar, TopSpeedHoldsOnTheFlat) {
    CarWorld w(GetParam(), {0, 0, -1400}, "test");
    w.ctl->setExternalInput(1, 0, 0);
    w.seconds(40);
    ASSERT_TRUE(w.ctl->anyWheelGrounded());
    EXPECT_LE(w.ctl->speed, w.ctl->maxspeed + 1);
    EXPECT_GT(w.ctl->speed, w.ctl->maxspeed * 0.85f);
}

// The end of Range is exclusive, so this gives 0 to 6. It has to stay within the number of shipped
// cars, since the value indexes the list directly.
INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::Range(0, 7));

TEST(Car, SteeringRightTurnsRight) {
    CarWorld w(3);
    w.ctl->setExternalInput(1, 0, 0);
    w.seconds(3);
    w.ctl->setExternalInput(0.5f, 1, 0);
    w.seconds(1.5);
    EXPECT_GT(w.pos().x, 1);
    // A left turn of 30 degrees fails however it is reported: as -30 it misses the lower bound, as
    // 330 the upper one.
    float yaw = w.tr().eulerAngles().y;
    EXPECT_GT(yaw, 20);
    EXPECT_LT(yaw, 180);
}

TEST(Car, StandingCarDoesNotShake) {
    CarWorld w(2);
    w.seconds(2);
    glm::vec3 p0 = w.pos();
    glm::quat q0 = w.tr().rotation();
    float worst = 0, worstTurn = 0;
    for (int i = 0; i < 180; ++i) {
        w.frames(1);
        worst = std::max(worst, glm::length(w.pos() - p0));
        // q and -q are the same rotation, hence the abs. One minus the dot product is roughly the
        // squared angle over 8, so the limit of 1e-7 below allows a turn of about 0.05 degrees.
        worstTurn = std::max(worstTurn, 1 - std::abs(glm::dot(q0, w.tr().rotation())));
        EXPECT_LT(w.ctl->speed, 0.05f);
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_LT(worstTurn, 1e-7f);
    for (const auto& wheel : w.ctl->wheels) EXPECT_TRUE(wheel.isGrounded());
}

// The drag tuning of the gameplay scene, by wheel contact and inputs.
struct DragCase {
    const char* name;
    float height;  // where the car starts; high = no wheel on the ground
    float brake, handbrake;
    // Planted before the inputs are given. When the expected drag equals it, as with 15 in the
    // handbrake case, the tuning must have left the drag alone.
    float dragBefore;
    float angularDrag, drag;
};

class MyBrakeTable : public ::testing::TestWithParam<DragCase> {};

// Angular drag is planted as 7, a value no case expects, so a match proves that the tuning wrote
// it. The contact check confirms that the start height really put the car in the state the case is
// about.
TEST_P(MyBrakeTable, SetsDragByGroundContactAndInputs) {
    const DragCase& c = GetParam();
    CarWorld w(0, {0, c.height, 0});
    w.frames(30);  // settle on the ground, or still falling from high up
    w.rb->drag = c.dragBefore;
    w.rb->angularDrag = 7;
    w.ctl->setExternalInput(0, 0, c.brake, c.handbrake);
    w.frames(2);
    EXPECT_EQ(w.ctl->anyWheelGrounded(), c.height < 1);
    EXPECT_FLOAT_EQ(w.rb->angularDrag, c.angularDrag);
    EXPECT_FLOAT_EQ(w.rb->drag, c.drag);
}

// On the ground the brake sets drag to 2, and half a pedal is enough; it also wins over the
// handbrake. The handbrake alone keeps the old drag, and coasting gives 0.01. In the air the
// pedals make no difference: drag is 0.01 and angular drag rises from 0.1 to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyBrakeTable,
    ::testing::Values(DragCase{"ground_coasting", 0, 0, 0, 5, 0.1f, 0.01f},
                      DragCase{"ground_braking", 0, 1, 0, 5, 0.1f, 2},
                      DragCase{"ground_handbrake_keeps_drag", 0, 0, 1, 15, 0.1f, 15},
                      DragCase{"ground_brake_and_handbrake", 0, 0.5f, 1, 15, 0.1f, 2},
                      DragCase{"air", 40, 0, 0, 5, 0.5f, 0.01f},
                      DragCase{"air_braking", 40, 1, 1, 5, 0.5f, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MyBrake, RunsOnlyWhenTheGameAsksAndUnderControl) {
    {
        // In this scene the fixture installs no drag tuning hook, so the planted 5 has to survive
        // a full brake that would otherwise turn it into 2.
        CarWorld w(0, {0, 0, 0}, "mainmenu");
        w.frames(30);
        w.rb->drag = 5;
        w.ctl->setExternalInput(0, 0, 1);
        w.frames(5);
        EXPECT_FLOAT_EQ(w.rb->drag, 5);
    }
    {
        // Here the hook is installed, but the car is taken out of the player's control. Drag stays
        // as planted and the brake given from outside never reaches brakeInput.
        CarWorld w;
        w.frames(30);
        w.ctl->canControl = false;
        w.rb->drag = 5;
        w.ctl->setExternalInput(0, 0, 1);
        w.frames(5);
        EXPECT_FLOAT_EQ(w.rb->drag, 5);
        EXPECT_FLOAT_EQ(w.ctl->brakeInput, 0) << "no input step without control";
    }
}

TEST(Car, FinishHoldSurvivesTheDriversIdleInput) {
    // The finish volume sets handbrake 1 and drag 15 after each step; a driver not touching
    // the handbrake must not release it, so the car comes to a stop and stays.
    CarWorld w;
    w.ctl->setExternalInput(1, 0, 0);
    w.seconds(4);
    w.ctl->setExternalInput(0, 0, 0);
    // The hold is written again before each frame. With the handbrake on, the tuning keeps the
    // drag of 15; if the idle driver's input released it, the car would count as coasting and drag
    // would fall to 0.01.
    for (int i = 0; i < 180; ++i) {
        w.ctl->handbrakeInput = 1;
        w.rb->drag = 15;
        w.frames(1);
    }
    EXPECT_LT(w.ctl->speed, 0.5f);
    EXPECT_FLOAT_EQ(w.ctl->handbrakeInput, 1);
}

// The flag is a state rather than an event: while it stays up, setting it again adds nothing. A
// base of 100 gives 130 after the second pad, not 160. Lowering the flag restores the base and
// arms the next boost.
TEST(Boost, RaisesTopSpeedByThirtyOncePerBoost) {
    CarWorld w(1);
    w.frames(2);
    const float base = w.ctl->maxspeed;
    ASSERT_FLOAT_EQ(w.ctl->baseMaxspeed(), base);
    vehicles::BoostFlags::boost = true;
    w.frames(3);
    EXPECT_FLOAT_EQ(w.ctl->maxspeed, base + 30);
    // A second pad raises the flag again while it is up.
    vehicles::BoostFlags::boost = true;
    w.frames(30);
    EXPECT_FLOAT_EQ(w.ctl->maxspeed, base + 30);
    vehicles::BoostFlags::boost = false;
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->maxspeed, base);
    EXPECT_TRUE(w.ctl->boostArmed());
    vehicles::BoostFlags::boost = true;
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->maxspeed, base + 30) << "the next boost acts again";
    vehicles::BoostFlags::boost = false;
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->maxspeed, base);
}

// Permanent gas overrides the driver's zero throttle, and switching it off hands the throttle
// back. Once control is gone, neither permanent gas nor a raised boost flag has any effect, so
// throttle and top speed keep their values.
TEST(Boost, PermanentGasForcesFullThrottleWhileControlled) {
    CarWorld w(1);
    w.ctl->setExternalInput(0, 0, 0);
    w.ctl->permanentGas = true;
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->throttleInput, 1);
    w.seconds(2);
    EXPECT_GT(w.ctl->speed, 15);
    w.ctl->permanentGas = false;
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->throttleInput, 0);
    // Without control the input step does not run at all.
    w.ctl->canControl = false;
    w.ctl->permanentGas = true;
    vehicles::BoostFlags::boost = true;
    float top = w.ctl->maxspeed;
    w.frames(3);
    EXPECT_FLOAT_EQ(w.ctl->throttleInput, 0);
    EXPECT_FLOAT_EQ(w.ctl->maxspeed, top);
}

TEST(Car, RespawnLeavesTheCarAtRestAtThePose) {
    CarWorld w(4);
    w.ctl->setExternalInput(1, 0.4f, 0);
    w.seconds(4);
    // Makes sure there is real motion for the respawn to cancel; a slow car would pass the rest
    // trivially.
    ASSERT_GT(w.ctl->speed, 30);
    // Input is released before the respawn, otherwise the car would drive away from the new pose.
    w.ctl->setExternalInput(0, 0, 0);
    w.respawn({20, 0, -30}, {0, 90, 0});
    w.frames(1);
    EXPECT_LT(w.ctl->speed, 1.5f);
    w.seconds(1.5);
    EXPECT_NEAR(w.pos().x, 20, 0.05);
    EXPECT_NEAR(w.pos().z, -30, 0.05);
    EXPECT_NEAR(w.pos().y, 0, 0.05);
    EXPECT_NEAR(angleDiff(w.tr().eulerAngles().y, 90), 0, 0.5);
    EXPECT_LT(w.ctl->speed, 0.1f);
    EXPECT_EQ(w.rb->constraints, RigidbodyConstraints::None);
}

// The car hangs 3 above the ground, so the slightest fall shows. After the release it must drop
// and land, which proves that the freeze leaves no lasting effect.
TEST(Car, FrozenBodyStaysWhileFrozen) {
    CarWorld w(0, {0, 3, 0});
    w.rb->constraints = RigidbodyConstraints::FreezeAll;
    w.seconds(1);
    EXPECT_NEAR(w.pos().y, 3, 1e-4);
    w.rb->constraints = RigidbodyConstraints::None;
    w.seconds(2);
    EXPECT_NEAR(w.pos().y, 0, 0.05);
}

TEST(Car, LocalScaleShrinksChassisAndWheels) {
    // ASSERT_TRUE returns from the function without a value, so the lambda returns void and hands
    // its results back through references.
    auto measure = [](float scale, float& roof, float& suspension) {
        CarWorld w(3);
        w.tr().setLocalScale(glm::vec3(scale));
        w.seconds(2);
        RaycastHit hit;
        // Cast from 10 above straight down, so the first hit is the roof. Comparing the collider
        // rules out that the ray passed the car and measured the ground.
        ASSERT_TRUE(physics::raycast(w.pos() + glm::vec3(0, 10, 0), {0, -1, 0}, 20, hit));
        EXPECT_EQ(hit.collider, w.car->get<Collider>());
        roof = hit.point.y;
        suspension = w.ctl->wheels[0].suspensionLength;
        EXPECT_NEAR(w.pos().y, 0, 0.05);
        EXPECT_LT(w.ctl->speed, 0.1f);
    };
    float roof1, susp1, roofHalf, suspHalf;
    measure(1, roof1, susp1);
    measure(0.5f, roofHalf, suspHalf);
    EXPECT_NEAR(roofHalf, roof1 / 2, 0.05);
    EXPECT_NEAR(suspHalf, susp1 / 2, 0.03);
}

TEST(Car, ShrinkingWhileDrivingKeepsItOnItsWheels) {
    CarWorld w(2);
    w.ctl->setExternalInput(1, 0, 0);
    // Each frame covers a tenth of what is left to 0.5: 1, 0.95, 0.905 and so on, practically 0.5
    // after 100 frames. The jump to 0.8 afterwards tests growing in a single step. An up.y above
    // 0.98 means a tilt of less than about 11.5 degrees.
    for (int i = 0; i < 100; ++i) {
        glm::vec3 s = w.tr().localScale();
        w.tr().setLocalScale(s + (glm::vec3(0.5f) - s) * 0.1f);
        w.frames(1);
    }
    w.tr().setLocalScale(glm::vec3(0.8f));
    w.seconds(2);
    EXPECT_TRUE(w.ctl->anyWheelGrounded());
    EXPECT_NEAR(w.pos().y, 0, 0.1);
    glm::vec3 up = w.tr().up();
    EXPECT_GT(up.y, 0.98f);
}

// The zone reaches from 0.1 below the ground to 0.3 above it. If the wheels took a trigger for
// ground, the car would stand at about 0.3 instead of 0.
TEST(Car, TriggerUnderTheWheelsKeepsTheGround) {
    CarWorld w(0, {0, 0, 0}, "test", [](CarWorld& cw) {
        cw.box("zone", {0, 0.1f, 0}, {12, 0.4f, 12}, true);
    });
    w.seconds(2);
    for (const auto& wheel : w.ctl->wheels) EXPECT_TRUE(wheel.isGrounded());
    EXPECT_NEAR(w.pos().y, 0, 0.02);
}

// The car stands on a platform whose top is at height 1. Both changes of parent pass true to keep
// the world pose, so the car must not jump at either moment. In between, 120 steps of 0.05 carry
// it 6 along x.
TEST(Car, RidesAMovingPlatformAsItsChildAndLeavesItKeepingThePose) {
    GameObject* platform = nullptr;
    CarWorld w(0, {0, 1, 0}, "test", [&platform](CarWorld& cw) {
        GameObject& p = cw.box("platform", {0, 0.5f, 0}, {16, 1, 16});
        p.add<RigidBody>().isKinematic = true;
        platform = &p;
    });
    w.seconds(1.5);
    ASSERT_NEAR(w.pos().y, 1, 0.05);
    glm::vec3 before = w.pos();
    w.tr().setParent(platform->id(), true);
    EXPECT_LT(glm::length(w.pos() - before), 1e-4f);
    for (int i = 0; i < 120; ++i) {
        platform->transform.setPosition(platform->transform.position() + glm::vec3(0.05f, 0, 0));
        w.frames(1);
    }
    EXPECT_NEAR(w.pos().x - before.x, 6, 0.2);
    EXPECT_NEAR(w.pos().y, 1, 0.05);
    glm::vec3 held = w.pos();
    glm::quat heldRot = w.tr().rotation();
    w.tr().setParent({}, true);
    EXPECT_LT(glm::length(w.pos() - held), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(heldRot, w.tr().rotation())), 1 - 1e-6f);
    // The platform moved at 3 m/s. A car that kept that motion after being detached would be far
    // outside the 5 cm allowed here.
    w.seconds(1);
    EXPECT_LT(glm::length(w.pos() - held), 0.05f);
}

TEST(Car, CollisionSoundHookAtTheStartOfEachCollision) {
    int hits = 0;
    CarWorld w(3, {0, 0, 0}, "test",
               [](CarWorld& cw) { cw.box("wall", {0, 1.5f, 25}, {20, 3, 1}); });
    vehicles::hooks().playCollisionClip = [&hits] { ++hits; };
    w.seconds(2);
    EXPECT_EQ(hits, 0) << "driving on the ground is no collision";
    w.ctl->setExternalInput(1, 0, 0);
    // The throttle stays open against the wall for the rest of these five seconds. Up to three
    // hits leave room for rebounds, while a hook called on every frame of contact would count far
    // more. The z check shows that the car did not pass through.
    w.seconds(5);
    EXPECT_GE(hits, 1);
    EXPECT_LE(hits, 3);
    EXPECT_LT(w.pos().z, 25);
}

// The references must turn empty by themselves once the car is destroyed and a frame has run. The
// plain pointer w.ctl is not cleared, so it must not be used after that.
TEST(Car, CurrentControllerReadsMissingOnceDestroyed) {
    CarWorld w;
    EXPECT_EQ(vehicles::currentCarController().get(), w.ctl);
    EXPECT_EQ(vehicles::activePlayerVehicle().get(), w.ctl);
    w.engine->destroy(w.car);
    w.frames(1);
    EXPECT_FALSE(vehicles::currentCarController());
    EXPECT_FALSE(vehicles::activePlayerVehicle());
}

// Same inputs, same trajectory, bit for bit.
std::uint64_t drivenHash() {
    CarWorld w(5, {0, 0, 0}, "gameplay 1", [](CarWorld& cw) {
        cw.ramp("ramp", {0, 0, 30}, 8, 12, 2.5f);
        cw.dynamicBox("crate", {3, 0.5f, 70}, {1, 1, 1}, 30);
    });
    std::uint64_t h = 1469598103934665603ull;
    // Mixes in the raw bits of the float, so the smallest difference counts, even 0 against -0.
    // Each value is folded into the running result, which makes the order of the values matter as
    // well.
    auto mix = [&h](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        h = (h ^ u) * 1099511628211ull;
    };
    // Ten seconds in three parts: straight at full throttle up to frame 300, then weaving with at
    // most 0.3 of steering, and from frame 450 braking while still weaving. The pose is hashed
    // every frame, so runs that part and meet again still differ.
    for (int i = 0; i < 600; ++i) {
        float steer = i > 300 ? 0.3f * std::sin(static_cast<float>(i) * 0.05f) : 0.0f;
        w.ctl->setExternalInput(i < 450 ? 1.0f : 0.0f, steer, i >= 450 ? 1.0f : 0.0f);
        w.frames(1);
        glm::vec3 p = w.pos();
        glm::quat q = w.tr().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
    }
    return h;
}

// The two runs follow each other in one process, so this also fails when the first leaves
// something behind that changes the second.
TEST(Car, SameInputsGiveTheSameTrajectory) { EXPECT_EQ(drivenHash(), drivenHash()); }

TEST(Car, JumpsARampAndLandsOnItsWheels) {
    CarWorld w(3, {0, 0, 0}, "gameplay 1",
               [](CarWorld& cw) { cw.ramp("ramp", {0, 0, 40}, 8, 10, 2); });
    w.ctl->setExternalInput(1, 0, 0);
    bool airborne = false;
    float highest = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        w.frames(1);
        // Only a moment without wheel contact beyond z = 50 counts as the jump, so wheels lifting
        // earlier on the ramp do not satisfy the test.
        if (!w.ctl->anyWheelGrounded() && w.pos().z > 50) airborne = true;
        highest = std::max(highest, w.pos().y);
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(highest, 2);
    EXPECT_GT(w.pos().z, 80);
    EXPECT_GT(w.tr().up().y, 0.95f) << "upright after landing";
    EXPECT_NEAR(w.pos().y, 0, 0.1);
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

// Each steering scheme turns its own input into steering.
struct SchemeCase {
    const char* name;
    vehicles::MobileController scheme;
    // Sets one key or axis, which then stays as it is until input::reset().
    std::function<void()> give;
    float expected;
    float afterFrames;  // a slower scheme needs more frames to get there
};

class SteeringSchemes : public ::testing::TestWithParam<SchemeCase> {};

// The scheme is chosen after the world is built and runs a few frames before any input arrives.
// After the reset, one second must be enough for each scheme to return to straight.
TEST_P(SteeringSchemes, MapTheirInputToSteering) {
    CarWorld w;
    vehicles::settings().mobileController = GetParam().scheme;
    w.frames(5);
    GetParam().give();
    w.frames(static_cast<int>(GetParam().afterFrames));
    EXPECT_NEAR(w.ctl->steerInput, GetParam().expected, 0.02);
    input::reset();
    w.frames(60);
    EXPECT_NEAR(w.ctl->steerInput, 0, 0.02) << "back to straight when let go";
}

// The wheel and joystick axes arrive unchanged, while a tilt of 0.2 gives 0.4. The halfway case
// follows from the ramp: 5 frames of 1/60 s divided by the steer-in time, so a time of 0.5 s would
// give about -0.17.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteeringSchemes,
    ::testing::Values(
        SchemeCase{"buttons_ramp", vehicles::MobileController::TouchScreen,
                   [] { input::setHeld(Key::Right, true); }, 1, 30},
        // Keys ramp in rather than jump to full lock.
        SchemeCase{"buttons_halfway", vehicles::MobileController::TouchScreen,
                   [] { input::setHeld(Key::Left, true); },
                   -5.0f / 60 / vehicles::Settings{}.keySteerInTime, 5},
        SchemeCase{"gyro_tilt", vehicles::MobileController::Gyro,
                   [] { input::axes().tilt = 0.2f; }, 0.4f, 60},
        SchemeCase{"wheel", vehicles::MobileController::SteeringWheel,
                   [] { input::axes().steer = -0.5f; }, -0.5f, 60},
        SchemeCase{"joystick", vehicles::MobileController::Joystick,
                   [] { input::axes().steer = 0.7f; }, 0.7f, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing calls setExternalInput here, so the values can only come from the keys: Up gives full
// throttle and Space the handbrake.
TEST(Car, KeysDriveTheCar) {
    CarWorld w;
    input::setHeld(Key::Up, true);
    w.seconds(2);
    EXPECT_FLOAT_EQ(w.ctl->throttleInput, 1);
    EXPECT_GT(w.ctl->speed, 10);
    input::setHeld(Key::Up, false);
    input::setHeld(Key::Space, true);
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->handbrakeInput, 1);
    input::setHeld(Key::Space, false);
    w.frames(2);
    EXPECT_FLOAT_EQ(w.ctl->handbrakeInput, 0);
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

// The keyboard on every car: a short tap corrects the line, a held key takes a bend, at the
// speeds of the first levels.
class KeySteering : public ::testing::TestWithParam<int> {
  protected:
    // Up held until the car reaches `kmh`, then let go: the car coasts straight.
    static void reach(CarWorld& w, float kmh) {
        input::setHeld(Key::Up, true);
        // Gives up after 20 seconds, so a car that cannot reach the speed ends the loop rather
        // than hanging the test.
        for (int i = 0; i < 60 * 20 && w.ctl->speed < kmh; ++i) w.frames(1);
        input::setHeld(Key::Up, false);
        w.frames(6);
    }
    // Holds Up while slower than `kmh` and lets go above it, for one frame.
    static void cruise(CarWorld& w, float kmh) {
        // Plain on and off control: at 39.9 the key is down, at 40 it is up, which holds the speed
        // close to the target.
        input::setHeld(Key::Up, w.ctl->speed < kmh);
        w.frames(1);
    }
};

TEST_P(KeySteering, ATapAtFortyTurnsTheCarAFewDegrees) {
    CarWorld w(GetParam());
    reach(w, 40);
    ASSERT_NEAR(w.ctl->speed, 40, 3);
    const float before = w.tr().eulerAngles().y;
    input::setHeld(Key::Right, true);
    w.seconds(0.3);
    input::setHeld(Key::Right, false);
    // Lets the steering return and the turn finish before the heading is read.
    w.seconds(1.5);
    EXPECT_NEAR(w.ctl->steerInput, 0, 1e-4) << "the wheels come back to straight";
    // The signed, wrapped difference keeps right turns positive even across a full circle: from
    // 355 to 8 gives 13, not -347.
    const float turned = angleDiff(w.tr().eulerAngles().y, before);
    EXPECT_GE(turned, 5) << "a tap should correct the line";
    EXPECT_LE(turned, 20) << "a tap should not throw the car off the course";
}

TEST_P(KeySteering, AHeldKeyTakesAThirtyMetreBend) {
    CarWorld w(GetParam());
    reach(w, 40);
    input::setHeld(Key::Left, true);
    // The first second is left out of the measurement, because steering by key builds up gradually
    // and would make the bend look wider.
    for (int i = 0; i < 60; ++i) cruise(w, 40);  // into the turn
    const float before = w.tr().eulerAngles().y;
    float path = 0;
    glm::vec3 last = w.pos();
    for (int i = 0; i < 120; ++i) {
        cruise(w, 40);
        // Summed frame by frame, since the straight line between start and end is shorter than the
        // arc driven.
        path += glm::length(w.pos() - last);
        last = w.pos();
    }
    // Radius is arc length over angle in radians. Two seconds at 40 km/h cover about 22.2 m; a
    // turn of 60 degrees is 1.05 rad, which gives a radius of about 21 m. The ASSERT below keeps a
    // car that went straight from dividing by almost zero.
    const float turned = std::abs(angleDiff(w.tr().eulerAngles().y, before)) * 3.14159265f / 180;
    ASSERT_GT(turned, 0.1f);
    const float radius = path / turned;
    EXPECT_LE(radius, 30) << "a held key should take a 30 m bend at 40 km/h";
    EXPECT_GE(radius, 6) << "and drive it rather than spin";
    EXPECT_GT(w.ctl->speed, 30) << "without scrubbing the speed away";
}

INSTANTIATE_TEST_SUITE_P(Cars, KeySteering, ::testing::Range(0, 7));

}  // namespace
}  // namespace sw::test
