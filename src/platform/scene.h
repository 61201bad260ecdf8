// Scene loading by name, at once (at the end of the frame) or asynchronously with progress;
// finding, creating and destroying scene objects from behaviours.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace sw {

struct AsyncOperation {
    float progress = 0;  // 0..1
    bool isDone = false;
};

}  // namespace sw

namespace sw::scenes {

std::string activeName();
void load(std::string_view name);
std::shared_ptr<AsyncOperation> loadAsync(std::string_view name);

}  // namespace sw::scenes

namespace sw {

Obj findWithTag(std::string_view tag);  // active objects only
void Destroy(Obj object);               // at the end of the frame, with its children
// A copy of `original` and everything below it, woken as a scene load wakes what it builds;
// with `parent`, the copy is its child, at the given world pose.
Obj Instantiate(Obj original, glm::vec3 position, glm::quat rotation);
Obj Instantiate(Obj original, glm::vec3 position, glm::quat rotation, Obj parent);

}  // namespace sw
