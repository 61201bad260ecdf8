/*
 * Spots a car lying stuck and works out the level pose to set it back in; the caller keeps the
 * timer and applies the pose.
 */
#include "play/flip_recovery.h"

#include <cmath>

namespace sw::flip {

bool watch(float& seconds, glm::vec3 up, glm::vec3 velocity, glm::vec3 spin, float dt) {
    const bool upset = up.y < kUpset;
    const bool still = glm::dot(velocity, velocity) < kStill * kStill &&
                       glm::dot(spin, spin) < kStill * kStill;
    if (!upset || !still) {
        seconds = 0;
        return false;
    }
    seconds += dt;
    // The margin absorbs rounding in the summed steps: 125 steps of 0.02 s fire on the 125th.
    if (seconds + 1e-4f < kSeconds) return false;
    seconds = 0;
    return true;
}

Pose upright(glm::vec3 position, glm::quat rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    glm::vec2 heading{forward.x, forward.z};
    if (glm::length(heading) < 0.2f) {
        // On its nose the roof faces the way it was going; on its tail, the way it came.
        const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
        heading = glm::vec2(up.x, up.z) * (forward.y < 0 ? 1.0f : -1.0f);
    }
    // Passing x first makes yaw 0 along +z and 90 degrees along +x.
    float yaw = glm::length(heading) > 1e-4f ? std::atan2(heading.x, heading.y) : 0.0f;
    return {position + glm::vec3(0, kLift, 0), {0, glm::degrees(yaw), 0}};
}

}  // namespace sw::flip
