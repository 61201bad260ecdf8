#include "platform/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/physics.h"
#include "platform/timeline.h"

namespace sw {

const std::vector<detail::ObjectSlot>* detail::g_currentSlots = nullptr;

namespace {
Engine* g_current = nullptr;

// Generations come from one counter for the whole process, so a handle kept from an engine
// that is gone (a relaunch) never matches an object of the next one at the same index.
std::uint32_t nextGeneration() {
    static std::uint32_t counter = 0;
    if (++counter == 0) counter = 1;  // 0 belongs to the null handle
    return counter;
}
}  // namespace

Engine::Engine() {
    slots_.emplace_back();  // slot 0 stays empty: Obj{0, 0} is the null handle
    slots_[0].generation = 0;
    for (auto* list : behaviourLists()) list->reserve(1024);
    routines_.reserve(256);
    pendingStart_.reserve(256);
    destroyQueue_.reserve(64);
    makeCurrent(this);
}

Engine::~Engine() {
    // Tear down every object as a process exit would, without lifecycle callbacks.
    for (auto& r : routines_)
        if (!r.dead && r.handle) r.handle.destroy();
    routines_.clear();
    // Components reach the engine while they go; an engine made to replace this one (as a
    // relaunch does, before the old one is gone) stays current afterwards.
    Engine* previous = g_current;
    makeCurrent(this);
    for (auto& s : slots_) s.object.reset();
    makeCurrent(previous == this ? nullptr : previous);
}

Engine* Engine::current() { return g_current; }

void Engine::makeCurrent(Engine* e) {
    g_current = e;
    detail::g_currentSlots = e ? &e->slots_ : nullptr;
}

// ---------------------------------------------------------------- objects

GameObject& Engine::create(std::string_view name, Obj parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().generation = nextGeneration();
    }
    Slot& s = slots_[index];
    s.object.reset(new GameObject(*this));
    GameObject& o = *s.object;
    o.id_ = Obj{index, s.generation};
    o.name = std::string(name);
    if (building_) built_.push_back(o.id_);
    if (parent) o.transform.setParent(parent, false);
    return o;
}

GameObject* Engine::get(Obj id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

void Engine::destroy(Obj id) {
    GameObject* o = get(id);
    if (!o || o->destroying_) return;
    markDestroying(*o);
    destroyQueue_.push_back(id);
}

void Engine::markDestroying(GameObject& o) {
    o.destroying_ = true;
    for (Obj c : o.transform.children())
        if (GameObject* k = c.get()) markDestroying(*k);
}

Obj Engine::findWithTag(std::string_view tag) const {
    for (auto& s : slots_)
        if (s.object && !s.object->destroying_ && s.object->activeInHierarchy() &&
            s.object->tag == tag)
            return s.object->id_;
    return {};
}

Obj Engine::findByName(std::string_view name) const {
    for (auto& s : slots_)
        if (s.object && !s.object->destroying_ && s.object->name == name) return s.object->id_;
    return {};
}

Obj Engine::instantiate(Obj original, glm::vec3 position, glm::quat rotation, Obj parent) {
    GameObject* src = get(original);
    if (!src) return {};
    bool wasBuilding = building_;
    std::size_t from = built_.size();
    building_ = true;
    std::vector<std::pair<Obj, Obj>> pairs;  // original -> copy, for remapping references
    struct Copy {
        static Obj run(Engine& e, const GameObject& from, Obj parent,
                       std::vector<std::pair<Obj, Obj>>& pairs) {
            GameObject& o = e.create(from.name, parent);
            pairs.emplace_back(from.id_, o.id_);
            o.tag = from.tag;
            o.traced = from.traced;
            o.activeSelf_ = from.activeSelf_;
            o.transform.localPos_ = from.transform.localPos_;
            o.transform.localRot_ = from.transform.localRot_;
            o.transform.localScale_ = from.transform.localScale_;
            o.transform.touch();
            for (auto& c : from.components())
                if (auto copy = c->clone()) o.attach(std::move(copy));
            for (Obj c : from.transform.children())
                if (GameObject* k = c.get()) run(e, *k, o.id_, pairs);
            return o.id_;
        }
    };
    Obj copy = Copy::run(*this, *src, parent, pairs);
    auto toCopy = [&pairs](Obj o) {
        for (auto& [from, to] : pairs)
            if (from == o) return to;
        return o;
    };
    for (auto& [from, to] : pairs)
        for (auto& c : get(to)->components_) c->remap(toCopy);
    GameObject& root = *get(copy);
    root.name += "(Clone)";
    root.transform.setPosition(position);
    root.transform.setRotation(rotation);
    building_ = wasBuilding;
    if (!building_) wakeBuilt(from);
    return copy;
}

// Brings objects made during a build to life in creation order: hierarchy flags first, then
// awake and enable of every component, as a scene load does.
void Engine::wakeBuilt(std::size_t from) {
    for (std::size_t i = from; i < built_.size(); ++i) {
        GameObject* o = get(built_[i]);
        if (!o) continue;
        GameObject* p = o->transform.parent().get();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
    }
    for (std::size_t i = from; i < built_.size(); ++i) {
        GameObject* o = get(built_[i]);
        if (!o) continue;
        for (std::size_t c = 0; c < o->components_.size(); ++c) noteLive(*o->components_[c]);
    }
    built_.resize(from);
}

void Engine::noteLive(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b && !b->awoken_ && c.object_->activeInHierarchy() && !c.object_->destroying_) {
        b->awoken_ = true;
        b->Awake();
    }
    bool live = c.isLive();
    if (live == c.lastLive_) return;
    c.lastLive_ = live;
    c.onLiveChanged(live);
}

void Engine::behaviourAttached(Behaviour& b) {
    behaviours_.push_back(&b);
    if (b.passes_ & Behaviour::kUpdate) updates_.push_back(&b);
    if (b.passes_ & Behaviour::kFixedUpdate) fixedUpdates_.push_back(&b);
    if (b.passes_ & Behaviour::kLateUpdate) lateUpdates_.push_back(&b);
}

// Out of the lists before it goes; they close the gap at the end of the frame.
void Engine::behaviourRemoved(Behaviour& b) {
    b.removed_ = true;
    for (auto* list : behaviourLists())
        if (auto it = std::find(list->begin(), list->end(), &b); it != list->end()) *it = nullptr;
    behavioursRemoved_ = true;
    // Enabled more than once before its first frame, it is queued more than once.
    std::replace(pendingStart_.begin(), pendingStart_.end(), &b, static_cast<Behaviour*>(nullptr));
}

void Engine::behaviourLiveChanged(Behaviour& b, bool live) {
    if (live) {
        b.OnEnable();
        // One already torn down (a sibling's OnDestroy enabled it again) never starts.
        if (!b.started_ && !b.removed_) pendingStart_.push_back(&b);
    } else {
        b.OnDisable();
        if (!b.object_->activeInHierarchy() || b.object_->destroying_) stopRoutines(b);
    }
}

void Engine::destroyNow(GameObject& o) {
    // Children first, so a parent's OnDestroy still sees a consistent tree above it.
    while (!o.transform.children_.empty()) destroyNow(*o.transform.children_.back().get());
    // By index: an OnDestroy may still add a component to its own object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (c->lastLive_) {
            c->lastLive_ = false;
            c->onLiveChanged(false);
        }
        if (b) {
            if (b->awoken_) b->OnDestroy();
            stopRoutines(*b);
            if (!b->removed_) behaviourRemoved(*b);
        }
        c->onDetach();
    }
    // Its transform leaves the parent's children as it goes.
    Slot& s = slots_[o.id_.index];
    std::uint32_t index = o.id_.index;
    s.generation = nextGeneration();
    s.object.reset();
    freeSlots_.push_back(index);
}

// ---------------------------------------------------------------- frame loop

// By index: a call may add behaviours (at the end, to start next frame). Whom a call wakes or
// stops further on is seen in this pass; one it wakes behind it waits for the next.
template <class F>
void Engine::callEach(const std::vector<Behaviour*>& list, F&& f) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Behaviour* b = list[i]; b && b->lastLive_ && b->started_) f(*b);
}

void Engine::runStarts() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b || b->started_ || !b->lastLive_) continue;
        b->started_ = true;
        b->Start();
    }
    pendingStart_.clear();
}

void Engine::fixedStep() {
    inFixed_ = true;
    callEach(fixedUpdates_, [](Behaviour& b) { b.FixedUpdate(); });
    if (physics_) physics_->step(kFixedStep);
    inFixed_ = false;
}

void Engine::runFrame(double realDt) {
    ++frame_;
    if (realDt < 0) realDt = 0;
    realtime_ += realDt;
    realDelta_ = static_cast<float>(std::min(realDt, static_cast<double>(kMaxDelta)));
    delta_ = realDelta_ * timeScale_;
    scaledTime_ += delta_;
    timeline().setTime(timelineOffset_ + realtime_);

    runStarts();
    fixedAccumulator_ += delta_;
    for (int steps = 0; fixedAccumulator_ + kTimeEpsilon >= kFixedStep; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        fixedAccumulator_ -= kFixedStep;
        fixedStep();
        runStarts();
    }
    callEach(updates_, [](Behaviour& b) { b.Update(); });
    tickRoutines();
    callEach(lateUpdates_, [](Behaviour& b) { b.LateUpdate(); });
    updateAsyncLoads();
    for (std::size_t i = 0; i < pumps_.size(); ++i) pumps_[i]->pump(timelineOffset_ + realtime_);
    endOfFrame();
}

void Engine::endOfFrame() {
    if (!destroyQueue_.empty()) {
        for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
            if (GameObject* o = get(destroyQueue_[i])) destroyNow(*o);
        destroyQueue_.clear();
    }
    if (strayMarks_) {
        // A child moved out from under a destroyed parent survives it; left marked, it could
        // never be found or destroyed again.
        for (auto& s : slots_)
            if (s.object && s.object->destroying_) s.object->destroying_ = false;
        strayMarks_ = false;
    }
    if (!sceneToLoad_.empty()) {
        std::string name = std::move(sceneToLoad_);
        sceneToLoad_.clear();
        switchScene(name);
    }
    if (routinesDirty_) {
        std::erase_if(routines_, [](const RoutineSlot& r) { return r.dead; });
        routinesDirty_ = false;
    }
    if (behavioursRemoved_) {
        for (auto* list : behaviourLists()) std::erase(*list, nullptr);
        behavioursRemoved_ = false;
    }
}

void Engine::setTimeScale(float s) {
    if (!(s >= 0)) s = 0;  // negative or NaN stops time rather than running it backwards
    if (s == timeScale_) return;
    timeScale_ = s;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
    timeline().add("timescale", buf);
}

// ---------------------------------------------------------------- callbacks

namespace {
template <class F>
void sendTo(GameObject& receiver, F&& f) {
    if (!receiver.activeInHierarchy()) return;
    const auto& cs = receiver.components();
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(cs[i].get()); b && b->isLive()) f(*b);
}
}  // namespace

void Engine::sendTriggerEnter(GameObject& r, Collider& other) {
    sendTo(r, [&](Behaviour& b) { b.OnTriggerEnter(other); });
}
void Engine::sendTriggerStay(GameObject& r, Collider& other) {
    sendTo(r, [&](Behaviour& b) { b.OnTriggerStay(other); });
}
void Engine::sendTriggerExit(GameObject& r, Collider& other) {
    sendTo(r, [&](Behaviour& b) { b.OnTriggerExit(other); });
}
void Engine::sendCollisionEnter(GameObject& r, Collider& other) {
    sendTo(r, [&](Behaviour& b) { b.OnCollisionEnter(other); });
}
void Engine::sendApplicationPause(bool paused) {
    callEach(behaviours_, [&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::removePump(FramePump* p) {
    std::erase(pumps_, p);
}

}  // namespace sw
