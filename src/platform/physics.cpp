/*
 * Ties rigid bodies and colliders to a physics backend. Each registers with the running engine's
 * backend on going live, and is removed on ceasing to be live, on detaching or on destruction.
 * Removal goes through slot.backend rather than the current engine, and a null there means nothing
 * to undo. Forces take another path: they gather in the body until takePushes hands them over.
 */
#include "platform/physics.h"

#include "platform/engine.h"

namespace sw {

namespace physics {
PhysicsBackend* backend() {
    Engine* e = Engine::current();
    return e ? e->physics() : nullptr;
}
// With no engine or no backend this is a miss, and `hit` is left untouched.
bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit) {
    PhysicsBackend* b = backend();
    return b && b->raycast(origin, direction, maxDistance, hit);
}
}  // namespace physics

// ---------------------------------------------------------------- RigidBody

RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      mass(o.mass),
      velocity(o.velocity),
      angularVelocity(o.angularVelocity),
      drag(o.drag),
      angularDrag(o.angularDrag),
      isKinematic(o.isKinematic),
      useGravity(o.useGravity),
      constraints(o.constraints),
      centerOfMass(o.centerOfMass),
      canSleep(o.canSleep) {}

RigidBody::~RigidBody() {
    if (slot.backend) slot.backend->removeBody(*this, false);
}

void RigidBody::onLiveChanged(bool live) {
    if (live) {
        if (PhysicsBackend* b = physics::backend()) b->addBody(*this);
    } else if (slot.backend) {
        slot.backend->removeBody(*this, true);
    }
}

void RigidBody::onDetach() {
    if (slot.backend) slot.backend->removeBody(*this, true);
}

void RigidBody::refresh() {
    if (slot.backend) slot.backend->refreshBody(*this);
}

// Folds four modes into two sums. The mass is applied at the time of the call: with mass 2, an
// acceleration of 3 adds a force of 6, and a later change of mass does not alter it.
void RigidBody::addForce(glm::vec3 f, ForceMode mode) {
    pushed_ = true;
    switch (mode) {
        case ForceMode::Force: pending_.force += f; break;
        case ForceMode::Acceleration: pending_.force += f * mass; break;
        case ForceMode::Impulse: pending_.impulse += f; break;
        case ForceMode::VelocityChange: pending_.impulse += f * mass; break;
    }
}

void RigidBody::addTorque(glm::vec3 t, ForceMode mode) {
    pushed_ = true;
    // Acceleration and velocity-change modes are approximated with a unit inertia.
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: pending_.torque += t; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: pending_.angularImpulse += t; break;
    }
}

// Flag and sums are cleared together, so a push is handed over once. Forces of 5 and -5 along one
// axis cancel: `out` is overwritten with zeros and the result is false. With no add since the last
// take, `out` keeps its old content.
bool RigidBody::takePushes(Pushes& out) {
    if (!pushed_) return false;
    pushed_ = false;
    out = pending_;
    pending_ = {};
    const glm::vec3 none(0);
    return out.force != none || out.torque != none || out.impulse != none ||
           out.angularImpulse != none;
}

// ---------------------------------------------------------------- Collider

Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), friction(o.friction), bounciness(o.bounciness) {}

// A derived shape's own fields, such as a box's size, are already destroyed at this point.
Collider::~Collider() {
    if (slot.backend) slot.backend->removeCollider(*this, false);
}

void Collider::onLiveChanged(bool live) {
    if (live) {
        if (PhysicsBackend* b = physics::backend()) b->addCollider(*this);
    } else if (slot.backend) {
        slot.backend->removeCollider(*this, true);
    }
}

void Collider::onDetach() {
    if (slot.backend) slot.backend->removeCollider(*this, true);
}

void Collider::refresh() {
    if (slot.backend) slot.backend->refreshCollider(*this);
}

// Needs an attached collider, since gameObject() dereferences the owner. A body that is not live
// does not end the climb: with a disabled one here and a live one on the parent, the parent's is
// returned.
RigidBody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->transform.parent().get())
        if (auto* rb = o->get<RigidBody>(); rb && rb->isLive()) return rb;
    return nullptr;
}

}  // namespace sw
