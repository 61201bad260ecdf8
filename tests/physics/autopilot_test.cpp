/*
 * An autopilot drives real car physics along a line of points, and the tests judge the drive by
 * where the car ends up, how high it went and how fast it was. Each frame the autopilot sets the
 * controls first and the world moves afterwards. Most tests share one small course with a curve
 * and a ramp; the off-track test builds its own raised track so that the car can fall. Respawns
 * are made by the tests, and the autopilot must notice them by itself on its next drive call.
 */
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "car_fixture.h"

namespace sw::test {
namespace {

// A small course on open ground: a straight, a right-hand curve, a straight with a ramp, and a
// finish straight. Target speeds slow the car for the ramp.
struct Course {
    // Both lists run in step: speeds[i] belongs to points[i].
    std::vector<glm::vec3> points;
    std::vector<float> speeds;
    // Needs at least one point.
    glm::vec3 end() const { return points.back(); }
};

Course smallCourse() {
    Course c;
    for (float z = 0; z <= 60; z += 10) c.points.push_back({0, 0, z});
    const float r = 30;
    // The arc turns about (30, 60) in steps of 10 degrees, from (0, 60) to (30, 90). It starts at
    // 1 because the straight has already added the point at 0 degrees.
    for (int i = 1; i <= 9; ++i) {
        float a = static_cast<float>(i) / 9.0f * 3.14159265f / 2;
        c.points.push_back({r - r * std::cos(a), 0, 60 + r * std::sin(a)});
    }
    // Heading +x now, along z = 90: the ramp runs from x = 60 to 70.
    for (float x = 40; x <= 160; x += 10) c.points.push_back({x, 0, 90});
    // Points without a target keep 0. Only x = 50, 60 and 70 on the last straight get 60, so
    // slowing can begin 10 m before the ramp.
    c.speeds.assign(c.points.size(), 0.0f);
    for (std::size_t i = 0; i < c.points.size(); ++i)
        if (c.points[i].z == 90 && c.points[i].x >= 50 && c.points[i].x <= 70) c.speeds[i] = 60;
    return c;
}

void addRamp(CarWorld& w) {
    GameObject& ramp = w.ramp("ramp", {60, 0, 90}, 8, 10, 1.5f);
    ramp.transform.setEulerAngles({0, 90, 0});  // rising along +x
}

// One 60 Hz frame: the autopilot sets the pedals and the steering, then the world moves.
void frame(CarWorld& w, Autopilot& ap) {
    ap.drive(*w.ctl, 1.0f / 60);
    w.frames(1);
}

// Car `car` at the start of the small course, its autopilot on the course's line.
struct SmallCourseRun {
    explicit SmallCourseRun(int car) : w(car, {0, 0, 0}, "gameplay 1", addRamp) {
        ap.setLine(c.points, c.speeds);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(w, ap);
    }

    // The tests unpack a run with auto& [c, w, ap], which binds by position, so these three
    // members must keep this order.
    Course c = smallCourse();
    CarWorld w;
    Autopilot ap;
};

struct Drive {
    bool finished = false;
    float endDistance = 1e9f;
    // The extremes start the wrong way round so that the first frame replaces both.
    float lowest = 1e9f;
    float highest = -1e9f;
    double seconds = 0;
};

// The limit is in simulated seconds: 60 allows 3600 frames. The loop ends sooner if the autopilot
// finishes.
Drive driveCourse(CarWorld& w, Autopilot& ap, double limit) {
    Drive d;
    for (int i = 0; i < static_cast<int>(limit * 60) && !ap.finished(); ++i) {
        frame(w, ap);
        d.lowest = std::min(d.lowest, w.pos().y);
        d.highest = std::max(d.highest, w.pos().y);
        d.seconds = i / 60.0;
    }
    d.finished = ap.finished();
    return d;
}

// The parameter is a car's index in testCars(); the range below runs it for 0 to 6.
class AutopilotEveryCar : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotEveryCar, DrivesTheSmallCourseFromStartToEnd) {
    SmallCourseRun run(GetParam());
    auto& [c, w, ap] = run;
    Drive d = driveCourse(w, ap, 60);
    EXPECT_TRUE(d.finished) << testCars()[GetParam()].name << " after " << d.seconds << " s";
    EXPECT_LT(glm::length(w.pos() - c.end()), 4.0f);
    EXPECT_GT(d.lowest, -0.3f) << "never left the ground plane";
    EXPECT_GT(d.highest, 1.0f) << "went over the ramp";
    // An up.y above 0.95 means the car leans less than about 18 degrees.
    EXPECT_GT(w.tr().up().y, 0.95f);
    EXPECT_LT(w.ctl->speed, 5);
}

INSTANTIATE_TEST_SUITE_P(Cars, AutopilotEveryCar, ::testing::Range(0, 7));

// The car is put back to z = 20 after passing the curve's start at point 6, so the autopilot has
// to drop its progress and follow the line from further back.
TEST(Autopilot, PicksTheLineUpAgainAfterARespawn) {
    SmallCourseRun run(3);
    auto& [c, w, ap] = run;
    run.frames(60 * 6);
    ASSERT_GT(ap.segment(), 6) << "past the curve's start";
    w.respawn({0, 0, 20}, {0, 0, 0});
    Drive d = driveCourse(w, ap, 60);
    EXPECT_EQ(ap.respawnsSeen(), 1);
    EXPECT_TRUE(d.finished);
    EXPECT_LT(glm::length(w.pos() - c.end()), 4.0f);
}

TEST(Autopilot, SlowsForTargetSpeedsAndSharpTurns) {
    SmallCourseRun run(6);
    auto& [c, w, ap] = run;
    // Both peaks start at 0, so the lower bounds below also prove that the car went through each
    // window.
    float onRamp = 0, inCurve = 0;
    for (int i = 0; i < 60 * 40 && !ap.finished(); ++i) {
        frame(w, ap);
        glm::vec3 p = w.pos();
        if (p.x > 58 && p.x < 62 && std::abs(p.z - 90) < 4) onRamp = std::max(onRamp, w.ctl->speed);
        if (p.z > 70 && p.z < 85 && p.x < 25) inCurve = std::max(inCurve, w.ctl->speed);
    }
    EXPECT_GT(onRamp, 30);
    EXPECT_LT(onRamp, 70);
    EXPECT_GT(inCurve, 20);
    EXPECT_LT(inCurve, 100);
}

TEST(Autopilot, OfftrackHeadsOffTheSideAgainAfterEveryRespawn) {
    // A raised 8 m wide track with nothing around it.
    Engine* e = nullptr;
    CarWorld w(1, {0, 0, 0}, "gameplay 1", [&e](CarWorld& cw) {
        e = cw.engine.get();
        // Without the ground there is nothing beside the track to land on. The track is 8 m wide,
        // so its edges are at x = -4 and 4.
        cw.engine->findByName("ground")->SetActive(false);
        cw.box("track", {0, -0.5f, 100}, {8, 1, 220});
    });
    Autopilot ap;
    std::vector<glm::vec3> line;
    for (float z = 0; z <= 200; z += 10) line.push_back({0, 0, z});
    ap.setLine(line);
    ap.setMode(Autopilot::Mode::Offtrack);
    // The respawns move up the track, to z = 0, 20 and 40, and the car must still leave by the
    // side before z = 80.
    for (int fall = 0; fall < 3; ++fall) {
        bool fell = false;
        for (int i = 0; i < 60 * 6 && !fell; ++i) {
            frame(w, ap);
            fell = w.pos().y < -3;
            EXPECT_FLOAT_EQ(w.ctl->throttleInput, 1);
        }
        ASSERT_TRUE(fell) << "fall " << fall;
        EXPECT_LT(w.pos().z, 80) << "left by the side, not the far end";
        w.respawn({0, 0, 20.0f * static_cast<float>(fall)}, {0, 0, 0});
        w.frames(1);
    }
    // A respawn is noticed only inside drive. The next fall's first frame picks up the first two,
    // and the last one needs this extra call.
    ap.drive(*w.ctl, 1.0f / 60);
    EXPECT_EQ(ap.respawnsSeen(), 3);
}

// Two separate worlds must agree exactly after 720 frames, with no tolerance, so nothing in the
// drive may depend on time or state outside the run.
TEST(Autopilot, SameCourseSameDrive) {
    auto run = [] {
        SmallCourseRun r(2);
        r.frames(60 * 12);
        return r.w.pos();
    };
    glm::vec3 a = run(), b = run();
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace sw::test
