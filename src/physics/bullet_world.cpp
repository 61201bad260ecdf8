// The Bullet world behind the engine's physics face: the shared pose helpers and the calls the
// engine makes. The records of bodies and colliders are in bullet_records.cpp, the step's sync
// in bullet_sync.cpp, the pair filter and ray tests in bullet_filters.cpp.
#include "physics/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "physics/bullet_alloc.h"
#include "physics/world_impl.h"
#include "platform/engine.h"

namespace sw {

// The rotation is normalised here, so callers get a unit quaternion as long as the transform's own
// is not zero.
void worldPose(const Transform& t, glm::vec3& pos, glm::quat& rot) {
    pos = t.position();
    rot = glm::normalize(t.rotation());
}

// Sets the pose only; the broadphase box is left for the caller to update, as placePose does. The
// returned position becomes placedAt, by which pushPose tells a pure turn from a move.
glm::vec3 placeObject(btCollisionObject& o, const Transform& t) {
    glm::vec3 p;
    glm::quat q;
    worldPose(t, p, q);
    o.setWorldTransform(btTransform(toBt(q), toBt(p)));
    return p;
}

glm::vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// The comma expression installs the allocator before Impl is constructed, so what Impl allocates
// through Bullet already goes through it.
BulletWorld::BulletWorld(Engine& engine)
    : impl_((installBulletAllocator(), std::make_unique<Impl>(engine))) {
    engine.setPhysics(this);
    // Colliders and bodies that went live before the world existed.
    engine.forEachObject([this](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (!c->isLive()) continue;
            // A component that already has a backend is skipped, so nothing is registered twice.
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && !rb->slot.backend)
                addBody(*rb);
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->slot.backend)
                addCollider(*col);
        }
    });
}

BulletWorld::~BulletWorld() {
    Engine* e = Engine::current();
    // The engine may be gone already, so the stored pointer is only compared with the current
    // engine, and a backend set since then is left in place.
    if (e && e == impl_->engine && e->physics() == this) e->setPhysics(nullptr);
}

void BulletWorld::step(float dt) {
    Impl& m = *impl_;
    m.preSync(dt);
    // With zero substeps Bullet advances once by exactly dt, with no leftover time to interpolate,
    // so postSync reads the pose at the end of the step.
    m.world.stepSimulation(dt, 0, dt);
    m.postSync();
    m.gatherContacts();
    m.deliver();
}

// The cars' raycast vehicles are part of the world as Bullet models it (a btRaycastVehicle is a
// world action); ours run just before the step instead of inside it, so they count here too.
void BulletWorld::stepBare(float dt) {
    for (auto& r : impl_->bodies)
        if (r->used && r->car) r->car->update(dt);
    impl_->world.stepSimulation(dt, 0, dt);
}

void BulletWorld::addCollider(Collider& c) {
    if (c.slot.backend) return;
    c.slot.backend = this;
    c.slot.id = impl_->newCollider(c);
}

void BulletWorld::removeCollider(Collider& c, bool notify) {
    if (c.slot.backend != this) return;
    Impl& m = *impl_;
    std::uint32_t id = c.slot.id;
    ColliderRec* r = m.collider(id);
    // Clearing the slot first makes a repeated removal return at the backend check. The id and
    // body id are copied because the record is freed before the exits are sent.
    c.slot = {};
    if (!r) return;
    std::uint32_t bodyId = r->body;
    // A collider going with its destroyed object tells only the other side.
    bool toSelf = !c.gameObject().destroying() &&
                  !(c.enabled() && c.gameObject().activeInHierarchy());
    std::vector<PairKey> leaving;
    // The list is borrowed from Impl to reuse its storage. A removal made from a callback then
    // swaps with a different list and cannot disturb this loop.
    leaving.swap(m.leaving);
    leaving.clear();
    // The pairs must be taken while the collider's record still exists.
    m.takePairs(id, leaving);
    m.freeCollider(id);
    if (notify) {
        for (const PairKey& k : leaving) {
            std::uint32_t other = k.a == id ? k.b : k.a;
            std::uint32_t otherGen = k.a == id ? k.gb : k.ga;
            ColliderRec* o = m.collider(other);
            // An earlier callback may have removed the other collider and let its id be reused;
            // the generation tells the two apart.
            if (!o || o->gen != otherGen) continue;
            m.sendSide(Impl::Event::Exit, *o->c, other, otherGen, o->body, c, 0, 0);
            if (!toSelf) continue;
            // Looked up again because the exit just sent may have removed the other collider.
            o = m.collider(other);
            if (!o || o->gen != otherGen) continue;
            m.sendSide(Impl::Event::Exit, c, 0, 0, bodyId, *o->c, other, otherGen);
        }
    }
    leaving.clear();
    m.leaving.swap(leaving);
}

void BulletWorld::refreshCollider(Collider& c) {
    if (c.slot.backend != this) return;
    ColliderRec* r = impl_->collider(c.slot.id);
    // A pending collider is already queued; queuing it again would list it twice.
    if (!r || r->pending) return;
    impl_->unbuildCollider(*r);
    r->pending = true;
    impl_->pendingColliders.push_back(c.slot.id);
}

void BulletWorld::addBody(RigidBody& b) {
    if (b.slot.backend) return;
    b.slot.backend = this;
    b.slot.id = impl_->newBody(b);
}

void BulletWorld::removeBody(RigidBody& b, bool /*notify*/) {
    if (b.slot.backend != this) return;
    Impl& m = *impl_;
    std::uint32_t id = b.slot.id;
    b.slot = {};
    BodyRec* r = m.body(id);
    if (!r) return;
    if (r->pending)
        m.pendingBodies.erase(std::remove(m.pendingBodies.begin(), m.pendingBodies.end(), id),
                              m.pendingBodies.end());
    m.unbuildBody(*r);
    r->pending = false;
    r->used = false;
    r->rb = nullptr;
    // Zero is skipped when the generation wraps: a sum of 0 becomes 1.
    r->gen = r->gen + 1 == 0 ? 1 : r->gen + 1;
    m.freeBodies.push_back(id);
}

void BulletWorld::refreshBody(RigidBody& b) {
    if (b.slot.backend != this) return;
    // Only marks the record; preSync reconfigures the body or rebuilds its compound at the next
    // step.
    if (BodyRec* r = impl_->body(b.slot.id)) r->dirty = true;
}

bool BulletWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                          RaycastHit& hit) {
    Impl& m = *impl_;
    // Builds what is pending, so the ray can hit colliders added since the last step.
    m.flush();
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    SolidRayCallback cb(from, to, nullptr);
    m.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    // The fraction runs along the whole ray: 0.25 with a maxDistance of 40 gives 10. This is a
    // world distance only if direction has unit length.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    std::uint32_t cid = m.colliderOf(cb.m_collisionObject, -1);
    ColliderRec* r = m.collider(cid);
    hit.collider = r ? r->c : nullptr;
    return true;
}

void BulletWorld::setGravity(glm::vec3 g) {
    Impl& m = *impl_;
    m.gravity = toBt(g);
    m.world.setGravity(m.gravity);
    // Bullet's own setGravity skips sleeping bodies, so each live body that uses gravity is given
    // the new value here.
    for (BodyRec* r : m.liveBodies)
        if (!r->kinematic && r->gravity) r->body->setGravity(m.gravity);
}

glm::vec3 BulletWorld::gravity() const { return toGlm(impl_->gravity); }

RaycastCar* BulletWorld::existingCar(RigidBody& b) {
    if (b.slot.backend != this) return nullptr;
    BodyRec* r = impl_->body(b.slot.id);
    return r ? r->car.get() : nullptr;
}

RaycastCar* BulletWorld::car(RigidBody& b, const CarSetup& setup) {
    if (b.slot.backend != this) return nullptr;
    Impl& m = *impl_;
    BodyRec* r = m.body(b.slot.id);
    if (!r) return nullptr;
    // A body added this frame is built now, since the car needs its Bullet body.
    if (r->pending) m.flush();
    if (!r->built) return nullptr;
    if (!r->car) {
        r->car = std::make_unique<RaycastCar>(m.world, *r->body, setup, r->com,
                                              b.transform().lossyScale());
        m.configureBody(*r);  // cars never sleep
    } else {
        // An existing car takes the setup again on each call, so changed tuning reaches it without
        // a new car.
        r->car->configure(setup, r->com, b.transform().lossyScale());
    }
    return r->car.get();
}

BulletWorld::Stats BulletWorld::stats() const {
    Stats s;
    s.bodies = static_cast<int>(impl_->liveBodies.size());
    for (const auto& c : impl_->colliders) {
        // Colliders that belong to a body are left out; these counts cover only those with an
        // object of their own.
        if (c->used && c->built && c->object && !c->body)
            ++(c->trigger ? s.triggers : s.staticColliders);
    }
    s.manifolds = impl_->dispatcher.getNumManifolds();
    s.triggerPairs = static_cast<int>(impl_->triggerPairs.size());
    return s;
}

}  // namespace sw
