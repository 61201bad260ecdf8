// Scene objects and their components. An object has a name, a tag, an active flag, a
// transform, children and components; behaviours are components with a lifecycle:
//   awake (created active) -> enable -> start (before the first update) -> fixedUpdate /
//   update / lateUpdate each frame -> disable -> destroy (end of the frame of Destroy).
// Trigger callbacks reach behaviours of active objects only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/transform.h"

namespace sw {

class Collider;
class Engine;

class Component {
public:
    Component() = default;
    Component(const Component& o) : enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Obj obj() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object active in the hierarchy.
    bool isLive() const;

    // A copy for Instantiate; components that templates carry override it. After a whole
    // template is copied, `remap` turns references into the original's objects into the copy's.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    virtual void remap(const std::function<Obj(Obj)>& /*toCopy*/) {}

    // Order of creation across the run: scripts pick the newest live instance of a class.
    std::uint64_t serial() const { return serial_; }
    // The serial of the component created last: unchanged, no component was created since.
    static std::uint64_t newestSerial();

protected:
    friend class GameObject;
    friend class Engine;
    // Called when isLive() flips, and once on attach/detach.
    virtual void onLiveChanged(bool /*live*/) {}
    virtual void onAttach() {}
    virtual void onDetach() {}

private:
    GameObject* object_ = nullptr;
    std::uint64_t serial_ = 0;
    bool enabled_ = true;
    bool lastLive_ = false;
};

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), passes_(o.passes_) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // A frame calls these only on behaviours whose class overrides them (see GameObject::add).
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Timed routines belong to this behaviour: they stop when its object is deactivated or
    // destroyed, or with StopAllCoroutines.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    // The frame passes a class takes part in: the ones it (or a base below Behaviour) overrides.
    // kCollisions marks a class that overrides OnCollisionEnter, kTriggers one that overrides a
    // trigger callback: physics gathers contacts only for objects that hear them.
    enum Pass : std::uint8_t {
        kUpdate = 1,
        kFixedUpdate = 2,
        kLateUpdate = 4,
        kCollisions = 8,
        kTriggers = 16,
    };
    template <class T>
    static constexpr std::uint8_t passesOf() {
        using Hook = void (Behaviour::*)();
        std::uint8_t p = 0;
        if (!std::is_same_v<decltype(&T::Update), Hook>) p |= kUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) p |= kFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), Hook>) p |= kLateUpdate;
        using Contact = void (Behaviour::*)(Collider&);
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), Contact>) p |= kCollisions;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), Contact> ||
            !std::is_same_v<decltype(&T::OnTriggerStay), Contact> ||
            !std::is_same_v<decltype(&T::OnTriggerExit), Contact>)
            p |= kTriggers;
        return p;
    }

protected:
    void onLiveChanged(bool live) override;

private:
    friend class Engine;
    friend class GameObject;
    // Added other than through add<T>() (a clone copies its original's), it is in every pass.
    std::uint8_t passes_ = kUpdate | kFixedUpdate | kLateUpdate | kCollisions | kTriggers;
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;  // torn down: out of the engine's lists, never to start
};

// A component of the same object, found once: components live as long as their object, so the
// pointer stays good for the holder's life. A copy (Instantiate) belongs to another object and
// looks again.
template <class T>
class Sibling {
public:
    Sibling() = default;
    Sibling(const Sibling&) {}
    Sibling& operator=(const Sibling&) {
        p_ = nullptr;
        return *this;
    }
    T* get(const GameObject& o) const;

private:
    mutable T* p_ = nullptr;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag;
    Transform transform{this};
    // Panels and other objects whose visibility the timeline records.
    bool traced = false;

    Obj id() const { return id_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    void dontDestroyOnLoad() { keepOnLoad_ = true; }
    bool keptOnLoad() const { return keepOnLoad_; }
    bool destroying() const { return destroying_; }
    // Whether a behaviour of this object overrides OnCollisionEnter, or a trigger callback
    // (components stay until the object goes, so these never turn false).
    bool hearsCollisions() const { return hearsCollisions_; }
    bool hearsTriggers() const { return hearsTriggers_; }
    // Counts the times an object of any engine started to hear collisions or triggers: while it
    // stays the same, what physics learned about who listens still holds.
    static std::uint64_t listenersAdded();

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        if constexpr (std::is_base_of_v<Behaviour, T>)
            static_cast<Behaviour&>(ref).passes_ = Behaviour::passesOf<T>();
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> ref() const {
        return Ref<T>{id_, get<T>()};
    }
    template <class T>
    T* getInChildren() const;  // this object first, then depth first
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Obj child(int i) const { return transform.child(i); }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(Engine& e) : engine_(&e) {}
    void attach(std::unique_ptr<Component> c);
    void refreshHierarchy(bool parentActive);

    Engine* engine_;
    Obj id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepOnLoad_ = false;
    bool destroying_ = false;
    bool hearsCollisions_ = false;
    bool hearsTriggers_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Sibling<T>::get(const GameObject& o) const {
    if (!p_) p_ = o.get<T>();  // none yet: it may still be added
    return p_;
}

template <class T>
T* GameObject::getInChildren() const {
    if (auto* t = get<T>()) return t;
    for (Obj c : transform.children())
        if (auto* o = c.get())
            if (auto* t = o->getInChildren<T>()) return t;
    return nullptr;
}

}  // namespace sw
