// Trigger enter / stay / leave and collision starts, from the contact manifolds of the step.
// Bullet keeps pairs whose bounding boxes overlap; only points at distance <= 0 count as inside.
// Only manifolds someone may hear are read: the dispatcher sorts each as Bullet makes it (a
// trigger's, or one whose side hears collisions), and sorts all of them again when an object
// starts to listen. Resting contacts no behaviour hears (crates on the ground) cost nothing.
#include <algorithm>

#include "physics/world_impl.h"

namespace sw {
namespace {
PairKey makeKey(std::uint32_t a, std::uint32_t ga, std::uint32_t b, std::uint32_t gb) {
    if (a > b) {
        std::swap(a, b);
        std::swap(ga, gb);
    }
    return {a, b, ga, gb};
}

void sortUnique(std::vector<PairKey>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

std::uint32_t BulletWorld::Impl::colliderOf(const btCollisionObject* o, int index) const {
    int flags = o->getUserIndex();
    auto id = static_cast<std::uint32_t>(o->getUserIndex2());
    if (!(flags & kBodyObject)) return id;
    if (id == 0 || id > bodies.size()) return 0;
    const BodyRec& b = *bodies[id - 1];
    if (b.children.empty()) return 0;
    if (index >= 0 && static_cast<std::size_t>(index) < b.children.size())
        return b.children[static_cast<std::size_t>(index)];
    return b.children.front();
}

// Collision starts go to the object of the body, or of a static collider (see deliver).
bool BulletWorld::Impl::heard(const btCollisionObject* o) const {
    auto id = static_cast<std::uint32_t>(o->getUserIndex2());
    // A record in use holds a live component, and a component lives on its object.
    const Component* owner = nullptr;
    if (o->getUserIndex() & kBodyObject) {
        if (id == 0 || id > bodies.size() || !bodies[id - 1]->used) return false;
        owner = bodies[id - 1]->rb;
    } else {
        if (id == 0 || id > colliders.size() || !colliders[id - 1]->used) return false;
        const ColliderRec& r = *colliders[id - 1];
        if (r.body && r.body <= bodies.size() && bodies[r.body - 1]->used)
            owner = bodies[r.body - 1]->rb;
        else
            owner = r.c;
    }
    return owner && owner->gameObject().hearsCollisions();
}

bool BulletWorld::Impl::mayHear(const btCollisionObject* a, const btCollisionObject* b) const {
    return ((a->getUserIndex() | b->getUserIndex()) & kTrigger) || heard(a) || heard(b);
}

bool BulletWorld::Impl::hearsTriggers(std::uint32_t id) const {
    if (id == 0 || id > colliders.size() || !colliders[id - 1]->used) return false;
    const ColliderRec& r = *colliders[id - 1];
    if (r.c->gameObject().hearsTriggers()) return true;
    const BodyRec* b = r.body && r.body <= bodies.size() ? bodies[r.body - 1].get() : nullptr;
    return b && b->used && b->rb && b->rb->gameObject().hearsTriggers();
}

btPersistentManifold* Dispatcher::getNewManifold(const btCollisionObject* a,
                                                 const btCollisionObject* b) {
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
    if (world_.mayHear(a, b)) heard_.push_back(m);
    return m;
}

void Dispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (auto it = std::find(heard_.begin(), heard_.end(), manifold); it != heard_.end()) {
        *it = heard_.back();
        heard_.pop_back();
    }
    btCollisionDispatcher::releaseManifold(manifold);
}

void Dispatcher::relearnHeard() {
    heard_.clear();
    for (int i = 0; i < getNumManifolds(); ++i) {
        btPersistentManifold* m = getManifoldByIndexInternal(i);
        if (world_.mayHear(m->getBody0(), m->getBody1())) heard_.push_back(m);
    }
}

void BulletWorld::Impl::gatherContacts() {
    fresh.clear();
    touchNow.clear();
    touchAny.clear();
    // A listener added while its pair touches hears the touch start on the next step.
    if (listenersSeen != GameObject::listenersAdded()) {
        listenersSeen = GameObject::listenersAdded();
        dispatcher.relearnHeard();
    }
    for (btPersistentManifold* m : dispatcher.heardManifolds()) {
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        bool trigger = (a->getUserIndex() | b->getUserIndex()) & kTrigger;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            std::uint32_t ca = colliderOf(a, pt.m_index0), cb = colliderOf(b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            PairKey key = makeKey(ca, colliders[ca - 1]->gen, cb, colliders[cb - 1]->gen);
            bool inside = pt.getDistance() <= 0;
            if (trigger) {
                // A plain volume (no behaviour on either side) is no one's event.
                if (inside && (hearsTriggers(ca) || hearsTriggers(cb))) fresh.push_back(key);
            } else {
                touchAny.push_back(key);
                if (inside) touchNow.push_back(key);
            }
        }
    }
    // Most steps see no pair or one: nothing to sort then.
    if (fresh.size() > 1) sortUnique(fresh);
    if (touchNow.size() > 1) sortUnique(touchNow);
    if (touchAny.size() > 1) sortUnique(touchAny);

    // Trigger events, in pair order: leave for pairs gone, enter then stay for new ones, stay
    // for the rest.
    events.clear();
    std::size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < fresh.size()) {
        if (j == fresh.size() || (i < triggerPairs.size() && triggerPairs[i] < fresh[j])) {
            events.push_back({Event::Exit, triggerPairs[i++]});
        } else if (i == triggerPairs.size() || fresh[j] < triggerPairs[i]) {
            events.push_back({Event::Enter, fresh[j]});
            events.push_back({Event::Stay, fresh[j++]});
        } else {
            events.push_back({Event::Stay, fresh[j++]});
            ++i;
        }
    }
    triggerPairs.swap(fresh);

    // Collision starts: touching at distance <= 0 now and not touching before. A pair stays
    // touching while its manifold keeps any point, so resting contacts do not flicker.
    started.clear();
    if (touchNow.empty() && touching.empty()) return;  // nothing touches, nor did before
    std::set_difference(touchNow.begin(), touchNow.end(), touching.begin(), touching.end(),
                        std::back_inserter(started));
    fresh.clear();
    std::set_intersection(touching.begin(), touching.end(), touchAny.begin(), touchAny.end(),
                          std::back_inserter(fresh));
    touching.clear();
    std::set_union(fresh.begin(), fresh.end(), touchNow.begin(), touchNow.end(),
                   std::back_inserter(touching));
}

void BulletWorld::Impl::deliver() {
    ++deliveryDepth;
    // Callbacks may add or remove colliders: walk by index over a list nothing else touches.
    for (std::size_t i = 0; i < events.size(); ++i) deliverTrigger(events[i].kind, events[i].key);
    for (std::size_t i = 0; i < started.size(); ++i) {
        const PairKey k = started[i];
        ColliderRec* a = collider(k.a);
        ColliderRec* b = collider(k.b);
        if (!a || !b || a->gen != k.ga || b->gen != k.gb) continue;
        // Collisions reach the object of the body (or of a static collider).
        Obj oa = a->body && body(a->body) ? body(a->body)->rb->obj() : a->c->obj();
        Obj ob = b->body && body(b->body) ? body(b->body)->rb->obj() : b->c->obj();
        if (GameObject* g = oa.get(); g && !g->destroying()) engine->sendCollisionEnter(*g, *b->c);
        a = collider(k.a);
        b = collider(k.b);
        if (!a || !b || a->gen != k.ga || b->gen != k.gb) continue;
        if (GameObject* g = ob.get(); g && !g->destroying()) engine->sendCollisionEnter(*g, *a->c);
    }
    --deliveryDepth;
}

void BulletWorld::Impl::deliverTrigger(Event::Kind kind, const PairKey& k) {
    ColliderRec* a = collider(k.a);
    ColliderRec* b = collider(k.b);
    if (!a || !b || a->gen != k.ga || b->gen != k.gb) return;
    sendSide(kind, *a->c, k.a, k.ga, a->body, *b->c, k.b, k.gb);
    a = collider(k.a);
    b = collider(k.b);
    if (!a || !b || a->gen != k.ga || b->gen != k.gb) return;
    sendSide(kind, *b->c, k.b, k.gb, b->body, *a->c, k.a, k.ga);
}

void BulletWorld::Impl::sendSide(Event::Kind kind, Collider& self, std::uint32_t selfId,
                                 std::uint32_t selfGen, std::uint32_t selfBody, Collider& other,
                                 std::uint32_t otherId, std::uint32_t otherGen) {
    Obj receivers[2] = {self.obj(), {}};
    if (BodyRec* br = body(selfBody); br && br->rb && br->rb->obj() != receivers[0])
        receivers[1] = br->rb->obj();
    for (Obj r : receivers) {
        if ((selfId && !alive(selfId, selfGen)) || (otherId && !alive(otherId, otherGen))) return;
        GameObject* g = r.get();
        if (!g || g->destroying()) continue;
        switch (kind) {
            case Event::Enter: engine->sendTriggerEnter(*g, other); break;
            case Event::Stay: engine->sendTriggerStay(*g, other); break;
            case Event::Exit: engine->sendTriggerExit(*g, other); break;
        }
    }
}

void BulletWorld::Impl::takePairs(std::uint32_t id, std::vector<PairKey>& out) {
    auto involves = [id](const PairKey& k) { return k.a == id || k.b == id; };
    for (const PairKey& k : triggerPairs)
        if (involves(k)) out.push_back(k);
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), involves),
                       triggerPairs.end());
    touching.erase(std::remove_if(touching.begin(), touching.end(), involves), touching.end());
}

}  // namespace sw
