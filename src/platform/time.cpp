#include "platform/time.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace sw::gametime {

float deltaTime() { return Engine::current()->deltaTime(); }
float unscaledDeltaTime() { return Engine::current()->unscaledDeltaTime(); }
float fixedDeltaTime() { return Engine::kFixedStep; }
float timeScale() { return Engine::current()->timeScale(); }
void setTimeScale(float scale) { Engine::current()->setTimeScale(scale); }
double realtimeSinceStartup() { return Engine::current()->realtime(); }
double time() { return Engine::current()->scaledTime(); }
std::uint64_t frameCount() { return Engine::current()->frameCount(); }

}  // namespace sw::gametime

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
