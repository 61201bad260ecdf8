// Each physics step's sync: the engine's changes pushed into Bullet before it steps, and the
// bodies' poses and velocities read back after.
#include <algorithm>
#include <cmath>

#include "physics/world_impl.h"
#include "platform/engine.h"

namespace sw {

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
                r.motion->pose = bt;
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
        const bool newVelocity = rb.velocity != r.velOut;
        const bool newSpin = rb.angularVelocity != r.angOut;
        RigidBody::Pushes push;
        const bool pushed = rb.takePushes(push);
        // A resting body the game left alone keeps what Bullet holds (cars never rest).
        if (!newVelocity && !newSpin && !pushed && !body.isActive() && !r.car) continue;
        btVector3 v = newVelocity ? toBt(rb.velocity) : body.getLinearVelocity();
        btVector3 w = newSpin ? toBt(rb.angularVelocity) : body.getAngularVelocity();
        bool wake = newVelocity || newSpin;
        if (any(r.constraints)) {
            v *= body.getLinearFactor();
            w *= body.getAngularFactor();
        }
        if (pushed) {
            body.applyCentralForce(toBt(push.force));
            body.applyTorque(toBt(push.torque));
            v += toBt(push.impulse) * body.getInvMass() * body.getLinearFactor();
            w += body.getInvInertiaTensorWorld() * toBt(push.angularImpulse) *
                 body.getAngularFactor();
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
    // Only the colliders whose transforms changed: statics that never move cost nothing here.
    for (std::size_t i = 0; i < moved.size(); ++i) {
        Follow& f = follows[moved[i] - 1];
        f.queued = false;
        for (std::uint32_t cid : f.colliders) pushPose(*colliders[cid - 1], *f.transform);
    }
    moved.clear();
}

void BulletWorld::Impl::follow(ColliderRec& r, Transform& t) {
    std::uint32_t id = t.watcher() == this ? t.watchToken() : 0;
    if (!id) {
        if (!freeFollows.empty()) {
            id = freeFollows.back();
            freeFollows.pop_back();
        } else {
            follows.emplace_back();
            id = static_cast<std::uint32_t>(follows.size());
        }
        follows[id - 1].transform = &t;
        t.setWatcher(this, id);
    }
    follows[id - 1].colliders.push_back(r.id);
    r.follow = id;
}

void BulletWorld::Impl::unfollow(ColliderRec& r) {
    if (!r.follow) return;
    Follow& f = follows[r.follow - 1];
    std::erase(f.colliders, r.id);
    if (f.colliders.empty()) {
        if (f.queued) std::erase(moved, r.follow);
        f.queued = false;
        f.transform->setWatcher(nullptr, 0);
        f.transform = nullptr;
        freeFollows.push_back(r.follow);
    }
    r.follow = 0;
}

void BulletWorld::Impl::transformMoved(std::uint32_t token) {
    Follow& f = follows[token - 1];
    if (f.queued) return;
    f.queued = true;
    moved.push_back(token);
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

}  // namespace sw
