// Roads in the physics world: Bullet collides with exactly the triangles drawn, and the car goes
// round a loop on its wheels at speed but never reaches the top entering it too slowly.
#include <gtest/gtest.h>

#include <cmath>

#include "app/autopilot.h"
#include "car_fixture.h"
#include "content/level_loader.h"
#include "content/level_road.h"
#include "content/register.h"
#include "find_under.h"

namespace sw::test {
namespace {
using namespace level;
constexpr float kPi = 3.14159265358979323846f;

const char* kRoadLevel = R"({
  "name": "Road level",
  "materials": [{"name": "road", "color": [0.2, 0.2, 0.2]}],
  "start": {"position": [0, 0.3, 0]},
  "objects": [
    {"name": "Bend", "type": "road", "position": [5, 1, -3], "rotation": [0, 30, 0],
     "material": "road", "kerbs": "both", "rails": "right", "tunnel": 5, "width": 9,
     "points": [{"at": [0, 0, 0]}, {"at": [0, 2, 20], "bank": 25}, {"at": [15, 1, 40], "width": 6},
                {"at": [30, 0, 45], "bank": -10}]},
    {"name": "Pipe", "type": "road", "position": [-40, 0, 0], "pipe": {"radius": 3, "left": 90, "right": 180},
     "points": [{"at": [0, 0, 0]}, {"at": [0, 0, 30]}]}
  ],
  "checkpoints": [{"position": [0, 0.3, 0]}],
  "fails": [{"position": [0, -30, 0], "size": [400, 10, 400]}],
  "finish": {"position": [0, 1.5, 95]},
  "intro": {"cameras": [{"position": [0, 3, -10], "time": 1}, {"position": [5, 3, 0], "time": 1},
                        {"position": [0, 10, 50], "time": 1}]},
  "racingLine": [{"point": [0, 0.6, 0]}, {"point": [0, 0.6, 95]}]
})";

TEST(RoadCollider, BulletCollidesWithExactlyTheTrianglesDrawn) {
    World w;
    registerGameClasses();
    Obj root = buildLevel(*w.engine, *parseLevel(kRoadLevel, "roads.json"), "Roads");
    root->SetActive(true);
    w.frames(1);
    int parts = 0;
    for (const char* name : {"Bend", "Bend_Kerbs", "Bend_Rails", "Bend_Tunnel", "Pipe"}) {
        SCOPED_TRACE(name);
        Obj o = findUnder(root, name);
        ASSERT_TRUE(o);
        const auto* drawn = o->get<MeshRenderer>();
        const auto* collider = o->get<MeshCollider>();
        ASSERT_TRUE(drawn && collider);
        ASSERT_FALSE(drawn->vertices.empty());
        EXPECT_EQ(drawn->vertices, collider->triangles);
        ++parts;
        // A ray at the middle of a drawn triangle, from just off its face, meets that face in
        // the physics world (a kerb's end face, hidden against its rail, meets both at once).
        const glm::mat4 m = o->transform.localToWorld();
        const auto& v = drawn->vertices;
        int checked = 0;
        for (std::size_t i = 0; i < v.size(); i += 3 * 97) {
            glm::vec3 a = m * glm::vec4(v[i], 1), b = m * glm::vec4(v[i + 1], 1),
                      c = m * glm::vec4(v[i + 2], 1);
            glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-4f) continue;
            n = glm::normalize(n);
            glm::vec3 mid = (a + b + c) / 3.0f;
            RaycastHit hit;
            ASSERT_TRUE(physics::raycast(mid + n * 0.05f, -n, 0.1f, hit)) << "triangle " << i / 3;
            EXPECT_LT(glm::length(hit.point - mid), 2e-3f);
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
    EXPECT_EQ(parts, 5);
}

// A loop of radius 14 on the ground, drifting 8 m sideways so that the way out passes beside
// the way in, with straight road before and after.
RoadShape loopRoad() {
    RoadShape s;
    s.step = 0.5f;
    s.points.push_back({{0, 0, -60}, 0, 6});
    s.points.push_back({{0, 0, -20}, 0, 6});
    constexpr int n = 16;
    for (int i = 0; i <= n; ++i) {
        float a = static_cast<float>(i) / n * 2 * kPi;
        // The drift starts and ends square to the way in and out.
        float x = 8 * (a - std::sin(a)) / (2 * kPi);
        s.points.push_back({{x, 14 - 14 * std::cos(a), 14 * std::sin(a)}, 0, 6});
    }
    s.points.push_back({{8, 0, 30}, 0, 6});
    s.points.push_back({{8, 0, 80}, 0, 6});
    return s;
}

struct LoopRun {
    float entryKmh;
    bool over;  // goes over the top and drives out
};

TEST(RoadDriving, TheCarGoesRoundALoopAtItsEntrySpeedAndFallsBackWhenTooSlow) {
    const LoopRun runs[] = {{45, false}, {60, false}, {90, true}, {110, true}};
    for (const LoopRun& r : runs) {
        SCOPED_TRACE(std::to_string(static_cast<int>(r.entryKmh)) + " km/h");
        const RoadShape shape = loopRoad();
        CarWorld w(0, {0, 0.3f, -55}, "gameplay 1", [&shape](CarWorld& cw) {
            GameObject& road = cw.engine->create("Loop");
            road.transform.setPosition({0, 0.02f, 0});
            road.add<MeshCollider>().triangles = sweepRoad(shape).road;
        });
        std::vector<glm::vec3> line;
        std::vector<float> speeds;
        for (const RoadFrame& f : roadFrames(shape)) {
            line.push_back(f.at + f.up * 0.6f);
            speeds.push_back(r.entryKmh);
        }
        Autopilot pilot;
        pilot.setLine(line, speeds);
        w.rb->velocity = {0, 0, r.entryKmh / 3.6f};
        float top = 0;
        bool out = false;
        for (int i = 0; i < 60 * 12 && !out; ++i) {
            pilot.drive(*w.ctl, 1.0f / 60);
            w.frames(1);
            glm::vec3 p = w.pos();
            top = std::max(top, p.y);
            out = p.z > 40 && p.y < 1.5f && std::abs(p.x - 8) < 3;
        }
        if (r.over) {
            EXPECT_GT(top, 24) << "over the top";
            EXPECT_TRUE(out) << "out on the far side, at " << w.pos().x << ", " << w.pos().y
                             << ", " << w.pos().z;
            EXPECT_GT(w.tr().up().y, 0.9f) << "on its wheels";
        } else {
            EXPECT_LT(top, 24) << "never reached the top";
            EXPECT_FALSE(out);
        }
    }
}

}  // namespace
}  // namespace sw::test
