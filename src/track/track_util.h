// Small helpers shared by the track behaviours.
#pragma once

#include <algorithm>

#include "platform/physics.h"

namespace sw::track_detail {

inline bool isPlayer(const Collider& c) { return c.gameObject().compareTag("Player"); }

// One frame of easing towards a goal: the factor k * dt clamped to 0..1, so a long frame
// lands on the goal instead of overshooting it.
inline float ease(float value, float goal, float k, float dt) {
    return value + (goal - value) * std::clamp(k * dt, 0.0f, 1.0f);
}

}  // namespace sw::track_detail
