// The shipped level files: the index fills every slot, and each course is laid out so that it
// can be played: a checkpoint at the start, a racing line over the road through the finish,
// stars on the line, and fail volumes under every piece of road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/level_loader.h"
#include "content/register.h"
#include "platform/transform.h"

namespace sw::test {
namespace {
using level::Collide;
using level::LevelData;
using level::ObjectDef;

class ShippedLevelsTest : public ::testing::Test {
  protected:
    void SetUp() override { registerGameClasses(); }

    static std::set<std::string> files() {
        const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
        std::set<std::string> all(index.classic.begin(), index.classic.end());
        all.insert(index.challenging.begin(), index.challenging.end());
        return all;
    }
    // Whether the point lies over the object's box, seen from above.
    static bool over(const ObjectDef& s, glm::vec3 p) {
        glm::vec3 local = glm::inverse(quatFromEuler(s.rotation)) * (p - s.position);
        return std::abs(local.x) <= s.size.x / 2 && std::abs(local.z) <= s.size.z / 2;
    }
    // Whether a triangle of a swept road lies under (or just over) the point, seen from above.
    static bool onMesh(const ObjectDef& s, glm::vec3 p) {
        const glm::quat q = quatFromEuler(s.rotation);
        for (std::size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
            glm::vec3 a = s.position + q * s.triangles[i], b = s.position + q * s.triangles[i + 1],
                      c = s.position + q * s.triangles[i + 2];
            float lo = std::min({a.y, b.y, c.y}), hi = std::max({a.y, b.y, c.y});
            if (p.y < lo - 1.0f || p.y > hi + 3.0f) continue;
            // Signed distance from each edge, seen from above; a point within 5 cm of an edge
            // (the seam where one road meets the next) counts as on it.
            auto side = [&](glm::vec3 u, glm::vec3 v) {
                float d = (v.x - u.x) * (p.z - u.z) - (v.z - u.z) * (p.x - u.x);
                float len = glm::length(glm::vec2(v.x - u.x, v.z - u.z));
                return std::abs(d) <= 0.05f * len ? 0.0f : d;
            };
            float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
            bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return true;
        }
        return false;
    }
    // Whether the point lies within `reach` of a swept road's face along the face's normal: up
    // a loop's wall or under its top, where nothing of the road is below the point.
    static bool besideMesh(const ObjectDef& s, glm::vec3 p, float reach) {
        const glm::quat q = quatFromEuler(s.rotation);
        for (std::size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
            glm::vec3 a = s.position + q * s.triangles[i], b = s.position + q * s.triangles[i + 1],
                      c = s.position + q * s.triangles[i + 2];
            glm::vec3 n = glm::cross(b - a, c - a);
            const float area2 = glm::length(n);
            if (area2 < 1e-6f) continue;
            n /= area2;
            const float off = glm::dot(p - a, n);
            if (std::abs(off) > reach) continue;
            const glm::vec3 f = p - off * n;  // the point dropped onto the face's plane
            // Inside every edge (an edge's length times the distance from it), with 5 cm of
            // slack at the seams.
            auto inside = [&](glm::vec3 u, glm::vec3 v) {
                return glm::dot(glm::cross(v - u, f - u), n) >= -0.05f * glm::length(v - u);
            };
            if (inside(a, b) && inside(b, c) && inside(c, a)) return true;
        }
        return false;
    }
    static bool onRoad(const LevelData& l, glm::vec3 p) {
        for (const ObjectDef& s : l.objects) {
            if (s.parent >= 0 || s.collide != Collide::Solid) continue;
            if (s.shape == MeshShape::Mesh ? onMesh(s, p) : over(s, p)) return true;
        }
        for (const ObjectDef& s : l.objects)
            if (s.parent < 0 && s.collide == Collide::Solid && s.shape == MeshShape::Mesh &&
                besideMesh(s, p, 1.5f))
                return true;
        return false;
    }
    static const ObjectDef* withBehaviour(const LevelData& l, const char* cls,
                                          std::size_t nth = 0) {
        for (const ObjectDef& s : l.objects)
            for (const auto& b : s.behaviours)
                if (b.info->name == cls && nth-- == 0) return &s;
        return nullptr;
    }
    // Points every metre along the racing line.
    static std::vector<glm::vec3> samples(const LevelData& l) {
        std::vector<glm::vec3> out;
        for (std::size_t i = 0; i + 1 < l.racingPoints.size(); ++i) {
            glm::vec3 a = l.racingPoints[i], b = l.racingPoints[i + 1];
            int n = std::max(1, static_cast<int>(glm::length(b - a)));
            for (int k = 0; k < n; ++k)
                out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
        }
        out.push_back(l.racingPoints.back());
        return out;
    }
};

TEST_F(ShippedLevelsTest, TheIndexFillsEverySlotWithAReadableLevel) {
    const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
    EXPECT_EQ(index.classic.size(), 15u);
    EXPECT_EQ(index.challenging.size(), 10u);
    for (const std::string& f : files()) EXPECT_NO_THROW(cachedLevel(levelsDir() / f)) << f;
}

TEST_F(ShippedLevelsTest, EachCourseCanBePlayedFromStartToFinish) {
    for (const std::string& f : files()) {
        SCOPED_TRACE(f);
        const LevelData& l = *cachedLevel(levelsDir() / f);

        const ObjectDef* first = withBehaviour(l, "CheckPoint");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->position, l.startPosition) << "no checkpoint at the start";
        EXPECT_EQ(first->rotation, l.startRotation);
        for (std::size_t i = 0; const ObjectDef* cp = withBehaviour(l, "CheckPoint", i); ++i)
            EXPECT_TRUE(onRoad(l, cp->position)) << cp->name << " is off the road";

        std::vector<glm::vec3> line = samples(l);
        EXPECT_LT(glm::length(line.front() - l.startPosition), 1.0f);
        for (glm::vec3 p : line)
            EXPECT_TRUE(onRoad(l, p))
                << "the racing line leaves the road at " << p.x << ", " << p.z;

        const ObjectDef* finish = withBehaviour(l, "CompleteTrigger");
        ASSERT_NE(finish, nullptr);
        bool reached = false;
        for (glm::vec3 p : line) reached = reached || over(*finish, p);
        EXPECT_TRUE(reached) << "the racing line misses the finish";
        EXPECT_TRUE(onRoad(l, finish->position));

        for (std::size_t i = 0; const ObjectDef* star = withBehaviour(l, "StarTrigger", i); ++i) {
            float nearest = 1e9f;
            for (glm::vec3 p : line)
                nearest = std::min(nearest, glm::length(glm::vec2(p.x - star->position.x,
                                                                  p.z - star->position.z)));
            EXPECT_LT(nearest, 1.5f) << star->name << " is off the racing line";
        }
    }
}

// Leaving the road anywhere ends in a fail volume below it.
TEST_F(ShippedLevelsTest, FailVolumesLieUnderEveryPieceOfRoad) {
    for (const std::string& f : files()) {
        SCOPED_TRACE(f);
        const LevelData& l = *cachedLevel(levelsDir() / f);
        for (const ObjectDef& s : l.objects) {
            if (s.parent >= 0 || s.collide != Collide::Solid) continue;
            glm::quat q = quatFromEuler(s.rotation);
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    glm::vec3 corner = s.position + q * glm::vec3(sx * s.size.x, 0, sz * s.size.z);
                    bool caught = false;
                    for (std::size_t i = 0; const ObjectDef* fv = withBehaviour(l, "Level_Fail", i);
                         ++i)
                        caught = caught || (over(*fv, corner) && fv->position.y + fv->size.y / 2 <
                                                                     s.position.y - s.size.y / 2);
                    EXPECT_TRUE(caught) << s.name << " has no fail volume under a corner";
                }
        }
    }
}

TEST(LevelIndexFile, MistakesNameTheSlot) {
    struct Case {
        const char* text;
        const char* error;
    };
    std::string fifteen =
        "[\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\","
        "\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\",\"a.json\"]";
    std::string ten =
        "[\"b.json\",\"b.json\",\"b.json\",\"b.json\",\"b.json\",\"b.json\",\"b.json\","
        "\"b.json\",\"b.json\",\"b.json\"]";
    std::string fourteen = fifteen.substr(0, fifteen.rfind(',')) + "]";
    std::string badSlot = fifteen;
    badSlot.replace(badSlot.find("\"a.json\""), 8, "7");
    const std::pair<std::string, std::string> cases[] = {
        {"{\"classic\": " + fifteen + ", \"challenging\": " + ten + "}", "ok"},
        {"{\"classic\": " + fourteen + ", \"challenging\": " + ten + "}",
         "index.json: classic: expected an array of 15 level files"},
        {"{\"classic\": " + badSlot + ", \"challenging\": " + ten + "}",
         "index.json: classic[0]: expected a file name"},
        {"{\"classic\": " + fifteen + "}", "index.json: challenging: missing"},
        {"{\"classic\": " + fifteen + ", \"challenging\": " + ten + ", \"bonus\": []}",
         "index.json: bonus: unknown key"},
        {"[1, 2",
         "index.json: not valid JSON: parse error at line 1, column 6: syntax error while parsing "
         "array - unexpected end of input; expected ']'"},
    };
    for (auto& [text, error] : cases) {
        std::string got = "ok";
        try {
            parseLevelIndex(text, "index.json");
        } catch (const std::runtime_error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, error) << text;
    }
}

}  // namespace
}  // namespace sw::test
