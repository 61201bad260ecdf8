// The timed-hazards course (data/levels/hazards_test.json) in the real gameplay scene: the
// autopilot drives past one of every timed hazard to the finish, each moving on its cycle, the
// ferry carrying the car over its gap.
#include <gtest/gtest.h>

#include "course_fixture.h"

namespace sw::test {
namespace {

// Lets the autopilot play the level and samples the hazards' transforms once a frame. The loop
// widens a range per moving part and latches whether the car was ever parented to the ferry's
// hold. The expectations after it compare those extremes with the travel each part should have, so
// they rely on a run long enough to show whole cycles.
class HazardCourse : public CourseTest {
  protected:
    HazardCourse() : CourseTest("hazards_test.json", "Timed hazards test") {}
    Transform& at(const std::string& name) { return part(name)->transform; }
};

TEST_F(HazardCourse, AutopilotDrivesPastEveryTimedHazardToTheFinish) {
    struct Range {
        // Inverted bounds, so the first sample sets both ends.
        float lo = 1e9f, hi = -1e9f;
        void add(float v) { lo = std::min(lo, v), hi = std::max(hi, v); }
        float span() const { return hi - lo; }
    };
    Range ferryX, gateY, pendulumRoll, pistonX, tiltRoll;
    bool ferried = false;
    auto roll = [](const Transform& t) {
        // A turn of r about z puts up at (-sin r, cos r), so this gives r back in degrees: up
        // (-0.5, 0.866) reads 30.
        return std::atan2(-t.up().x, t.up().y) * 180 / 3.14159265f;
    };
    // The cap of 5400 frames ends the run of a stuck car, which the ASSERT below then reports.
    for (int i = 0; i < 60 * 90 && gp().state != GamePlay::game_state::Complete; ++i) {
        session.frame();
        ferryX.add(at("Ferry").position().x);
        gateY.add(at("Gate").position().y);
        pendulumRoll.add(roll(at("Pendulum")));
        pistonX.add(at("PistonHead").position().x);
        tiltRoll.add(roll(at("TiltHinge")));
        if (const CarController* car = vehicles::activePlayerVehicle().get())
            ferried = ferried || car->transform().parent() == findUnder(course, "FerryHold");
    }
    ASSERT_EQ(gp().state, GamePlay::game_state::Complete) << "the car reached the finish";
    EXPECT_EQ(GamePlay::respamCount, 0) << "no fall on the way";
    EXPECT_TRUE(ferried) << "the ferry carried the car";
    EXPECT_NEAR(ferryX.lo, -3, 1e-3);
    EXPECT_NEAR(ferryX.hi, 3, 1e-3);
    EXPECT_NEAR(gateY.span(), 3.5f, 1e-3);
    EXPECT_NEAR(pendulumRoll.lo, -30, 0.1);
    EXPECT_NEAR(pendulumRoll.hi, 30, 0.1);
    EXPECT_NEAR(pistonX.lo, 3, 1e-3) << "pushed out 3 m from the kerb";
    EXPECT_NEAR(pistonX.hi, 6, 1e-3);
    EXPECT_NEAR(tiltRoll.span(), 6, 0.1);
}

}  // namespace
}  // namespace sw::test
