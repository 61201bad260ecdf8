// Flip recovery: a car left on its roof or its side, nearly still, would stay there for good
// (nothing on flat road throws it back over). After a while it is set back on its wheels where
// it lies; that spends no life and leaves the last checkpoint alone.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sw::flip {

constexpr float kSeconds = 2.5f;  // upset and still this long before it is set back
constexpr float kUpset = 0.4f;    // the car's up against the world's below this: roof or side
constexpr float kStill = 1.5f;    // m/s, and rad/s of spin: nearly still
constexpr float kLift = 0.8f;     // metres it is lifted, so the wheels come down onto the road

// One physics step of `dt`: counts `seconds` up while the car lies upset and nearly still and
// clears it otherwise; true once it has lain so for kSeconds (and clears it for the next time).
// A car upside down at speed (over the top of a loop) is held by the road, not stuck.
bool watch(float& seconds, glm::vec3 up, glm::vec3 velocity, glm::vec3 spin, float dt);

struct Pose {
    glm::vec3 position{0};
    glm::vec3 euler{0};  // degrees: level, turned to the heading
};
// Where a car lying at `position` turned by `rotation` is set back: a little higher, level,
// facing the way it was heading (the way its roof pointed if it stands on its nose or tail).
Pose upright(glm::vec3 position, glm::quat rotation);

}  // namespace sw::flip
