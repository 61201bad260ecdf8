#include "physics/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "physics/bullet_alloc.h"
#include "physics/world_impl.h"
#include "platform/engine.h"

namespace sw {

void worldPose(const Transform& t, glm::vec3& pos, glm::quat& rot) {
    pos = t.position();
    rot = glm::normalize(t.rotation());
}

namespace {
// An own-object collider's pose in Bullet: its transform's world pose (the scale is in the
// shape). Returns the world position it was placed at.
glm::vec3 placeObject(btCollisionObject& o, const Transform& t) {
    glm::vec3 p;
    glm::quat q;
    worldPose(t, p, q);
    o.setWorldTransform(btTransform(toBt(q), toBt(p)));
    return p;
}

glm::vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

btVector3 axisFactor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    return {any(c & x) ? 0.0f : 1.0f, any(c & y) ? 0.0f : 1.0f, any(c & z) ? 0.0f : 1.0f};
}
}  // namespace

// ---------------------------------------------------------------- filter and dispatcher

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int fa = a->getUserIndex(), fb = b->getUserIndex();
    constexpr int moving = kDynamic | kKinematic | kAttached;
    bool aBody = fa & moving, bBody = fb & moving;
    if (!aBody && !bBody) return false;
    // The body of a trigger that follows it, or two triggers of one body.
    int bodyA = (fa & kBodyObject) ? a->getUserIndex2() : a->getUserIndex3();
    int bodyB = (fb & kBodyObject) ? b->getUserIndex2() : b->getUserIndex3();
    if (bodyA != 0 && bodyA == bodyB) return false;
    if ((fa | fb) & kTrigger) return true;
    return (fa & kDynamic) || (fb & kDynamic);
}

namespace {
// Slab test of a ray against a box; only rays that start outside count.
bool rayBox(const btVector3& from, const btVector3& to, const btTransform& box,
            const btVector3& half, btScalar& fraction, btVector3& normal) {
    btTransform inv = box.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btScalar enter = 0, exit = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter || axis < 0) {
            if (t0 >= enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (axis < 0 || enter <= 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = box.getBasis() * n;
    return true;
}
}  // namespace

bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip || !o->hasContactResponse()) return false;
    if (skip && (o->getUserIndex() & kAttached) && o->getUserIndex3() == skip->getUserIndex2())
        return false;
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    btTransform at = o->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && !(o->getUserIndex() & kBodyObject)) {
        auto* c = static_cast<const btCompoundShape*>(shape);
        if (c->getNumChildShapes() != 1) return true;
        at = at * c->getChildTransform(0);
        shape = c->getChildShape(0);
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    btScalar f;
    btVector3 n;
    auto& self = const_cast<SolidRayCallback&>(*this);
    if (rayBox(m_rayFromWorld, m_rayToWorld, at,
               static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), f, n) &&
        f < m_closestHitFraction) {
        self.m_closestHitFraction = f;
        self.m_collisionObject = o;
        self.m_hitNormalWorld = n;
        self.m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, f);
    }
    return false;  // answered here
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if ((a->getUserIndex() | b->getUserIndex()) & kTrigger) return true;
    return btCollisionDispatcher::needsCollision(a, b);
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                           const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
    world_.finishTurns(*pairs);
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

// ---------------------------------------------------------------- Impl

BulletWorld::Impl::Impl(Engine& e) : engine(&e) {
    world.setGravity(gravity);
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getSolverInfo().m_numIterations = 10;
    // A pickup removed mid-level must not grow these in a steady frame.
    freeColliders.reserve(256);
    freeBodies.reserve(64);
    leaving.reserve(16);
}

BulletWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->used) {
            if (b->rb) b->rb->slot = {};
            unbuildBody(*b);
        }
    for (auto& c : colliders)
        if (c->used) {
            if (c->c) c->c->slot = {};
            unbuildCollider(*c);
        }
}

namespace {
// A record slot, reused from the free list when one is there; ids count from 1.
template <class Rec>
Rec& claim(std::vector<std::unique_ptr<Rec>>& recs, std::vector<std::uint32_t>& freeIds) {
    std::uint32_t id;
    if (!freeIds.empty()) {
        id = freeIds.back();
        freeIds.pop_back();
    } else {
        recs.push_back(std::make_unique<Rec>());
        id = static_cast<std::uint32_t>(recs.size());
    }
    Rec& r = *recs[id - 1];
    r.id = id;
    r.used = true;
    r.pending = true;
    r.built = false;
    return r;
}
}  // namespace

std::uint32_t BulletWorld::Impl::newCollider(Collider& c) {
    ColliderRec& r = claim(colliders, freeColliders);
    r.c = &c;
    pendingColliders.push_back(r.id);
    return r.id;
}

void BulletWorld::Impl::freeCollider(std::uint32_t id) {
    ColliderRec& r = *colliders[id - 1];
    unbuildCollider(r);
    if (r.pending)
        pendingColliders.erase(std::remove(pendingColliders.begin(), pendingColliders.end(), id),
                               pendingColliders.end());
    r.pending = false;
    r.used = false;
    r.c = nullptr;
    r.gen = r.gen + 1 == 0 ? 1 : r.gen + 1;
    freeColliders.push_back(id);
}

std::uint32_t BulletWorld::Impl::newBody(RigidBody& b) {
    BodyRec& r = claim(bodies, freeBodies);
    r.rb = &b;
    pendingBodies.push_back(r.id);
    return r.id;
}

btTransform BulletWorld::Impl::bodyTransform(const BodyRec& r) const {
    glm::vec3 p;
    glm::quat q;
    worldPose(r.rb->transform(), p, q);
    glm::vec3 com = q * (r.com * r.worldScale);
    return btTransform(toBt(q), toBt(p + com));
}

void BulletWorld::Impl::flush() {
    // Bodies first, so the colliders below find them.
    for (std::size_t i = 0; i < pendingBodies.size(); ++i) buildBody(pendingBodies[i]);
    pendingBodies.clear();
    for (std::size_t i = 0; i < pendingColliders.size(); ++i) buildCollider(pendingColliders[i]);
    pendingColliders.clear();
}

void BulletWorld::Impl::configureBody(BodyRec& r) {
    RigidBody& rb = *r.rb;
    btRigidBody& body = *r.body;
    bool wasInWorld = body.isInWorld();
    if (wasInWorld) world.removeRigidBody(&body);
    r.mass = rb.mass;
    r.kinematic = rb.isKinematic;
    r.gravity = rb.useGravity;
    r.canSleep = rb.canSleep;
    r.constraints = rb.constraints;
    float mass = r.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!r.kinematic) {
        if (r.compound->getNumChildShapes() > 0) {
            r.compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        }
    }
    body.setMassProps(mass, inertia);
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_STATIC_OBJECT);
    if (r.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserIndex(kBodyObject | (r.kinematic ? kKinematic : kDynamic));
    if (r.kinematic) {
        if (!r.motion) r.motion = std::make_unique<btDefaultMotionState>(body.getWorldTransform());
        r.motion->setWorldTransform(body.getWorldTransform());
        body.setMotionState(r.motion.get());
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setMotionState(nullptr);
        body.forceActivationState(r.canSleep && !r.car ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    }
    int bflags = body.getFlags();
    if (r.gravity) bflags &= ~BT_DISABLE_WORLD_GRAVITY;
    else bflags |= BT_DISABLE_WORLD_GRAVITY;
    body.setFlags(bflags);
    body.setLinearFactor(axisFactor(r.constraints, RigidbodyConstraints::FreezePositionX,
                                    RigidbodyConstraints::FreezePositionY,
                                    RigidbodyConstraints::FreezePositionZ));
    body.setAngularFactor(axisFactor(r.constraints, RigidbodyConstraints::FreezeRotationX,
                                     RigidbodyConstraints::FreezeRotationY,
                                     RigidbodyConstraints::FreezeRotationZ));
    body.updateInertiaTensor();
    world.addRigidBody(&body, 1, -1);
    // addRigidBody sets the world's gravity on bodies that take it; the rest fall by none.
    body.setGravity(r.gravity && !r.kinematic ? gravity : btVector3(0, 0, 0));
    if (!r.kinematic) {
        // Fast cars cross thin walls within one step otherwise.
        btVector3 mn, mx;
        r.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        float smallest = std::max(0.05f, std::min({ext.x(), ext.y(), ext.z()}));
        if (r.compound->getNumChildShapes() > 0) {
            body.setCcdMotionThreshold(smallest);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
}

void BulletWorld::Impl::buildBody(std::uint32_t id) {
    BodyRec* rp = body(id);
    if (!rp || !rp->pending) return;
    BodyRec& r = *rp;
    r.pending = false;
    RigidBody& rb = *r.rb;
    r.com = rb.centerOfMass;
    r.worldScale = rb.transform().lossyScale();
    r.scale = glm::abs(r.worldScale);
    r.compound = std::make_unique<btCompoundShape>(true, 4);
    btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, r.compound.get());
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    ci.m_friction = 0.6f;
    r.body = std::make_unique<btRigidBody>(ci);
    r.body->setWorldTransform(bodyTransform(r));
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    r.body->setUserIndex2(static_cast<int>(id));
    r.body->setUserIndex3(0);
    r.built = true;
    configureBody(r);
    r.body->setLinearVelocity(toBt(rb.velocity));
    r.body->setAngularVelocity(toBt(rb.angularVelocity));
    r.velOut = rb.velocity;
    r.angOut = rb.angularVelocity;
    r.version = rb.transform().version();
    liveBodies.push_back(&r);
    rehomeSubtree(rb.gameObject(), rb, id);
}

void BulletWorld::Impl::rehomeSubtree(GameObject& o, RigidBody& rb, std::uint32_t bodyId) {
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->slot.backend == nullptr) continue;
        ColliderRec* r = collider(c->slot.id);
        if (!r || r->pending || r->body == bodyId) continue;
        if (c->attachedRigidbody() != &rb) continue;
        unbuildCollider(*r);
        r->pending = true;
        pendingColliders.push_back(c->slot.id);
    }
    for (Obj k : o.transform.children())
        if (GameObject* g = k.get()) rehomeSubtree(*g, rb, bodyId);
}

void BulletWorld::Impl::unbuildBody(BodyRec& r) {
    if (!r.built) return;
    r.car.reset();
    // Its colliders become static or move to another body at the next flush.
    auto requeue = [&](std::uint32_t cid) {
        if (ColliderRec* c = collider(cid)) {
            unbuildCollider(*c);
            if (!c->pending) {
                c->pending = true;
                pendingColliders.push_back(cid);
            }
        }
    };
    std::vector<std::uint32_t> kids = std::move(r.children);
    std::vector<std::uint32_t> trig = std::move(r.triggers);
    r.children.clear();
    r.triggers.clear();
    for (auto cid : kids) requeue(cid);
    for (auto cid : trig) requeue(cid);
    if (r.body) {
        if (r.body->isInWorld()) world.removeRigidBody(r.body.get());
        r.body.reset();
    }
    r.motion.reset();
    r.compound.reset();
    r.built = false;
    liveBodies.erase(std::remove(liveBodies.begin(), liveBodies.end(), &r), liveBodies.end());
}

void BulletWorld::Impl::buildCollider(std::uint32_t id) {
    ColliderRec* rp = collider(id);
    if (!rp || !rp->pending) return;
    ColliderRec& r = *rp;
    r.pending = false;
    Collider& c = *r.c;
    r.trigger = c.isTrigger;
    RigidBody* rb = c.attachedRigidbody();
    BodyRec* br = nullptr;
    std::uint32_t bodyId = 0;
    if (rb && rb->slot.backend && rb->slot.id) {
        bodyId = rb->slot.id;
        br = body(bodyId);
        if (br && br->pending) buildBody(bodyId);
        if (br && !br->built) br = nullptr;
    }
    r.body = br ? bodyId : 0;
    r.version = c.transform().version();
    r.scale = absScale(c.transform());
    if (br && !r.trigger) {
        br->children.push_back(id);
        r.built = true;
        rebuildCompound(*br);
        return;
    }
    glm::vec3 center{0};
    makeShape(r, r.scale, false, center);
    btCollisionShape* use = r.shape.get();
    if (center != glm::vec3(0)) {
        r.wrapper = std::make_unique<btCompoundShape>(false, 1);
        r.wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(center)),
                                 r.shape.get());
        use = r.wrapper.get();
    }
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(use);
    const glm::vec3 p = placeObject(*r.object, c.transform());
    r.object->setFriction(c.friction);
    r.object->setRestitution(c.bounciness);
    int cf = btCollisionObject::CF_STATIC_OBJECT;
    int uf = 0;
    if (r.trigger) {
        cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        uf |= kTrigger;
    }
    if (br) {
        // A trigger on a body follows it.
        cf = (cf & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        uf |= kAttached;
        br->triggers.push_back(id);
    } else {
        r.staticIndex = static_cast<int>(statics.size());
        statics.push_back({&c.transform(), r.version, &r});
    }
    r.object->setCollisionFlags(cf);
    r.object->setUserIndex(uf);
    r.object->setUserIndex2(static_cast<int>(id));
    r.object->setUserIndex3(static_cast<int>(r.body));
    r.object->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(r.object.get(), 1, -1);
    world.updateSingleAabb(r.object.get());
    r.placedAt = p;
    r.roundBox = r.turnPending = false;
    measureTrigger(r);
    r.built = true;
}

void BulletWorld::Impl::unbuildCollider(ColliderRec& r) {
    if (!r.built) return;
    std::uint32_t id = r.id;
    if (r.object) {
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.staticIndex >= 0) {
        auto i = static_cast<std::size_t>(r.staticIndex);
        statics[i] = statics.back();
        statics[i].rec->staticIndex = r.staticIndex;
        statics.pop_back();
        r.staticIndex = -1;
    }
    if (BodyRec* b = body(r.body)) {
        auto& kids = b->children;
        auto it = std::find(kids.begin(), kids.end(), id);
        if (it != kids.end()) {
            kids.erase(it);
            r.built = false;
            r.child = -1;
            if (b->built) rebuildCompound(*b);
        }
        auto& trig = b->triggers;
        trig.erase(std::remove(trig.begin(), trig.end(), id), trig.end());
    }
    r.wrapper.reset();
    r.shape.reset();
    r.mesh.reset();
    r.body = 0;
    r.child = -1;
    r.built = false;
}

void BulletWorld::Impl::rebuildCompound(BodyRec& r) {
    btCompoundShape& cs = *r.compound;
    while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
    glm::vec3 bp;
    glm::quat bq;
    worldPose(r.rb->transform(), bp, bq);
    glm::vec3 bodyScale = r.rb->transform().lossyScale();
    glm::vec3 comWorld = bp + bq * (r.com * bodyScale);
    glm::quat inv = glm::inverse(bq);
    float friction = -1;
    float restitution = 0;
    for (std::size_t i = 0; i < r.children.size(); ++i) {
        ColliderRec& c = *colliders[r.children[i] - 1];
        Transform& t = c.c->transform();
        c.scale = absScale(t);
        c.version = t.version();
        glm::vec3 center{0};
        makeShape(c, c.scale, !r.kinematic, center);
        glm::vec3 cp;
        glm::quat cq;
        worldPose(t, cp, cq);
        glm::vec3 local = inv * (cp + cq * center - comWorld);
        glm::quat lr = glm::normalize(inv * cq);
        cs.addChildShape(btTransform(toBt(lr), toBt(local)), c.shape.get());
        c.child = static_cast<int>(i);
        if (friction < 0) {
            friction = c.c->friction;
            restitution = c.c->bounciness;
        }
    }
    cs.recalculateLocalAabb();
    if (r.body) {
        r.body->setFriction(friction < 0 ? 0.6f : friction);
        r.body->setRestitution(restitution);
        if (r.body->getBroadphaseHandle())
            world.getPairCache()->cleanProxyFromPairs(r.body->getBroadphaseHandle(), &dispatcher);
        configureBody(r);
    }
}

// ---------------------------------------------------------------- per step sync

void BulletWorld::Impl::preSync(float dt) {
    flush();
    for (std::size_t i = 0; i < liveBodies.size(); ++i) {
        BodyRec& r = *liveBodies[i];
        RigidBody& rb = *r.rb;
        btRigidBody& body = *r.body;
        Transform& t = rb.transform();
        if (r.dirty || rb.mass != r.mass || rb.isKinematic != r.kinematic ||
            rb.useGravity != r.gravity || rb.constraints != r.constraints ||
            rb.canSleep != r.canSleep) {
            bool wasKinematic = r.kinematic;
            r.dirty = false;
            if (rb.centerOfMass != r.com) {
                r.com = rb.centerOfMass;
                rebuildCompound(r);
            } else {
                configureBody(r);
            }
            if (wasKinematic && !r.kinematic) {
                // Released from a script's hold: it starts with what the script gave it.
                body.setLinearVelocity(toBt(rb.velocity));
                body.setAngularVelocity(toBt(rb.angularVelocity));
                r.velOut = rb.velocity;
                r.angOut = rb.angularVelocity;
            }
        } else if (rb.centerOfMass != r.com) {
            r.com = rb.centerOfMass;
            rebuildCompound(r);
        }
        if (t.version() != r.version) {
            r.worldScale = t.lossyScale();
            glm::vec3 s = glm::abs(r.worldScale);
            if (s != r.scale) {
                r.scale = s;
                rebuildCompound(r);
            }
            btTransform bt = bodyTransform(r);
            if (r.kinematic) {
                r.motion->setWorldTransform(bt);
            } else {
                body.setWorldTransform(bt);
                body.setInterpolationWorldTransform(bt);
                body.activate(true);
                world.updateSingleAabb(&body);
                if (r.car) r.car->afterTeleport();
            }
            r.version = t.version();
        }
        if (r.kinematic) continue;
        btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
        bool wake = false;
        if (rb.velocity != r.velOut) {
            v = toBt(rb.velocity);
            wake = true;
        }
        if (rb.angularVelocity != r.angOut) {
            w = toBt(rb.angularVelocity);
            wake = true;
        }
        if (any(r.constraints)) {
            v *= body.getLinearFactor();
            w *= body.getAngularFactor();
        }
        if (rb.pendingForce != glm::vec3(0) || rb.pendingTorque != glm::vec3(0) ||
            rb.pendingImpulse != glm::vec3(0) || rb.pendingAngularImpulse != glm::vec3(0)) {
            body.applyCentralForce(toBt(rb.pendingForce));
            body.applyTorque(toBt(rb.pendingTorque));
            v += toBt(rb.pendingImpulse) * body.getInvMass() * body.getLinearFactor();
            w += body.getInvInertiaTensorWorld() * toBt(rb.pendingAngularImpulse) *
                 body.getAngularFactor();
            rb.pendingForce = rb.pendingTorque = rb.pendingImpulse = rb.pendingAngularImpulse =
                glm::vec3(0);
            wake = true;
        }
        if (body.isActive()) {
            v *= 1.0f / (1.0f + std::max(0.0f, rb.drag) * dt);
            w *= 1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * dt);
        }
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        if (wake) body.activate(true);
        if (r.car) r.car->update(dt);
    }
    // Most statics never move.
    for (StaticPose& s : statics)
        if (s.transform->version() != s.version) {
            s.version = s.transform->version();
            pushPose(*s.rec, *s.transform);
        }
    // Triggers carried by bodies go where their objects are now.
    for (std::size_t i = 0; i < liveBodies.size(); ++i)
        for (std::uint32_t cid : liveBodies[i]->triggers) {
            ColliderRec& r = *colliders[cid - 1];
            const Transform& t = r.c->transform();
            if (t.version() != r.version) {
                r.version = t.version();
                pushPose(r, t);
            }
        }
}

// A collider with an object of its own, moved or rescaled since the last step.
void BulletWorld::Impl::pushPose(ColliderRec& r, const Transform& t) {
    glm::vec3 s = absScale(t);
    if (s != r.scale) {
        reshape(r, s);
    } else if (r.sphereRadius >= 0 && t.position() == r.placedAt) {
        holdTurn(r);
        return;
    }
    placePose(r, t);
}

// Bullet gets the exact pose and the tight box.
void BulletWorld::Impl::placePose(ColliderRec& r, const Transform& t) {
    r.placedAt = placeObject(*r.object, t);
    world.updateSingleAabb(r.object.get());
    r.roundBox = r.turnPending = false;
}

// The radius of a trigger's round box, or -1 for a collider that never gets one.
void BulletWorld::Impl::measureTrigger(ColliderRec& r) {
    r.sphereRadius = -1;
    if (!r.trigger) return;
    btVector3 centre;
    btScalar radius;
    r.object->getCollisionShape()->getBoundingSphere(centre, radius);
    r.sphereRadius = centre.isZero() ? radius : -1;
}

// Spinning pickups turn every step. The cube about a trigger's bounding sphere holds it at any
// turn about its centre, so the broadphase is not re-sorted per turn; and only the narrowphase
// of the trigger's pairs needs the turn, so it waits for one (see finishTurns). A trigger not
// centred on its origin keeps its tight box: it swings as it turns.
void BulletWorld::Impl::holdTurn(ColliderRec& r) {
    r.turnPending = true;
    if (r.roundBox) return;
    r.roundBox = true;
    // Padded as Bullet pads every box, so pairs appear within the contact distance.
    btScalar reach = r.sphereRadius + gContactBreakingThreshold;
    btVector3 half(reach, reach, reach), at = toBt(r.placedAt);
    world.getBroadphase()->setAabb(r.object->getBroadphaseHandle(), at - half, at + half,
                                   &dispatcher);
}

// Run by the dispatcher just before the narrowphase, once the step's pairs are known: no game
// code runs in between, so a held turn is the one preSync saw.
void BulletWorld::Impl::finishTurns(btOverlappingPairCache& pairs) {
    const btBroadphasePairArray& all = pairs.getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
        finishTurn(*all[i].m_pProxy0);
        finishTurn(*all[i].m_pProxy1);
    }
}

void BulletWorld::Impl::finishTurn(const btBroadphaseProxy& proxy) {
    auto* o = static_cast<btCollisionObject*>(proxy.m_clientObject);
    if (!(o->getUserIndex() & kTrigger)) return;
    ColliderRec& r = *colliders[static_cast<std::size_t>(o->getUserIndex2()) - 1];
    if (!r.turnPending) return;
    r.turnPending = false;
    placeObject(*o, r.c->transform());
}

// A rescaled collider with an object of its own gets a new shape at once, keeping its record.
void BulletWorld::Impl::reshape(ColliderRec& r, glm::vec3 scale) {
    r.scale = scale;
    glm::vec3 center{0};
    makeShape(r, scale, false, center);
    if (r.wrapper) {
        r.wrapper->removeChildShapeByIndex(0);
        r.wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(center)),
                                 r.shape.get());
    } else {
        r.object->setCollisionShape(r.shape.get());
    }
    measureTrigger(r);
    world.getPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(), &dispatcher);
}

void BulletWorld::Impl::postSync() {
    for (std::size_t i = 0; i < liveBodies.size(); ++i) {
        BodyRec& r = *liveBodies[i];
        if (r.kinematic || !r.body->isActive()) continue;
        RigidBody& rb = *r.rb;
        Transform& t = rb.transform();
        const btTransform& bt = r.body->getWorldTransform();
        glm::quat q = glm::normalize(toGlm(bt.getRotation()));
        glm::vec3 p = toGlm(bt.getOrigin()) - q * (r.com * r.worldScale);
        t.setPositionAndRotation(p, q);
        r.version = t.version();
        rb.velocity = r.velOut = toGlm(r.body->getLinearVelocity());
        rb.angularVelocity = r.angOut = toGlm(r.body->getAngularVelocity());
    }
}

// ---------------------------------------------------------------- BulletWorld

BulletWorld::BulletWorld(Engine& engine)
    : impl_((installBulletAllocator(), std::make_unique<Impl>(engine))) {
    engine.setPhysics(this);
    // Colliders and bodies that went live before the world existed.
    engine.forEachObject([this](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (!c->isLive()) continue;
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && !rb->slot.backend)
                addBody(*rb);
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->slot.backend)
                addCollider(*col);
        }
    });
}

BulletWorld::~BulletWorld() {
    Engine* e = Engine::current();
    if (e && e == impl_->engine && e->physics() == this) e->setPhysics(nullptr);
}

void BulletWorld::step(float dt) {
    Impl& m = *impl_;
    m.preSync(dt);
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
    c.slot = {};
    if (!r) return;
    std::uint32_t bodyId = r->body;
    // A collider going with its destroyed object tells only the other side.
    bool toSelf = !c.gameObject().destroying() &&
                  !(c.enabled() && c.gameObject().activeInHierarchy());
    std::vector<PairKey> leaving;
    leaving.swap(m.leaving);
    leaving.clear();
    m.takePairs(id, leaving);
    m.freeCollider(id);
    if (notify) {
        for (const PairKey& k : leaving) {
            std::uint32_t other = k.a == id ? k.b : k.a;
            std::uint32_t otherGen = k.a == id ? k.gb : k.ga;
            ColliderRec* o = m.collider(other);
            if (!o || o->gen != otherGen) continue;
            m.sendSide(Impl::Event::Exit, *o->c, other, otherGen, o->body, c, 0, 0);
            if (!toSelf) continue;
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
    r->gen = r->gen + 1 == 0 ? 1 : r->gen + 1;
    m.freeBodies.push_back(id);
}

void BulletWorld::refreshBody(RigidBody& b) {
    if (b.slot.backend != this) return;
    if (BodyRec* r = impl_->body(b.slot.id)) r->dirty = true;
}

bool BulletWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                          RaycastHit& hit) {
    Impl& m = *impl_;
    m.flush();
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    SolidRayCallback cb(from, to, nullptr);
    m.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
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
    if (r->pending) m.flush();
    if (!r->built) return nullptr;
    if (!r->car) {
        r->car = std::make_unique<RaycastCar>(m.world, *r->body, setup, r->com,
                                              b.transform().lossyScale());
        m.configureBody(*r);  // cars never sleep
    } else {
        r->car->configure(setup, r->com, b.transform().lossyScale());
    }
    return r->car.get();
}

BulletWorld::Stats BulletWorld::stats() const {
    Stats s;
    s.bodies = static_cast<int>(impl_->liveBodies.size());
    for (const StaticPose& p : impl_->statics) {
        if (p.rec->trigger) ++s.triggers;
        else ++s.staticColliders;
    }
    s.manifolds = impl_->dispatcher.getNumManifolds();
    s.triggerPairs = static_cast<int>(impl_->triggerPairs.size());
    return s;
}

}  // namespace sw
