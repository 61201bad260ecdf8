#include "platform/scene.h"

#include "platform/engine.h"

namespace sw::scenes {

std::string activeName() { return Engine::current()->activeSceneName(); }
void load(std::string_view name) { Engine::current()->loadScene(name); }
std::shared_ptr<AsyncOperation> loadAsync(std::string_view name) {
    return Engine::current()->loadSceneAsync(name);
}

}  // namespace sw::scenes

namespace sw {

Obj findWithTag(std::string_view tag) { return Engine::current()->findWithTag(tag); }
void Destroy(Obj object) { Engine::current()->destroy(object); }
Obj Instantiate(Obj original, glm::vec3 position, glm::quat rotation) {
    return Engine::current()->instantiate(original, position, rotation);
}

}  // namespace sw
