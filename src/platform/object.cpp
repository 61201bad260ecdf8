/*
 * Carries changes of the enabled and active flags to the engine, which learns from them which
 * components are live. Outside a build, a change goes straight to Engine::noteLive; during one,
 * setEnabled and attach queue the object's id in built_ and refreshHierarchy only updates flags.
 * Liveness rests on the cached activeInHierarchy_, so a change of activity has to pass through
 * refreshHierarchy to reach the children.
 */
#include "platform/object.h"

#include "platform/engine.h"
#include "platform/timeline.h"

namespace sw {

// When get() yields null this does nothing, and the two queries below answer false.
void Obj::SetActive(bool active) const {
    if (GameObject* o = get()) o->SetActive(active);
}
bool Obj::activeSelf() const {
    GameObject* o = get();
    return o && o->activeSelf();
}
bool Obj::activeInHierarchy() const {
    GameObject* o = get();
    return o && o->activeInHierarchy();
}

Transform& Component::transform() const { return object_->transform; }
Obj Component::obj() const { return object_ ? object_->id() : Obj{}; }

bool Component::isLive() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Not attached yet: the flag is kept, and attach reports the component later.
    if (!object_) return;
    if (!object_->engine_->building_)
        object_->engine_->noteLive(*this);
    else
        object_->engine_->built_.push_back(object_->id_);  // noted when the build wakes
}

void Behaviour::StartCoroutine(Routine routine) {
    Engine::current()->startRoutine(*this, std::move(routine));
}
void Behaviour::StopAllCoroutines() { Engine::current()->stopRoutines(*this); }

void Behaviour::onLiveChanged(bool live) {
    Engine::current()->behaviourLiveChanged(*this, live);
}

// Components go first, while the object is still in its family, as they always have.
GameObject::~GameObject() {
    components_.clear();
    transform.leaveParent();
}

namespace {
std::uint64_t g_serials = 0;
std::uint64_t g_listenersAdded = 0;
}  // namespace

std::uint64_t Component::newestSerial() { return g_serials; }
std::uint64_t GameObject::listenersAdded() { return g_listenersAdded; }

// Owner, serial and list entry are set before onAttach runs, so the hook can already find the
// component through get<T>().
void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->serial_ = ++g_serials;
    components_.push_back(std::move(c));
    raw->onAttach();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        const bool collisions = b->passes_ & Behaviour::kCollisions;
        const bool triggers = b->passes_ & Behaviour::kTriggers;
        // Counts objects that begin to listen, not behaviours: a second collision-only behaviour
        // on the same object adds nothing, and a first one that hears both kinds adds one.
        if ((collisions && !hearsCollisions_) || (triggers && !hearsTriggers_)) ++g_listenersAdded;
        hearsCollisions_ = hearsCollisions_ || collisions;
        hearsTriggers_ = hearsTriggers_ || triggers;
        engine_->behaviourAttached(*b);
    }
    if (!engine_->building_)
        engine_->noteLive(*raw);
    else
        engine_->built_.push_back(id_);  // a builder may add to an object it did not create
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (traced) timeline().add("panel", name + (active ? " shown" : " hidden"));
    GameObject* parent = transform.parent().get();
    // A root has no parent to hold it back, so its own flag decides.
    refreshHierarchy(parent ? parent->activeInHierarchy() : true);
}

void GameObject::refreshHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    // Stored before noteLive runs, so isLive() already gives the new answer inside the callbacks.
    activeInHierarchy_ = now;
    if (!engine_->building_) {
        // Walk by index: callbacks may add components or children.
        for (std::size_t i = 0; i < components_.size(); ++i) engine_->noteLive(*components_[i]);
    }
    if (!changed && !engine_->building_) {
        // Children only change when this object's hierarchy state did.
        return;
    }
    for (std::size_t i = 0; i < transform.children().size(); ++i)
        if (GameObject* c = transform.children()[i].get()) c->refreshHierarchy(now);
}

}  // namespace sw
