// The world's records of bodies and colliders: claimed and freed slots, and the Bullet objects
// built, rebuilt and taken down for them.
#include <algorithm>
#include <cmath>

#include "physics/bullet_alloc.h"
#include "physics/world_impl.h"
#include "platform/engine.h"

namespace sw {

namespace {
// Keeps one record per body and collider and builds Bullet's objects from them in two stages.
// Claiming a slot only queues its id; flush later builds the queued bodies, then the queued
// colliders. A solid collider on a body becomes a child of that body's compound shape, while a
// trigger or a static collider gets a collision object of its own. When a body comes or goes, the
// colliders it affects are unbuilt and queued again, so they find their new owner at their next
// build. Ids count from 1, and 0 stands for none.
btVector3 axisFactor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    return {any(c & x) ? 0.0f : 1.0f, any(c & y) ? 0.0f : 1.0f, any(c & z) ? 0.0f : 1.0f};
}
}  // namespace

BulletWorld::Impl::Impl(Engine& e) : engine(&e) {
    world.setGravity(gravity);
    // Bullet then refreshes the bounding boxes of active objects only, so code that moves a
    // sleeping object must call updateSingleAabb for it.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getSolverInfo().m_numIterations = 10;
    adjustMeshEdges();
    // A pickup removed mid-level must not grow these in a steady frame.
    freeColliders.reserve(256);
    freeBodies.reserve(64);
    freeFollows.reserve(256);
    moved.reserve(256);
    leaving.reserve(16);
    for (auto* pairs : {&triggerPairs, &touching, &fresh, &touchNow, &touchAny, &started})
        pairs->reserve(64);
    events.reserve(128);
}

BulletWorld::Impl::~Impl() {
    // Bodies go first: unbuildBody also unbuilds their colliders and queues them again, so the
    // second loop finds those already unbuilt and only clears their slots. Cleared slots keep
    // components that outlive the world from naming a record in it.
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
    // Records sit behind unique_ptr, so references to them survive growth of the vector. The third
    // record pushed makes the size 3 and gets id 3, at index 2. A reused slot keeps its gen.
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
    // Pair keys store gen beside the id, so a key made for the old collider no longer matches once
    // the slot is reused, and deliver drops its event. A wrap to 0 becomes 1.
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
    // Bullet puts a body's origin at its centre of mass. For an unrotated body at (5, 0, 0) with
    // com (0, 1, 0) and scale 2, the origin is (5, 2, 0).
    if (r.com != glm::vec3(0)) p += q * (r.com * r.worldScale);
    return btTransform(toBt(q), toBt(p));
}

void BulletWorld::Impl::flush() {
    if (pendingBodies.empty() && pendingColliders.empty()) return;
    // A level's static meshes are built first, together: their trees and edge angles are most
    // of its load. Held until the colliders below have taken them.
    std::vector<std::shared_ptr<StaticMesh>> meshesBuilt;
    if (!pendingColliders.empty()) prepareMeshes(meshesBuilt);
    // Bodies first, so the colliders below find them.
    for (std::size_t i = 0; i < pendingBodies.size(); ++i) buildBody(pendingBodies[i]);
    pendingBodies.clear();
    // Walked by index: buildCollider may build a body, whose rehomeSubtree pushes onto this same
    // list. An id queued twice does no harm, since the second build finds pending already cleared.
    for (std::size_t i = 0; i < pendingColliders.size(); ++i) buildCollider(pendingColliders[i]);
    pendingColliders.clear();
    // What was just built took its blocks from the pool: the steps after it find it full.
    warmBulletPool();
}

void BulletWorld::Impl::prepareMeshes(std::vector<std::shared_ptr<StaticMesh>>& held) {
    std::vector<StaticMeshes::Request> requests;
    for (std::uint32_t id : pendingColliders) {
        const ColliderRec* r = collider(id);
        const auto* mesh = r && r->pending ? dynamic_cast<const MeshCollider*>(r->c) : nullptr;
        if (!mesh || mesh->triangles.size() < 3) continue;
        // A body that moves by itself collides with the mesh's hull instead.
        const RigidBody* rb = mesh->attachedRigidbody();
        if (rb && !rb->isKinematic && !mesh->isTrigger) continue;
        requests.push_back({&mesh->triangles, mesh->triangles.size(), absScale(mesh->transform())});
    }
    // One mesh is built where it is needed, as at any other time.
    if (requests.size() > 1) meshes.prepare(requests, held);
}

void BulletWorld::Impl::configureBody(BodyRec& r) {
    RigidBody& rb = *r.rb;
    btRigidBody& body = *r.body;
    bool wasInWorld = body.isInWorld();
    // Taken out and added again below, because Bullet applies world gravity and sorts static from
    // moving bodies when a body is added.
    if (wasInWorld) world.removeRigidBody(&body);
    r.mass = rb.mass;
    r.kinematic = rb.isKinematic;
    r.gravity = rb.useGravity;
    r.canSleep = rb.canSleep;
    r.constraints = rb.constraints;
    // Bullet reads mass 0 as immovable, so a dynamic body is held to at least 1e-4.
    float mass = r.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!r.kinematic) {
        if (r.compound->getNumChildShapes() > 0) {
            r.compound->calculateLocalInertia(mass, inertia);
        } else {
            // With no shape yet, the inertia is that of a solid unit cube: mass 12 gives 2 about
            // each axis.
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        }
    }
    body.setMassProps(mass, inertia);
    // Read after setMassProps, which itself sets the static flag for mass 0. Both flags are
    // cleared so that a body switched between kinematic and dynamic keeps no stale one.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_STATIC_OBJECT);
    if (r.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserIndex(kBodyObject | (r.kinematic ? kKinematic : kDynamic));
    if (r.kinematic) {
        if (!r.motion) r.motion = std::make_unique<KinematicPose>();
        r.motion->pose = body.getWorldTransform();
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
        // The threshold is the smallest half extent, at least 0.05. Bounds of 2 by 1 by 4 give
        // 0.5, so swept tests start when a step moves the body further than that, with a sphere of
        // radius 0.4.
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
    // Set after configureBody, which zeroes the velocities of a kinematic body.
    r.body->setLinearVelocity(toBt(rb.velocity));
    r.body->setAngularVelocity(toBt(rb.angularVelocity));
    r.velOut = rb.velocity;
    r.angOut = rb.angularVelocity;
    r.version = rb.transform().version();
    liveBodies.push_back(&r);
    rehomeSubtree(rb.gameObject(), rb, id);
}

// Pulls in colliders that were built before this body was, as static or under another body.
// Pending ones are skipped, since they look up their body when built. Colliders that answer to a
// nested body stay put, because attachedRigidbody then names another one, though the walk still
// goes through their children.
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
    // Moving the lists out first means unbuildCollider no longer finds the id among the children,
    // so it does not rebuild a compound that is about to go, once per child. It also keeps these
    // loops off lists that unbuildCollider edits.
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

// Ends in one of three forms: a child of a body's compound, a trigger object that follows its
// body, or a static object. The owner is looked up afresh at each build, and a body still pending
// is built first. If that body has no built record, the collider is treated as static.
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
    r.scale = absScale(c.transform());
    if (br && !r.trigger) {
        // The id must be in the list before rebuildCompound, which makes the shape of each
        // collider listed there, this one included.
        br->children.push_back(id);
        r.built = true;
        rebuildCompound(*br);
        return;
    }
    glm::vec3 center{0};
    makeShape(r, r.scale, false, center);
    btCollisionShape* use = r.shape.get();
    if (center != glm::vec3(0)) {
        // A collision object has no offset of its own, so a one-child compound carries the centre.
        // The wrapper holds only a plain pointer to the shape, so the record must keep both alive.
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
    }
    follow(r, c.transform());
    r.object->setCollisionFlags(cf | shapeFlags(r));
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

// Does nothing on a collider that is not built, so callers need not check. The object leaves the
// world before it is destroyed, and the compound is rebuilt without this child before its shape is
// freed, as Bullet holds plain pointers to both.
void BulletWorld::Impl::unbuildCollider(ColliderRec& r) {
    if (!r.built) return;
    std::uint32_t id = r.id;
    if (r.object) {
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    unfollow(r);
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

// Makes every child again in list order, so an index in the compound equals the position in
// r.children. colliderOf relies on that to turn a contact's child index into a collider id. Runs
// whenever a solid collider joins or leaves the body.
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
        glm::vec3 center{0};
        makeShape(c, c.scale, !r.kinematic, center);
        glm::vec3 cp;
        glm::quat cq;
        worldPose(t, cp, cq);
        // Child poses are relative to the centre of mass, matching bodyTransform. With an
        // unrotated body at (10, 0, 0), com (0, 1, 0), scale 1 and a child centred at (10, 3, 0),
        // local is (0, 2, 0).
        glm::vec3 local = inv * (cp + cq * center - comWorld);
        glm::quat lr = glm::normalize(inv * cq);
        cs.addChildShape(btTransform(toBt(lr), toBt(local)), c.shape.get());
        c.child = static_cast<int>(i);
        // A body has a single friction and restitution, so the first child decides both; -1 marks
        // that none has been seen.
        if (friction < 0) {
            friction = c.c->friction;
            restitution = c.c->bounciness;
        }
    }
    cs.recalculateLocalAabb();
    if (r.body) {
        r.body->setFriction(friction < 0 ? 0.6f : friction);
        r.body->setRestitution(restitution);
        // Overlapping pairs cache collision algorithms made for the old children, so these are
        // dropped before a step can use them.
        if (r.body->getBroadphaseHandle())
            world.getPairCache()->cleanProxyFromPairs(r.body->getBroadphaseHandle(), &dispatcher);
        // Mass properties and the swept-sphere sizes depend on the shapes, so they are worked out
        // again.
        configureBody(r);
    }
}

}  // namespace sw
