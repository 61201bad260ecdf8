#include "content/world_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace sw::world {
namespace {

// Footprints of the models tools/make_scenery.py builds, in kSceneryKinds' order.
constexpr float kRadius[] = {2.9f, 2.0f, 4.2f, 1.5f, 27.0f, 2.7f, 2.4f, 1.9f,
                             30.1f, 3.5f, 12.5f, 1.1f, 0.4f, 2.0f, 3.9f, 7.5f};
static_assert(sizeof kRadius / sizeof kRadius[0] == kSceneryKinds.size());

// A world with every kind at its top density stays drawable.
constexpr std::size_t kMaxProps = 4000;

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
};

std::uint64_t seedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The racing line on the ground plan, with its segments bucketed on a grid so a prop checks
// only the segments near it.
class Plan {
  public:
    explicit Plan(const std::vector<glm::vec3>& points) {
        for (glm::vec3 p : points) pts_.emplace_back(p.x, p.z);
        for (std::size_t i = 0; i + 1 < pts_.size(); ++i) {
            float len = glm::length(pts_[i + 1] - pts_[i]);
            starts_.push_back(length_);
            length_ += len;
            glm::vec2 lo = glm::min(pts_[i], pts_[i + 1]), hi = glm::max(pts_[i], pts_[i + 1]);
            for (int x = cell(lo.x); x <= cell(hi.x); ++x)
                for (int z = cell(lo.y); z <= cell(hi.y); ++z) grid_[key(x, z)].push_back(i);
        }
    }
    float length() const { return length_; }
    // The point `s` metres along the line and the line's direction there.
    void at(float s, glm::vec2& point, glm::vec2& dir) const {
        std::size_t i = static_cast<std::size_t>(
            std::upper_bound(starts_.begin(), starts_.end(), s) - starts_.begin());
        i = i == 0 ? 0 : i - 1;
        glm::vec2 d = pts_[i + 1] - pts_[i];
        float len = glm::length(d);
        dir = len > 1e-4f ? d / len : glm::vec2(0, 1);
        point = pts_[i] + dir * std::clamp(s - starts_[i], 0.0f, len);
    }
    // Whether any part of the line passes within `r` of `p`.
    bool near(glm::vec2 p, float r) const {
        for (int x = cell(p.x - r); x <= cell(p.x + r); ++x)
            for (int z = cell(p.y - r); z <= cell(p.y + r); ++z) {
                auto it = grid_.find(key(x, z));
                if (it == grid_.end()) continue;
                for (std::size_t i : it->second)
                    if (distance(p, pts_[i], pts_[i + 1]) < r) return true;
            }
        return false;
    }

  private:
    static constexpr float kCell = 32;
    static int cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    static std::int64_t key(int x, int z) {
        return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
    }
    static float distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
        glm::vec2 ab = b - a;
        float t = glm::dot(ab, ab) > 0
                      ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f)
                      : 0;
        return glm::length(p - (a + ab * t));
    }
    std::vector<glm::vec2> pts_;
    std::vector<float> starts_;
    float length_ = 0;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid_;
};

}  // namespace

float sceneryRadius(int kind) {
    return kind >= 0 && kind < static_cast<int>(kSceneryKinds.size())
               ? kRadius[static_cast<std::size_t>(kind)]
               : 1.0f;
}

std::vector<SceneryProp> placeScenery(const level::LevelData& level, const WorldDef& w,
                                      float groundY) {
    std::vector<SceneryProp> props;
    if (level.racingPoints.size() < 2) return props;
    Plan plan(level.racingPoints);
    if (plan.length() <= 0) return props;
    Rng rng{seedOf(level.name)};
    for (const Scenery& s : w.scenery) {
        const float count = s.density * plan.length() / 100 * 2;
        const auto n = static_cast<std::size_t>(std::lround(count));
        for (std::size_t i = 0; i < n && props.size() < kMaxProps; ++i) {
            float scale = s.scale * (0.75f + 0.5f * rng.unit());
            float radius = sceneryRadius(s.kind) * scale;
            float clear = kRoadClearance + radius;
            // A few tries where the line bends back on itself; a prop that finds no room is
            // left out.
            for (int attempt = 0; attempt < 4; ++attempt) {
                glm::vec2 point, dir;
                plan.at(rng.unit() * plan.length(), point, dir);
                float side = rng.unit() < 0.5f ? -1.0f : 1.0f;
                // Squaring a uniform draw crowds the props towards the road.
                float u = rng.unit();
                float away = clear + u * u * (kSceneryReach - clear);
                glm::vec2 across(dir.y, -dir.x);
                glm::vec2 p = point + across * (side * away) + dir * ((rng.unit() - 0.5f) * 8);
                float yaw = rng.unit() * 6.2831853f;
                if (plan.near(p, clear)) continue;
                props.push_back({s.kind, glm::vec3(p.x, groundY, p.y), yaw, scale});
                break;
            }
        }
    }
    return props;
}

}  // namespace sw::world
