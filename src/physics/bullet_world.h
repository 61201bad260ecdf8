// Bullet behind the platform's physics face. Create one per engine, after the engine:
//
//   Engine engine;
//   BulletWorld physics(engine);   // registers itself, adopts colliders already live
//
// Either may be destroyed first. Each fixed step: pending colliders and bodies are built, moved
// transforms are pushed, Bullet steps once, dynamic poses and velocities are written back, and
// trigger and collision callbacks are delivered.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "platform/physics.h"

namespace sw {

class Engine;
class RaycastCar;
struct CarSetup;

class BulletWorld final : public PhysicsBackend {
public:
    explicit BulletWorld(Engine& engine);
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;
    // The backend as a Bullet world, or null. The class is final, so comparing the type is
    // enough; the car reads it several times a frame, and a dynamic_cast costs far more.
    static BulletWorld* of(PhysicsBackend* b) {
        return b && typeid(*b) == typeid(BulletWorld) ? static_cast<BulletWorld*>(b) : nullptr;
    }

    void step(float dt) override;
    // Only Bullet's own step of the same world, the cars' raycast vehicles included: no
    // syncing (a trigger's held-back turn still reaches the narrowphase), no callbacks. For
    // benchmarks that compare a whole frame with the bare simulation.
    void stepBare(float dt);

    void addCollider(Collider& c) override;
    void removeCollider(Collider& c, bool notify) override;
    void refreshCollider(Collider& c) override;
    void addBody(RigidBody& b) override;
    void removeBody(RigidBody& b, bool notify) override;
    void refreshBody(RigidBody& b) override;
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                 RaycastHit& hit) override;
    void setGravity(glm::vec3 g) override;
    glm::vec3 gravity() const override;

    // The vehicle package: the raycast car riding on `body`, made on first use once the body
    // is in the world; null before that. Rebuilt when the body is.
    RaycastCar* car(RigidBody& body, const CarSetup& setup);
    RaycastCar* existingCar(RigidBody& body);

    struct Stats {
        int bodies = 0, staticColliders = 0, triggers = 0, manifolds = 0, triggerPairs = 0;
    };
    Stats stats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw
