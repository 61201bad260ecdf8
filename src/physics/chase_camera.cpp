// The chase camera: behind the car at a set distance, height, pitch and side angle. The heading
// eases after the car's so curves stay smooth, and the height after its bumps and ramp lips.
#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace sw {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float ease(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

// Shortest signed difference from a to b, in degrees.
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float moveTowards(float v, float target, float step) {
    if (v < target) return std::min(target, v + step);
    return std::max(target, v - step);
}
}  // namespace

void ChaseCamera::OnEnable() { vehicles::setActivePlayerCamera(this); }

void ChaseCamera::Start() {
    if (!target) target = vehicles::activePlayerVehicle();
}

void ChaseCamera::snap() { placed_ = false; }

void ChaseCamera::takeUp(CarController& car) {
    tookUp_ = car.obj();
    if (!widened_) {
        restingMaxFOV_ = TPSMaxFOV;
        restingDistance_ = TPSDistance;
    }
    placed_ = false;
}

void ChaseCamera::boostStep() {
    auto& hooks = vehicles::hooks();
    if (vehicles::BoostFlags::camFov) {
        if (TPSMaxFOV == restingMaxFOV_) {
            TPSMaxFOV += 20;
            widened_ = true;
            if (hooks.setBoostEffect) hooks.setBoostEffect(true);
            if (hooks.playNitroClip) hooks.playNitroClip();
        }
    } else if (TPSMaxFOV > restingMaxFOV_) {
        TPSMaxFOV -= 20;
        widened_ = false;
        if (hooks.setBoostEffect) hooks.setBoostEffect(false);
    }
}

void ChaseCamera::LateUpdate() {
    CarController* car = target.get();
    if (!car) return;  // no car: the camera stays exactly where it is
    if (tookUp_ != car->obj()) takeUp(*car);
    boostStep();
    auto& complete = vehicles::hooks().levelComplete;
    if (!(complete && complete())) {
        const float goal = restingDistance_ + (widened_ ? 4.0f : 0.0f);
        TPSDistance = moveTowards(TPSDistance, goal, 2.0f * gametime::deltaTime());
    }
    if (yielded_) {
        yielded_ = false;
        placed_ = false;
        transform().lookAt(car->transform().position() + glm::vec3(0, 1, 0), {0, 1, 0});
        return;
    }
    place(*car, !placed_);
    placed_ = true;
}

void ChaseCamera::place(CarController& car, bool instant) {
    const float dt = gametime::deltaTime();
    const Transform& ct = car.transform();
    const glm::vec3 cp = ct.position();
    const glm::vec3 f = ct.forward();
    float carYaw = heading_;
    // Pointing up or down (a jump, a roll), the car gives no heading: keep the last one.
    if (f.x * f.x + f.z * f.z > 0.04f) carYaw = std::atan2(f.x, f.z) / kDeg;
    if (instant) {
        heading_ = carYaw;
        pivotY_ = cp.y;
        fov_ = TPSMinFOV;
    } else {
        heading_ += deltaAngle(heading_, carYaw) * ease(followRate, dt);
        heading_ = std::fmod(heading_, 360.0f);
        pivotY_ += (cp.y - pivotY_) * ease(heightRate, dt);
        // Never let a fall or a jump take the car out of the frame.
        pivotY_ = std::clamp(pivotY_, cp.y - 2.5f, cp.y + 2.5f);
    }
    const glm::quat yawTurn = glm::angleAxis((heading_ + TPSYaw) * kDeg, glm::vec3(0, 1, 0));
    const glm::quat pitchTurn = glm::angleAxis(TPSPitchAngle * kDeg, glm::vec3(1, 0, 0));
    const glm::vec3 pivot(cp.x, pivotY_ + TPSHeight, cp.z);
    transform().setPositionAndRotation(pivot - yawTurn * glm::vec3(0, 0, TPSDistance),
                                       yawTurn * pitchTurn);

    const float ratio = std::clamp(car.speed / 150.0f, 0.0f, 1.0f);
    const float fovGoal = TPSMinFOV + (TPSMaxFOV - TPSMinFOV) * ratio;
    fov_ = instant ? fovGoal : fov_ + (fovGoal - fov_) * ease(3.0f, dt);
    if (Camera* lens = lens_.get(gameObject())) lens->fieldOfView = fov_;
}

}  // namespace sw

namespace sw::vehicles {

// Here rather than beside the settings: registering makes the classes, which live in this layer.
void registerClasses() {
    Registry::get().add<CarController>("CarController");
    Registry::get().add<ChaseCamera>("ChaseCamera");
}

}  // namespace sw::vehicles
