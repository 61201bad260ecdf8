#include "physics/raycast_car.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>

#include "physics/world_impl.h"

namespace sw {

// The stock raycaster keeps only the closest hit, so a trigger under a wheel would take the
// ground away; this one never sees triggers, nor the car's own body.
class RaycastCar::Raycaster : public btVehicleRaycaster {
public:
    Raycaster(btDynamicsWorld& w, const btCollisionObject& self) : world_(w), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        SolidRayCallback cb(from, to, &self_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

// Bullet's vehicle plus an anti-roll bar per axle, applied inside the physics step.
class RaycastCar::Vehicle : public btRaycastVehicle {
public:
    Vehicle(const btVehicleTuning& t, btRigidBody* chassis, btVehicleRaycaster* r)
        : btRaycastVehicle(t, chassis, r) {}

    float antiRollForce = 0;  // newtons per unit of compression difference

    void updateVehicle(btScalar step) override {
        btRaycastVehicle::updateVehicle(step);
        if (antiRollForce <= 0 || getNumWheels() != 4) return;
        static constexpr int axles[2][2] = {{0, 1}, {3, 2}};  // FL-FR, RL-RR
        btRigidBody* body = getRigidBody();
        const btVector3 up = getChassisWorldTransform().getBasis().getColumn(1);
        for (const auto& axle : axles) {
            btWheelInfo& l = m_wheelInfo[axle[0]];
            btWheelInfo& r = m_wheelInfo[axle[1]];
            float cl = compression(l), cr = compression(r);
            float f = (cl - cr) * antiRollForce * step;
            if (f == 0) continue;
            const btVector3 com = body->getCenterOfMassPosition();
            if (l.m_raycastInfo.m_isInContact)
                body->applyImpulse(up * f, l.m_raycastInfo.m_hardPointWS - com);
            if (r.m_raycastInfo.m_isInContact)
                body->applyImpulse(up * -f, r.m_raycastInfo.m_hardPointWS - com);
        }
    }

private:
    static float compression(const btWheelInfo& w) {
        if (!w.m_raycastInfo.m_isInContact) return 0;
        float rest = w.getSuspensionRestLength();
        return rest > 0 ? (rest - w.m_raycastInfo.m_suspensionLength) / rest : 0;
    }
};

RaycastCar::RaycastCar(btDynamicsWorld& world, btRigidBody& chassis, const CarSetup& setup,
                       glm::vec3 com, glm::vec3 scale)
    : world_(world), chassis_(chassis) {
    raycaster_ = std::make_unique<Raycaster>(world, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<Vehicle>(tuning, &chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    chassis.setActivationState(DISABLE_DEACTIVATION);
    rebuild(setup, com, scale);
}

RaycastCar::~RaycastCar() = default;

// Run before the step rather than as Bullet's action after it: the suspension then meets gravity
// in the same integration, so a standing car reads zero velocity instead of one step of fall.
void RaycastCar::update(float dt) {
    vehicle_->updateVehicle(dt);
}

// The controller hands its tuning over every step; the car is rebuilt only when it changed.
void RaycastCar::configure(const CarSetup& setup, glm::vec3 com, glm::vec3 scale3) {
    // Each axis of the scale places the wheels, not only their mean.
    if (scale3 == scale3_ && com == com_ && setup == setup_) return;
    rebuild(setup, com, scale3);
}

void RaycastCar::rebuild(const CarSetup& setup, glm::vec3 com, glm::vec3 scale3) {
    const float s =
        std::max(1e-3f, (std::abs(scale3.x) + std::abs(scale3.y) + std::abs(scale3.z)) / 3);
    setup_ = setup;
    scale_ = s;
    scale3_ = scale3;
    com_ = com;
    // Keep what the wheels were doing across a rebuild.
    std::array<float, 4> rotation{}, steering{}, engine{}, brake{};
    int had = vehicle_->getNumWheels();
    for (int i = 0; i < had && i < 4; ++i) {
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        rotation[i] = w.m_rotation;
        steering[i] = w.m_steering;
        engine[i] = w.m_engineForce;
        brake[i] = w.m_brake;
    }
    vehicle_->m_wheelInfo.clear();

    float rest = setup.restLength * s;
    float radius = setup.radius * s;
    // Stiffer springs on a smaller car keep its sag in proportion.
    float k = setup.stiffness / s;
    float d = setup.damping * std::sqrt(k);  // per wheel, as a share of the car's mass
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = k;
    t.m_suspensionCompression = d * 0.8f;
    t.m_suspensionDamping = d;
    t.m_maxSuspensionTravelCm = rest * 100.0f * 0.85f;
    t.m_frictionSlip = setup.grip;
    t.m_maxSuspensionForce = setup.mass * 9.81f * 4.0f;
    for (int i = 0; i < 4; ++i) {
        glm::vec3 centre = setup.wheelCentres[static_cast<std::size_t>(i)];
        // Connection point: above the fully extended wheel centre by the rest length, in the
        // body's frame (centre of mass at the origin).
        glm::vec3 cp = (centre - com) * scale3 + glm::vec3(0, rest, 0);
        btWheelInfo& w = vehicle_->addWheel(toBt(cp), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             rest, radius, t, setup.front[static_cast<std::size_t>(i)]);
        w.m_rollInfluence = 0.12f;
        w.m_rotation = rotation[static_cast<std::size_t>(i)];
        w.m_steering = steering[static_cast<std::size_t>(i)];
        w.m_engineForce = engine[static_cast<std::size_t>(i)];
        w.m_brake = brake[static_cast<std::size_t>(i)];
    }
    vehicle_->antiRollForce = setup.antiRoll * setup.mass * 9.81f;
    vehicle_->resetSuspension();
    for (int i = 0; i < 4; ++i) vehicle_->updateWheelTransform(i, false);
}

void RaycastCar::setWheel(int i, float engineForce, float brakeForce, float steer,
                          float gripScale) {
    btWheelInfo& w = vehicle_->getWheelInfo(i);
    w.m_engineForce = engineForce;
    // Bullet's brake is the largest impulse per step the rolling constraint may apply.
    w.m_brake = brakeForce * Engine::kFixedStep;
    w.m_steering = steer;
    w.m_frictionSlip = setup_.grip * gripScale;
}

void RaycastCar::afterTeleport() {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        w.m_deltaRotation = 0;
        w.m_raycastInfo.m_isInContact = false;
    }
    vehicle_->resetSuspension();
}

bool RaycastCar::grounded(int i) const {
    return vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}
float RaycastCar::suspensionLength(int i) const {
    return vehicle_->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
}
float RaycastCar::spinRadians(int i) const { return vehicle_->getWheelInfo(i).m_rotation; }
float RaycastCar::steerRadians(int i) const { return vehicle_->getWheelInfo(i).m_steering; }
float RaycastCar::speedKmh() const { return vehicle_->getCurrentSpeedKmHour(); }

}  // namespace sw
