// Physics as the game sees it: rigid bodies, colliders and trigger volumes. The backend (Bullet)
// lives in src/physics/ and implements PhysicsBackend; the engine calls step() once per fixed
// step, after the behaviours' fixedUpdate. The backend reports trigger and collision callbacks
// through Engine::send*.
//
// A collider belongs to the nearest live RigidBody on its object or an ancestor; without one it
// is static. Shape fields may be set right after add<>(): the backend reads them at the next
// step. Changing them later on a live collider needs refresh().
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace sw {

class Collider;
class RigidBody;

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}
constexpr bool any(RigidbodyConstraints c) { return static_cast<std::uint32_t>(c) != 0; }

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Where a component sits in the backend; only backends touch it.
struct PhysicsSlot {
    class PhysicsBackend* backend = nullptr;
    std::uint32_t id = 0;
};

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    virtual void step(float dt) = 0;

    // Component bookkeeping, called by the components themselves.
    virtual void addCollider(Collider& c) = 0;
    // `notify`: report trigger leaves for pairs the collider was part of (false while the
    // engine itself is being torn down).
    virtual void removeCollider(Collider& c, bool notify) = 0;
    virtual void refreshCollider(Collider& c) = 0;
    virtual void addBody(RigidBody& b) = 0;
    virtual void removeBody(RigidBody& b, bool notify) = 0;
    virtual void refreshBody(RigidBody& b) = 0;

    // Closest non-trigger hit along a ray (unit direction), or false.
    virtual bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                         RaycastHit& hit) = 0;
    virtual void setGravity(glm::vec3 g) = 0;
    virtual glm::vec3 gravity() const = 0;
};

class RigidBody : public Component {
public:
    RigidBody() = default;
    RigidBody(const RigidBody& o);
    ~RigidBody() override;

    float mass = 1;
    // World velocities of the centre of mass; angular in radians per second. Writing them
    // takes effect at the next step.
    glm::vec3 velocity{0};
    glm::vec3 angularVelocity{0};
    // Per step v *= 1 / (1 + drag * dt).
    float drag = 0;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // In the object's local space, before its scale is applied.
    glm::vec3 centerOfMass{0};
    // Dynamic bodies may sleep when resting; vehicles and players switch it off.
    bool canSleep = true;

    void addForce(glm::vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 t, ForceMode mode = ForceMode::Force);
    // Changes of mass, shape-related settings or scale not caught by the per-step sync.
    void refresh();

    // What addForce and addTorque gathered since the backend last took it, in newtons /
    // newton-metres. Taking it leaves none; false when nothing was added or it all cancelled.
    struct Pushes {
        glm::vec3 force{0}, torque{0}, impulse{0}, angularImpulse{0};
    };
    bool takePushes(Pushes& out);
    PhysicsSlot slot;

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<RigidBody>(*this);
    }

protected:
    void onLiveChanged(bool live) override;
    void onDetach() override;

private:
    Pushes pending_;
    bool pushed_ = false;  // the backend looks at pending_ only after an add
};

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0;

    // The body this collider moves with, when it has one.
    RigidBody* attachedRigidbody() const;
    void refresh();
    PhysicsSlot slot;

protected:
    void onLiveChanged(bool live) override;
    void onDetach() override;
};

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(glm::vec3 center, glm::vec3 size) : center(center), size(size) {}
    glm::vec3 center{0};
    glm::vec3 size{1};
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<BoxCollider>(*this);
    }
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(glm::vec3 center, float radius) : center(center), radius(radius) {}
    glm::vec3 center{0};
    float radius = 0.5f;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<SphereCollider>(*this);
    }
};

class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0};
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // 0 = x, 1 = y, 2 = z
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<CapsuleCollider>(*this);
    }
};

// Triangles, three vertices at a time, in the object's local space. Static or kinematic use;
// on a dynamic body it collides as its convex hull.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> triangles;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<MeshCollider>(*this);
    }
};

namespace physics {
// The running engine's backend, or null when the engine has none.
PhysicsBackend* backend();
bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit);
}  // namespace physics

}  // namespace sw
