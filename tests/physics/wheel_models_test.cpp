// The drawn wheels show what the raycast car's wheels do: spin, steering and suspension.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "car_fixture.h"
#include "physics/raycast_car.h"

namespace sw::test {
namespace {

// Drives one car for 240 frames on fixed input and, after each frame, checks the controller's
// wheels against the raycast car that physics holds. Angles are read from the raycast car, an
// expected pose is built from them, and the wheel's fields and its model's local transform must
// match. The largest turn and whether the front wheels steered alone are gathered along the way
// and checked after the loop, so a car that stood still cannot pass.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

struct DriveCase {
    const char* name;
    float throttle, steer, brake;  // held brake with no throttle reverses once stopped
    float scale;
};

class WheelModels : public ::testing::TestWithParam<DriveCase> {};

TEST_P(WheelModels, FollowTheCarsWheels) {
    const DriveCase& c = GetParam();
    CarWorld w(0, {0, 0, 0}, "test");
    w.tr().setLocalScale(glm::vec3(c.scale));
    w.ctl->setExternalInput(c.throttle, c.steer, c.brake);
    float mostTurned = 0;
    bool steeredApart = false;  // the front wheels steered, the rear ones not
    for (int frame = 0; frame < 240; ++frame) {
        w.frames(1);
        const RaycastCar* car = w.physics->existingCar(*w.rb);
        if (!car) continue;  // made at the first physics step
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame << ", wheel " << i);
            const CarController::Wheel& wh = w.ctl->wheels[static_cast<std::size_t>(i)];
            const float turned = car->spinRadians(i) / kDeg;
            // fmod keeps the sign of its first argument, so a wheel turned -725 degrees in reverse
            // reads -5, not 355.
            const float spin = std::fmod(turned, 360.0f);
            const float steer = car->steerRadians(i) / kDeg;
            // Compared as bits, since == would take -0 and +0 as equal.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(wh.spinDegrees),
                      std::bit_cast<std::uint32_t>(spin))
                << wh.spinDegrees << " vs " << spin;
            ASSERT_EQ(wh.steerDegrees, steer);
            mostTurned = std::max(mostTurned, std::abs(turned));

            const Transform& model = wh.model.get()->transform;
            // The right-hand factor acts first: the wheel spins about its own axle, then the
            // steering turns that axle.
            const glm::quat q = glm::normalize(glm::angleAxis(steer * kDeg, glm::vec3(0, 1, 0)) *
                                               glm::angleAxis(spin * kDeg, glm::vec3(1, 0, 0)));
            // Dividing by the scale brings the length into the car's unscaled units. With a rest
            // length of 0.3, a length of 0.1 at scale 0.5 counts as 0.2 and lifts the model by
            // 0.1.
            const float drop = w.ctl->suspensionRestLength - wh.suspensionLength / car->scale();
            const glm::vec3 p = wh.position + glm::vec3(0, drop, 0);
            // q and -q are the same rotation but fail this check, which is why q is built from the
            // wrapped spin.
            for (int k = 0; k < 4; ++k) ASSERT_NEAR(model.localRotation()[k], q[k], 1e-6);
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(model.localPosition()[k], p[k], 1e-6);
        }
        const auto& wheels = w.ctl->wheels;
        steeredApart |= wheels[CarController::FL].steerDegrees != 0 &&
                        wheels[CarController::RL].steerDegrees == 0;
    }
    EXPECT_GT(mostTurned, 720) << "the wheels went round more than twice";
    EXPECT_EQ(steeredApart, c.steer != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelModels,
                         ::testing::Values(DriveCase{"forward_steering_right", 1, 0.6f, 0, 1},
                                           DriveCase{"reversing_steering_left", 0, -0.6f, 1, 1},
                                           DriveCase{"shrunk_car", 1, 0.3f, 0, 0.5f},
                                           DriveCase{"straight_ahead", 1, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
