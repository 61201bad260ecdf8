// A car on Bullet's raycast vehicle: four suspension rays, a spring-damper each, tyre grip
// from Bullet's friction model, and an anti-roll bar on each axle. Rays skip trigger volumes
// and the car itself.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>

class btDynamicsWorld;
class btRigidBody;
class btRaycastVehicle;
struct btWheelInfo;

namespace sw {

struct CarSetup {
    float mass = 1200;
    std::array<glm::vec3, 4> wheelCentres{};  // car-local, suspension fully extended
    std::array<bool, 4> front{};
    float restLength = 0.45f;
    float radius = 0.36f;
    float stiffness = 45;     // spring acceleration per metre of compression
    float damping = 0.35f;    // fraction of critical damping
    float grip = 2.2f;
    float antiRoll = 0.6f;
    bool operator==(const CarSetup&) const = default;
};

class RaycastCar {
public:
    // `com` is the centre of mass in car-local space, before scale.
    RaycastCar(btDynamicsWorld& world, btRigidBody& chassis, const CarSetup& setup,
               glm::vec3 com, glm::vec3 scale);
    ~RaycastCar();
    RaycastCar(const RaycastCar&) = delete;
    RaycastCar& operator=(const RaycastCar&) = delete;

    // Wheels follow the car's scale (shrink zones) and the tuning the controller holds.
    void configure(const CarSetup& setup, glm::vec3 com, glm::vec3 scale);
    const CarSetup& setup() const { return setup_; }

    // Per wheel, for the next step: drive force (N), brake force (N), steering (radians,
    // positive turns right), grip multiplier.
    void setWheel(int i, float engineForce, float brakeForce, float steer, float gripScale);
    void afterTeleport();
    // Suspension, tyres and anti-roll for one step; the world calls it before stepping.
    void update(float dt);

    bool grounded(int i) const;
    float suspensionLength(int i) const;   // world units
    float spinRadians(int i) const;
    float steerRadians(int i) const;
    float scale() const { return scale_; }
    float speedKmh() const;  // signed along the car's forward axis
private:
    class Vehicle;
    class Raycaster;
    void rebuild(const CarSetup& setup, glm::vec3 com, glm::vec3 scale3);
    btDynamicsWorld& world_;
    btRigidBody& chassis_;
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<Vehicle> vehicle_;
    CarSetup setup_;
    float scale_ = 1;
    glm::vec3 scale3_{1};
    glm::vec3 com_{0};
};

}  // namespace sw
