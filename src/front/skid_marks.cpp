#include "front/skid_marks.h"

#include <algorithm>

namespace sw {

namespace {
constexpr float kHalfWidth = 0.13f;
constexpr float kLift = 0.025f;  // above the surface, so the road does not hide the mark
}  // namespace

SkidMarks::SkidMarks(std::size_t segments) : segments_(std::max<std::size_t>(segments, 1)) {}

void SkidMarks::mark(int wheel, glm::vec3 point, glm::vec3 normal, glm::vec3 side, float strength) {
    if (wheel < 0 || wheel >= kWheels) return;
    Trail& t = trails_[static_cast<std::size_t>(wheel)];
    glm::vec3 p = point + normal * kLift;
    glm::vec3 l = p - side * kHalfWidth, r = p + side * kHalfWidth;
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (!t.on) {
        t = {true, p, l, r, strength};
        return;
    }
    if (glm::dot(p - t.point, p - t.point) < kStep * kStep) return;
    // A jump between frames (a respawn) starts a new strip rather than a long streak.
    if (glm::dot(p - t.point, p - t.point) > 9) {
        t = {true, p, l, r, strength};
        return;
    }
    segments_[next_] = {
        t.left,
        l,
        t.right,
        r,
        std::min(t.strength, strength) * 0.5f + std::max(t.strength, strength) * 0.5f,
        0};
    next_ = (next_ + 1) % segments_.size();
    t = {true, p, l, r, strength};
}

void SkidMarks::lift(int wheel) {
    if (wheel >= 0 && wheel < kWheels) trails_[static_cast<std::size_t>(wheel)].on = false;
}

void SkidMarks::step(float dt) {
    for (Segment& s : segments_)
        if (s.age < kFadeSeconds) s.age += dt;
}

void SkidMarks::clear() {
    for (Segment& s : segments_) s.age = kFadeSeconds;
    for (Trail& t : trails_) t.on = false;
}

std::size_t SkidMarks::live() const {
    return static_cast<std::size_t>(std::count_if(
        segments_.begin(), segments_.end(), [](const Segment& s) { return s.age < kFadeSeconds; }));
}

void SkidMarks::emit(EffectMesh& blended) const {
    for (const Segment& s : segments_) {
        if (s.age >= kFadeSeconds) continue;
        // Full for the first half of its time, then gone by the end.
        float fade = std::clamp(2 * (1 - s.age / kFadeSeconds), 0.0f, 1.0f);
        glm::vec4 c(0.05f, 0.05f, 0.05f, 0.6f * s.strength * fade);
        blended.quad({s.a0, c, {}}, {s.b0, c, {}}, {s.b1, c, {}}, {s.a1, c, {}});
    }
}

}  // namespace sw
