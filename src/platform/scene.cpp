#include "platform/scene.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/timeline.h"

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
Obj Instantiate(Obj original, glm::vec3 position, glm::quat rotation, Obj parent) {
    return Engine::current()->instantiate(original, position, rotation, parent);
}

// ---------------------------------------------------------------- the engine's side

void Engine::registerScene(std::string name, SceneBuilder builder) {
    for (auto& s : scenes_)
        if (s.first == name) {
            s.second = std::move(builder);
            return;
        }
    scenes_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::hasScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.first == name) return true;
    return false;
}

void Engine::loadScene(std::string_view name) { sceneToLoad_ = std::string(name); }

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    asyncLoads_.push_back({std::string(name), op, realtime_});
    timeline().add("scene", std::string("loading ") + std::string(name));
    return op;
}

void Engine::updateAsyncLoads() {
    if (asyncLoads_.empty()) return;
    PendingLoad& l = asyncLoads_.front();
    double t = asyncLoadSeconds_ > 0 ? (realtime_ - l.startedAt) / asyncLoadSeconds_ : 1.0;
    l.op->progress = static_cast<float>(std::clamp(t, 0.0, 1.0));
    if (l.op->progress >= 1.0f) {
        l.op->isDone = true;
        sceneToLoad_ = l.name;
        asyncLoads_.erase(asyncLoads_.begin());
    }
}

void Engine::loadNow(std::string_view name) { switchScene(std::string(name)); }

void Engine::switchScene(const std::string& name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& s) { return s.first == name; });
    if (it == scenes_.end()) throw std::runtime_error("no scene named \"" + name + "\"");
    // Mark the whole old scene first, so callbacks raised while it is torn down (trigger
    // leaves, OnDestroy) see every part of it as going, not just the parts already gone.
    auto outgoing = [&](const GameObject* o) {
        return o && !o->keepOnLoad_ && !o->transform.parent_.get();
    };
    for (std::size_t i = 1; i < slots_.size(); ++i)
        if (GameObject* o = slots_[i].object.get(); outgoing(o)) markDestroying(*o);
    for (std::size_t i = 1; i < slots_.size(); ++i)
        if (GameObject* o = slots_[i].object.get(); outgoing(o)) destroyNow(*o);
    activeScene_ = name;
    timeline().add("scene", name);
    std::size_t from = built_.size();
    building_ = true;
    try {
        it->second(*this);
    } catch (...) {
        // A builder stopped by bad data: what it made stays asleep, and the engine leaves
        // build mode, or every later object would wait for a wake that never comes.
        building_ = false;
        built_.resize(from);
        throw;
    }
    building_ = false;
    wakeBuilt(from);
}

}  // namespace sw
