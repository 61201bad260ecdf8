// The autopilot looks for the car near where it last was on the racing line and stops looking
// once nothing further on can be nearer. Where the line doubles back close beside itself, it
// must still find the nearer stretch.
#include <gtest/gtest.h>

#include <vector>

#include "app/autopilot.h"
#include "physics/car_fixture.h"

namespace sw::test {
namespace {

TEST(AutopilotSearch, FindsTheNearerLegWhereTheLineDoublesBack) {
    // Up along x = 0 (segments 0-2), across (3), and back down along x = 3 (4-7).
    const std::vector<glm::vec3> hairpin = {{0, 0, 0},  {0, 0, 10}, {0, 0, 20},
                                            {0, 0, 30}, {3, 0, 30}, {3, 0, 20},
                                            {3, 0, 10}, {3, 0, 0},  {3, 0, -10}};
    CarWorld w;
    Autopilot ap;
    ap.setLine(hairpin);
    // The car edges across from one leg to the other at z = 15, in steps too small to read as
    // a respawn. From x = 1.6 on it is nearer the way back, four segments on but within the
    // same frame's search.
    struct Step {
        float x;
        int segment;
    };
    const Step steps[] = {{0.5f, 1}, {1.0f, 1}, {1.4f, 1}, {1.6f, 5}, {2.5f, 5}};
    for (const Step& s : steps) {
        w.tr().setPosition({s.x, 0, 15});
        ap.drive(*w.ctl, 1.0f / 60);
        EXPECT_EQ(ap.segment(), s.segment) << "car at x = " << s.x;
    }
    EXPECT_EQ(ap.respawnsSeen(), 0);
}

}  // namespace
}  // namespace sw::test
