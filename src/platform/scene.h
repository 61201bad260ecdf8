// Scene loading by name, at once (at the end of the frame) or asynchronously with progress.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace sw::scenes {

std::string activeName();
void load(std::string_view name);
std::shared_ptr<AsyncOperation> loadAsync(std::string_view name);

}  // namespace sw::scenes

namespace sw {

// Find, create and destroy scene objects from behaviours.
Obj findWithTag(std::string_view tag);
void Destroy(Obj object);
Obj Instantiate(Obj original, glm::vec3 position, glm::quat rotation);

}  // namespace sw
