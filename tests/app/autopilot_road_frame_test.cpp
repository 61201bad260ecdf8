// Where the racing points give the road's up, the autopilot judges bends and aims in the road's
// own plane: on a plane road that is what it did before, whichever way the plane faces, and a
// corkscrew that winds straight on along its road is no bend, however it looks from above.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/autopilot.h"
#include "physics/car_fixture.h"

namespace sw::test {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// The car's steering and target speed for one look at `line` from where it stands.
struct Look {
    float steer = 0, target = 0;
};
Look look(CarWorld& w, const std::vector<glm::vec3>& line, const std::vector<glm::vec3>& ups) {
    Autopilot ap;
    ap.setLine(line, {}, ups);
    ap.drive(*w.ctl, 1.0f / 60);
    return {w.ctl->externalSteer(), ap.targetSpeed()};
}

// A bend of radius 10 starting 1 m ahead, on a road through the car square to the car's up,
// turning to the car's right (side +1) or left (-1).
std::vector<glm::vec3> bendAhead(CarWorld& w, float side) {
    const glm::quat rot = w.tr().rotation();
    const glm::vec3 fwd = rot * glm::vec3(0, 0, 1), right = rot * glm::vec3(1, 0, 0), p = w.pos();
    std::vector<glm::vec3> line;
    for (float s = -9; s <= 1; s += 2) line.push_back(p + fwd * s);
    for (int k = 1; k <= 12; ++k) {
        float a = static_cast<float>(k) / 12 * kPi / 2;
        line.push_back(p + fwd * (1 + 10 * std::sin(a)) + right * (side * 10 * (1 - std::cos(a))));
    }
    return line;
}

TEST(AutopilotRoadFrame, ABendInTheRoadsPlaneIsTakenAsOnFlatGround) {
    CarWorld flatWorld;
    flatWorld.rb->constraints = RigidbodyConstraints::FreezeAll;
    const Look flat = look(flatWorld, bendAhead(flatWorld, 1), {});
    ASSERT_GT(flat.steer, 0.05f) << "turns into the bend";
    ASSERT_LT(flat.target, 0.5f * flatWorld.ctl->maxspeed) << "and slows for it";

    struct Case {
        const char* what;
        glm::vec3 euler;  // the car's pose: its up is the road's
        float side;
    };
    const Case cases[] = {
        {"flat, to the right", {0, 0, 0}, 1},
        {"flat, to the left", {0, 0, 0}, -1},
        {"upside down, to the right", {0, 0, 180}, 1},
        {"on a wall, to the left", {0, 0, 90}, -1},
        {"climbing a wall, to the right", {-90, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        w.rb->constraints = RigidbodyConstraints::FreezeAll;
        w.tr().setPosition({0, 20, 0});
        w.tr().setEulerAngles(c.euler);
        const std::vector<glm::vec3> line = bendAhead(w, c.side);
        const std::vector<glm::vec3> ups(line.size(), w.tr().rotation() * glm::vec3(0, 1, 0));
        const Look through = look(w, line, {});
        const Look carried = look(w, line, ups);
        EXPECT_NEAR(carried.steer, c.side * flat.steer, 0.01f);
        EXPECT_NEAR(carried.target, flat.target, 0.5f);
        // On a plane the aim straight through the air is the same; only the bend's limit,
        // judged from above, is not (on a wall it is no bend from above at all).
        EXPECT_NEAR(through.steer, carried.steer, 0.01f);
    }
}

TEST(AutopilotRoadFrame, ACorkscrewRunningStraightOnItsRoadIsNoBend) {
    // The road winds once round a line 8 m up, slanted 70 degrees off the car's heading, at the
    // slant that makes the way along it straight on the road itself: the car need not turn or
    // slow. Seen from above it is a tight hook, and seen that way the autopilot brakes for it.
    CarWorld w;
    w.rb->constraints = RigidbodyConstraints::FreezeAll;
    const glm::vec3 p = w.pos();
    const float r = 8, psi = 70 * kPi / 180, rise = r / std::tan(psi);
    const glm::vec3 axis{std::sin(psi), 0, std::cos(psi)}, axisRight{std::cos(psi), 0, -std::sin(psi)};
    std::vector<glm::vec3> line, ups;
    for (float s = -20; s < 0; s += 4) {
        line.push_back(p + glm::vec3(0, 0, s));
        ups.push_back({0, 1, 0});
    }
    for (int k = 0; k <= 24; ++k) {
        float th = 2 * kPi * static_cast<float>(k) / 24;
        line.push_back(p + axis * (rise * th) - axisRight * (r * std::sin(th)) +
                       glm::vec3(0, r * (1 - std::cos(th)), 0));
        ups.push_back(axisRight * std::sin(th) + glm::vec3(0, std::cos(th), 0));
    }
    const glm::vec3 out = line.back();
    for (float s = 4; s <= 400; s += 4) {
        line.push_back(out + glm::vec3(0, 0, s));
        ups.push_back(glm::vec3(0));  // ordinary road again
    }
    const float top = w.ctl->maxspeed;
    const Look above = look(w, line, {});
    const Look carried = look(w, line, ups);
    EXPECT_LT(above.target, 0.8f * top) << "from above: a hook to brake for";
    EXPECT_FLOAT_EQ(carried.target, top) << "on the road: straight on at full speed";
    EXPECT_LT(std::abs(carried.steer), 0.02f);
}

}  // namespace
}  // namespace sw::test
