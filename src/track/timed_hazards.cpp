/*
 * Moves props on a repeating clock. FixedUpdate adds the physics step to the elapsed time,
 * HazardCycle::at turns that into a travel value from 0 to 1, and pose() maps it to a position or
 * rotation. Each pose is worked out from the rest pose or the stored path, not from the previous
 * step, so errors in placement do not pile up.
 */
#include "track/timed_hazards.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace sw {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Slow away from an end and slow into the next, like a pendulum.
float easeInOut(float x) { return 0.5f - 0.5f * std::cos(kPi * std::clamp(x, 0.0f, 1.0f)); }

glm::quat turn(glm::vec3 axis, float degrees) {
    const float len = glm::length(axis);
    // Negated so that a NaN length also ends here instead of reaching the division.
    if (!(len > 1e-6f)) return {1, 0, 0, 0};  // no axis: no turn
    return glm::angleAxis(degrees * kPi / 180.0f, axis / len);
}
}  // namespace

float HazardCycle::at(double t) const {
    if (!(period > 0)) return 0;
    const float rest0 = std::max(0.0f, pauseStart);
    const float rest1 = std::max(0.0f, pauseEnd);
    // Period 4 with rests of 6 and 2 leaves moving at 0 and squeeze at 0.5, so the rests last 3
    // and 1 s.
    const float moving = std::max(0.0f, period - rest0 - rest1);
    // Rests longer than the period share it in their own proportion.
    const float squeeze = moving > 0 ? 1.0f : period / std::max(rest0 + rest1, 1e-6f);
    const float out = moving * std::clamp(outShare, 0.0f, 1.0f);
    const float back = moving - out;
    const double start = static_cast<double>(std::clamp(phase, 0.0f, 1.0f)) * period;
    // The remainder is taken in double, so a long run loses no precision before narrowing to
    // float.
    const float u = static_cast<float>(std::fmod(start + std::max(0.0, t), double{period}));

    float edge = rest0 * squeeze;
    if (u < edge) return 0;
    // When out is 0 this test cannot pass, so the division is never by zero.
    if (u < edge + out) return easeInOut((u - edge) / out);
    edge += out;
    if (u < edge + rest1 * squeeze) return 1;
    edge += rest1 * squeeze;
    return back > 0 ? 1.0f - easeInOut((u - edge) / back) : 0.0f;
}

void TimedHazard::Start() {
    homePos_ = transform().localPosition();
    homeRot_ = transform().localRotation();
    pose(travel());
}

void TimedHazard::FixedUpdate() {
    elapsed_ += gametime::fixedDeltaTime();
    pose(travel());
}

template <class C>
void TimedHazard::describeCycle(Describe<C>& d) {
    // The casts turn base-class member pointers into pointers to members of C, the type being
    // described.
    d.field("period", static_cast<float C::*>(&TimedHazard::period))
        .bounds(0, 1000000)
        .field("pauseStart", static_cast<float C::*>(&TimedHazard::pauseStart))
        .bounds(0, 1000000)
        .field("pauseEnd", static_cast<float C::*>(&TimedHazard::pauseEnd))
        .bounds(0, 1000000)
        .field("phase", static_cast<float C::*>(&TimedHazard::phase))
        .bounds(0, 1)
        .field("outShare", static_cast<float C::*>(&TimedHazard::outShare))
        .bounds(0, 1);
}

// The path is read once, in world space, so points may be empties anywhere in the level.
void PathMover::Start() {
    path_.clear();
    reach_.clear();
    path_.push_back(transform().position());
    for (Obj p : points)
        if (GameObject* o = p.get()) path_.push_back(o->transform.position());
    if (path_.size() == 1) path_.push_back(path_[0] + offset);
    reach_.push_back(0);
    for (std::size_t i = 1; i < path_.size(); ++i)
        reach_.push_back(reach_.back() + glm::length(path_[i] - path_[i - 1]));
    // Comes last because the base Start calls pose(), which needs path_ and reach_ filled.
    TimedHazard::Start();
}

// At an even speed along the path, whatever the spacing of its points.
void PathMover::pose(float s) {
    if (path_.size() < 2) return;
    const float goal = s * reach_.back();
    // Finds the segment holding goal: with reach_ 0, 4, 10 and s = 0.5, goal is 5, so i is 2 and f
    // is 1/6.
    std::size_t i = 1;
    while (i + 1 < path_.size() && reach_[i] < goal) ++i;
    const float span = reach_[i] - reach_[i - 1];
    const float f = span > 0 ? (goal - reach_[i - 1]) / span : 1.0f;
    transform().setPosition(path_[i - 1] + (path_[i] - path_[i - 1]) * std::clamp(f, 0.0f, 1.0f));
}

void PathMover::describe(Describe<PathMover>& d) {
    describeCycle(d);
    d.field("points", &PathMover::points).field("offset", &PathMover::offset);
}

void CycleGate::pose(float s) { transform().setLocalPosition(homePosition() + openOffset * s); }

void CycleGate::describe(Describe<CycleGate>& d) {
    describeCycle(d);
    d.field("openOffset", &CycleGate::openOffset);
}

void SwingArm::pose(float s) {
    // The turn is multiplied on the right, so axis is read in the piece's rest frame.
    transform().setLocalRotation(homeRotation() * turn(axis, fromAngle + (toAngle - fromAngle) * s));
}

void SwingArm::describe(Describe<SwingArm>& d) {
    describeCycle(d);
    d.field("axis", &SwingArm::axis)
        .field("fromAngle", &SwingArm::fromAngle)
        .field("toAngle", &SwingArm::toAngle);
}

void Piston::pose(float s) {
    transform().setLocalPosition(homePosition() + homeRotation() * (stroke * s));
}

void Piston::describe(Describe<Piston>& d) {
    describeCycle(d);
    d.field("stroke", &Piston::stroke);
}

void TiltPlatform::pose(float s) {
    // With the default angles, s = 0.5 gives 0 degrees, the placed rotation.
    transform().setLocalRotation(homeRotation() *
                                 turn(axis, fromAngle + (toAngle - fromAngle) * s));
}

void TiltPlatform::describe(Describe<TiltPlatform>& d) {
    describeCycle(d);
    d.field("axis", &TiltPlatform::axis)
        .field("fromAngle", &TiltPlatform::fromAngle)
        .field("toAngle", &TiltPlatform::toAngle);
}

}  // namespace sw
