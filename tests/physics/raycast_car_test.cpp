#include "physics/raycast_car.h"

#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"

namespace sw::test {
namespace {

// A chassis without gravity just above a plank 2.4 wide, its wheels 2 apart: the suspension
// rays reach the plank, and a few steps barely move it.
struct Rig : World {
    GameObject& chassis = box("chassis", {0, 0.3f, 0}, {1.6f, 0.4f, 3});
    RigidBody& rb = chassis.add<RigidBody>();
    CarSetup setup;
    RaycastCar* car = nullptr;

    Rig() {
        box("plank", {0, -0.5f, 0}, {2.4f, 1, 20});
        rb.mass = 1200;
        rb.useGravity = false;
        setup.wheelCentres = {glm::vec3{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}};
        setup.front = {true, true, false, false};
        car = physics->car(rb, setup);
        frames(3);
    }
    int grounded() const {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += car->grounded(i);
        return n;
    }
};

TEST(RaycastCar, WheelsFollowEachAxisOfTheBodyScale) {
    struct Case {
        glm::vec3 scale;  // each with a mean of 1
        int grounded;
    };
    for (Case c : {Case{{1, 1, 1}, 4}, Case{{0.5f, 1, 1.5f}, 4}, Case{{1.5f, 1, 0.5f}, 0}}) {
        Rig r;
        ASSERT_EQ(r.grounded(), 4);
        r.chassis.transform.setLocalScale(c.scale);
        ASSERT_EQ(r.physics->car(r.rb, r.setup), r.car);
        r.frames(3);
        EXPECT_EQ(r.grounded(), c.grounded) << "scale x " << c.scale.x;
    }
}

// The controller hands its tuning over every step; only a real change rebuilds the wheels,
// which starts their suspension afresh at its rest length.
TEST(RaycastCar, OnlyADifferentTuningRebuildsTheWheels) {
    struct Case {
        const char* name;
        std::function<void(CarSetup&)> change;
        bool rebuilds;
    };
    const Case cases[] = {
        {"same", [](CarSetup&) {}, false},
        {"zero written as minus zero", [](CarSetup& s) { s.wheelCentres[0].y = -0.0f; }, false},
        {"stiffer", [](CarSetup& s) { s.stiffness += 10; }, true},
        {"heavier", [](CarSetup& s) { s.mass += 100; }, true},
        {"a rear wheel steers", [](CarSetup& s) { s.front[3] = true; }, true},
        {"a wheel moved", [](CarSetup& s) { s.wheelCentres[2].z -= 0.1f; }, true},
    };
    for (const Case& c : cases) {
        Rig r;
        const float rest = r.setup.restLength;
        ASSERT_LT(r.car->suspensionLength(0), rest - 0.01f) << "resting on the plank";
        CarSetup s = r.setup;
        c.change(s);
        ASSERT_EQ(r.physics->car(r.rb, s), r.car);
        if (c.rebuilds) {
            EXPECT_EQ(r.car->suspensionLength(0), rest) << c.name;
            EXPECT_EQ(r.car->setup(), s) << c.name;
        } else {
            EXPECT_LT(r.car->suspensionLength(0), rest - 0.01f) << c.name;
        }
    }
}

}  // namespace
}  // namespace sw::test
