// The autopilot's target speed: the lowest of the speeds from which the car can still brake to
// each limit ahead and to a stop before the end, and the bends' limits follow the car's grip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/autopilot.h"
#include "physics/car_fixture.h"

namespace sw::test {
namespace {

// A straight line along +z through the car, starting `behind` metres back, a point every 10 m.
std::vector<glm::vec3> straightThrough(glm::vec3 car, int points, float behind) {
    std::vector<glm::vec3> line;
    for (int i = 0; i < points; ++i) line.push_back({car.x, car.y, car.z - behind + 10.0f * i});
    return line;
}

TEST(AutopilotSpeed, TargetIsTheLowestBrakingCurveAheadOfAStillCar) {
    constexpr int kPoints = 20;
    constexpr float kBehind = 15;  // the car is half way along the second segment
    struct Case {
        const char* what;
        std::vector<float> speeds;  // km/h per point, 0 = no limit
    };
    const std::vector<Case> cases = {
        {"no limits: the end of the line only", {}},
        {"one limit ahead", {0, 0, 0, 40}},
        {"the nearer of two is not the lower", {0, 0, 80, 0, 20}},
        {"the stretch the car is on", {0, 15, 0, 10}},
        {"past the braking horizon", {0, 0, 0, 0, 0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        CarWorld w;
        w.rb->constraints = RigidbodyConstraints::FreezeAll;
        Autopilot ap;
        ap.setLine(straightThrough(w.pos(), kPoints, kBehind), c.speeds);
        ap.drive(*w.ctl, 1.0f / 60);

        // A car at rest looks 30 m ahead; braking is planned at 5 m/s^2 from 3 m before a limit.
        auto limitAt = [&](int i) {
            float kmh =
                i < static_cast<int>(c.speeds.size()) ? c.speeds[static_cast<std::size_t>(i)] : 0;
            return kmh > 0 ? kmh / 3.6f : std::numeric_limits<float>::infinity();
        };
        float limit = std::min(limitAt(1), limitAt(2));
        for (int i = 2; i < kPoints; ++i) {
            const float d = 10.0f * i - kBehind;
            if (d > 30) break;
            if (std::isinf(limitAt(i))) continue;
            limit =
                std::min(limit, std::sqrt(limitAt(i) * limitAt(i) + 10 * std::max(0.0f, d - 3)));
        }
        const float toEnd = 10.0f * (kPoints - 1) - kBehind;
        limit = std::min(limit, std::sqrt(10 * (toEnd - 1.5f)));
        const float top = std::max(1.0f, w.ctl->maxspeed);
        EXPECT_FLOAT_EQ(ap.targetSpeed(), std::min(top, limit * 3.6f)) << c.what;
    }
}

TEST(AutopilotSpeed, BendLimitsFollowTheCarsGrip) {
    CarWorld w;
    w.rb->constraints = RigidbodyConstraints::FreezeAll;
    // A right angle 12 m ahead of the car, which no car takes at speed.
    const glm::vec3 p = w.pos();
    const std::vector<glm::vec3> line = {p + glm::vec3(0, 0, -4), p + glm::vec3(0, 0, 4),
                                         p + glm::vec3(0, 0, 12), p + glm::vec3(8, 0, 12),
                                         p + glm::vec3(200, 0, 12)};
    Autopilot ap;
    ap.setLine(line);
    const float grip = w.ctl->grip;
    ap.drive(*w.ctl, 1.0f / 60);
    const float usual = ap.targetSpeed();
    ASSERT_LT(usual, w.ctl->maxspeed) << "the bend sets the speed";

    w.ctl->grip = grip / 4;
    ap.drive(*w.ctl, 1.0f / 60);
    EXPECT_LT(ap.targetSpeed(), usual) << "less grip, slower into the bend";
    w.ctl->grip = grip;
    ap.drive(*w.ctl, 1.0f / 60);
    EXPECT_EQ(ap.targetSpeed(), usual) << "the grip back, the speed back";

    // A new line is measured afresh, also for a grip seen before.
    ap.setLine(straightThrough(p, 30, 5));
    ap.drive(*w.ctl, 1.0f / 60);
    EXPECT_GT(ap.targetSpeed(), usual);
}

}  // namespace
}  // namespace sw::test
