// Roads swept along their centre line: the surface turns as the control points say (a loop's
// faces the loop's middle, a wall ride's and a corkscrew's roll with the bank), the slices
// follow the points' widths, and a road with a mistake names its path.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <map>

#include "content/level_road.h"
#include "level_fixture.h"

namespace sw::test {
namespace {
using namespace level;
using nlohmann::json;
constexpr float kPi = 3.14159265358979323846f;
// Banks and tolerances are in degrees, while the maths functions take radians: multiply by kDeg to
// get radians (90 * kDeg is pi / 2), divide by it to get degrees.
constexpr float kDeg = kPi / 180;

// The clamp matters for nearly parallel vectors: rounding can push their dot product just past 1,
// where acos gives NaN and the comparison with the tolerance fails. Neither vector may have zero
// length.
float degreesBetween(glm::vec3 a, glm::vec3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) / kDeg;
}

// The slice nearest a place on the centre line.
const RoadFrame& nearest(const std::vector<RoadFrame>& frames, glm::vec3 p) {
    // Needs at least one slice. The result refers into `frames`, so the vector must outlive it; on
    // a tie the earlier slice wins.
    const RoadFrame* best = &frames.front();
    for (const RoadFrame& f : frames)
        if (glm::length(f.at - p) < glm::length(best->at - p)) best = &f;
    return *best;
}

// A loop of radius 10 standing on the ground at z = 20, drifting 3 m to the side over its
// turn so that the way out passes beside the way in.
RoadShape loop() {
    RoadShape s;
    s.step = 0.5f;
    // A point is a place, a bank and a width. Every bank in this shape is 0, so the surface has to
    // turn over from the run of the centre line alone.
    s.points.push_back({{0, 0, 0}, 0, 6});
    for (int i = 0; i <= 16; ++i) {
        // Both ends of the turn are included: i = 0 is at (0, 0, 20), i = 8 at the top (1.5, 20,
        // 20) and i = 16 back on the ground at (3, 0, 20). With the way in and the way out that
        // makes 19 points, numbered 0 to 18.
        float a = static_cast<float>(i) / 16 * 2 * kPi;
        s.points.push_back({{3.0f * static_cast<float>(i) / 16, 10 - 10 * std::cos(a),
                             20 + 10 * std::sin(a)},
                            0, 6});
    }
    s.points.push_back({{3, 0, 40}, 0, 6});
    return s;
}

TEST(RoadSweep, SurfaceNormalsTurnAsTheControlPointsSay) {
    // Expected normal at each control point.
    struct Case {
        const char* what;
        std::function<RoadShape()> shape;
        std::function<glm::vec3(const RoadPoint&, std::size_t)> normal;
        float tolerance;  // degrees
    };
    const Case cases[] = {
        {"a loop's surface faces the loop's middle", loop,
         [](const RoadPoint& p, std::size_t i) {
             // The first and last points lie on the flat runs outside the circle, where the road
             // faces the sky and not the loop's middle.
             if (i == 0 || i == 18) return glm::vec3(0, 1, 0);
             // The middle is taken at the point's own x because the loop drifts sideways. At the
             // top this gives (0, -10, 0), a surface facing straight down.
             return glm::vec3(p.at.x, 10, 20) - p.at;
         },
         5},
        {"a wall ride's surface turns from the sky to the inside of the bend",
         [] {
             // A right-hand bend of radius 20 round (20, 0, 0), banked up to vertical.
             RoadShape s;
             const float banks[] = {0, 30, 60, 90, 90, 90, 60, 30, 0};
             for (int i = 0; i < 9; ++i) {
                 // Half a circle in eight steps: (0, 0, 0), then (20, 0, 20) at i = 4 where the
                 // bank is 90, and (40, 0, 0) at the end.
                 float a = static_cast<float>(i) / 8 * kPi;
                 s.points.push_back({{20 - 20 * std::cos(a), 0, 20 * std::sin(a)}, banks[i], 8});
             }
             return s;
         },
         [](const RoadPoint& p, std::size_t) {
             // Bank tips the normal from the sky towards the bend's centre: 0 gives straight up,
             // 30 gives 0.87 up and 0.5 inwards, 90 gives wholly inwards.
             glm::vec3 in = glm::normalize(glm::vec3(20, 0, 0) - p.at);
             float b = p.bank * kDeg;
             return glm::vec3(0, 1, 0) * std::cos(b) + in * std::sin(b);
         },
         2},
        {"a winding corkscrew's surface faces the line it winds round, and ends level",
         [] {
             // Once round a line 5 m up along z, easing in and out, rolling with the winding.
             RoadShape s;
             s.step = 0.5f;
             s.points.push_back({{0, 0, -20}, 0, 6});
             for (int k = 0; k <= 24; ++k) {
                 float t = static_cast<float>(k) / 24;
                 // The sine term makes the winding speed zero at both ends, so the curve joins the
                 // straight runs smoothly. A quarter of the way along, th is about 33 degrees
                 // instead of 90; halfway it is 180.
                 float th = 2 * kPi * t - std::sin(2 * kPi * t);
                 // The bank equals the winding angle, which keeps the surface turned to the line:
                 // halfway the road is at (0, 10, 30) with bank 180, upside down above it.
                 s.points.push_back({{-5 * std::sin(th), 5 - 5 * std::cos(th), 60 * t}, th / kDeg, 6});
             }
             // Stays at the 360 the winding ended on. A bank of 0 is the same tilt, but as a
             // number it drops by a full turn over the last stretch.
             s.points.push_back({{0, 0, 80}, 360, 6});
             return s;
         },
         [](const RoadPoint& p, std::size_t) {
             glm::vec3 in = glm::vec3(0, 5, p.at.z) - p.at;
             return glm::length(in) > 0.5f ? in : glm::vec3(0, 1, 0);
         },
         10},
        {"a corkscrew's surface rolls once round the way it runs",
         [] {
             RoadShape s;
             // The centre line is straight, so only the bank, from 0 to 360 in steps of 45, can
             // turn the surface.
             for (int i = 0; i <= 8; ++i)
                 s.points.push_back({{0, 0, 10.0f * static_cast<float>(i)}, 45.0f * static_cast<float>(i), 8});
             return s;
         },
         [](const RoadPoint& p, std::size_t) {
             // Positive bank lifts the left (-x) edge: the surface leans to +x.
             float b = p.bank * kDeg;
             return glm::vec3(std::sin(b), std::cos(b), 0);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadShape shape = c.shape();
        std::vector<RoadFrame> frames = roadFrames(shape);
        // `nearest` reads the first slice, so the test must stop here if there are none.
        ASSERT_GT(frames.size(), 2u);
        for (std::size_t i = 0; i < shape.points.size(); ++i) {
            const RoadPoint& p = shape.points[i];
            const RoadFrame& f = nearest(frames, p.at);
            EXPECT_LT(glm::length(f.at - p.at), 1e-3f) << "the centre line passes point " << i;
            // Square to the road: the curve between points need not run as a circle would.
            glm::vec3 want = c.normal(p, i);
            // Takes out the part of the expected normal that lies along the road. The length left
            // over does not matter, since degreesBetween normalizes both vectors.
            want -= f.forward * glm::dot(want, f.forward);
            EXPECT_LT(degreesBetween(f.up, want), c.tolerance) << "at point " << i;
            EXPECT_NEAR(glm::dot(f.up, f.forward), 0, 1e-4f);
            EXPECT_NEAR(glm::dot(f.right, f.forward), 0, 1e-4f);
        }
    }
}

TEST(RoadSweep, SlicesAreNoLongerThanTheStepAndEaseBetweenWidths) {
    RoadShape s;
    s.step = 2;
    // The width grows from 4 to 12 along the straight, then holds at 12 round the bend, where a
    // curve that overshoots its points would break the upper limit.
    s.points = {{{0, 0, 0}, 0, 4}, {{0, 0, 30}, 0, 12}, {{10, 0, 60}, 0, 12}};
    std::vector<RoadFrame> frames = roadFrames(s);
    // The predicted slice count must match the slices really made, exactly.
    ASSERT_EQ(static_cast<int>(frames.size()), roadSlices(s));
    float lastWidth = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_LE(glm::length(frames[i + 1].at - frames[i].at), 2.0f + 1e-3f);
        EXPECT_GE(frames[i].width, lastWidth - 1e-4f) << "widths never dip between points";
        EXPECT_LE(frames[i].width, 12.0f + 1e-4f);
        lastWidth = frames[i].width;
    }
}

TEST(RoadSweep, EveryPartIsAClosedSolid) {
    // Each edge of a closed surface is shared by exactly two triangles, walked in opposite
    // directions: nothing the car could fall through, and every face turned outwards.
    RoadShape s;
    s.points = {{{0, 0, 0}, 0, 8}, {{0, 2, 20}, 20, 8}, {{15, 2, 40}, 0, 8}};
    s.left.kerb = s.right.rail = true;
    s.tunnel = 4;
    RoadShape pipe = s;
    // The side's first value is the pipe angle; the two false values switch off the kerb and rail
    // copied from `s`, as a pipe wall takes no rails.
    pipe.left = {90, false, false};
    pipe.right = {180, false, false};
    pipe.tunnel = 0;
    RoadShape tube = pipe;
    tube.left.pipe = 180;
    for (const RoadShape& shape : {s, pipe, tube}) {
        RoadMesh m = sweepRoad(shape);
        // Each part is checked by itself, so a gap in one cannot be hidden by an edge of another.
        for (const auto* part : {&m.road, &m.kerbs, &m.rails, &m.tunnel}) {
            if (part->empty()) continue;
            ASSERT_EQ(part->size() % 3, 0u);
            std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
            auto key = [](glm::vec3 v) {
                // Rounds to a thousandth, so that a corner worked out separately for two triangles
                // gives the same key despite float error.
                auto r = [](float x) { return std::round(x * 1000) / 1000; };
                return std::array<float, 3>{r(v.x), r(v.y), r(v.z)};
            };
            // Counts directed edges, corner 0 to 1, 1 to 2 and 2 to 0. A neighbour with matching
            // winding adds the same edge the other way round.
            for (std::size_t i = 0; i < part->size(); i += 3)
                for (int e = 0; e < 3; ++e)
                    ++edges[{key((*part)[i + e]), key((*part)[i + (e + 1) % 3])}];
            int open = 0;
            // A missing reverse edge means a hole; a count of 2 means two faces walk the edge the
            // same way, so one is flipped or doubled.
            for (const auto& [edge, n] : edges) {
                auto back = edges.find({edge.second, edge.first});
                if (n != 1 || back == edges.end() || back->second != 1) ++open;
            }
            EXPECT_EQ(open, 0);
        }
    }
}

// One mistake: `edit` spoils a good road in place, and `error` is the whole message expected.
struct BadRoad {
    const char* what;
    std::function<void(json&)> edit;
    const char* error;
};

TEST(RoadSweep, MistakesNameTheirPath) {
    registerLevelClasses();
    auto road = [] {
        return json{{"type", "road"},
                    {"points", {{{"at", {0, 0, 0}}}, {{"at", {0, 0, 20}}, {"bank", 10}}}}};
    };
    const BadRoad cases[] = {
        {"one point",
         [](json& r) { r["points"] = {{{"at", {0, 0, 0}}}}; },
         "t.json: objects[3].points: expected an array of at least two points, found an array"},
        {"a point twice",
         [](json& r) { r["points"][1]["at"] = {0, 0, 0}; },
         "t.json: objects[3].points[1].at: the same place as the point before"},
        {"zero width", [](json& r) { r["points"][1]["width"] = 0; },
         "t.json: objects[3].points[1].width: must be above 0"},
        {"misspelt point key", [](json& r) { r["points"][0]["bnak"] = 3; },
         "t.json: objects[3].points[0].bnak: unknown key"},
        {"a size", [](json& r) { r["size"] = {1, 1, 1}; },
         "t.json: objects[3].size: a road takes its size from its points"},
        {"unknown side", [](json& r) { r["kerbs"] = "middle"; },
         "t.json: objects[3].kerbs: expected \"left\", \"right\", \"both\" or \"none\""},
        {"a rail on a pipe wall",
         [](json& r) {
             r["pipe"] = {{"left", 90}};
             r["rails"] = "both";
         },
         "t.json: objects[3].rails: a pipe wall has no rails"},
        {"a pipe past over the top", [](json& r) { r["pipe"] = {{"right", 200}}; },
         "t.json: objects[3].pipe.right: expected a number from 0 to 180, found 200"},
        {"a tiny step over a long road",
         [](json& r) {
             // 5000 m in steps of 0.2 would need 25000 slices, over the limit of 20000.
             r["step"] = 0.2;
             r["points"][1]["at"] = {0, 0, 5000};
         },
         "t.json: objects[3].points: too long for its step (20000 slices at most)"},
        {"a box with points", [](json& r) { r["type"] = "box"; },
         "t.json: objects[3].points: only a road has points"},
        {"an unknown kerb material", [](json& r) { r["kerbMaterial"] = "chalk"; },
         "t.json: objects[3].kerbMaterial: no material named \"chalk\""},
    };
    for (const BadRoad& c : cases) {
        SCOPED_TRACE(c.what);
        // Level and road are built anew for each case, so no edit carries over into the next.
        json l = baseLevel();
        json r = road();
        c.edit(r);
        // Takes the place of the empty probe object, which is why the expected paths start with
        // objects[3].
        l["objects"][3] = r;
        // The full text is compared. A mistake that gets through shows up as "no error" against
        // the expected message.
        EXPECT_EQ(parseError(l.dump()), c.error);
    }
}

}  // namespace
}  // namespace sw::test
