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

// Within one turn fmod would return the angle unchanged, and the angles here rarely leave it.
float wrapTurn(float deg) { return std::abs(deg) < 360.0f ? deg : std::fmod(deg, 360.0f); }

// Shortest signed difference from a to b, in degrees.
float deltaAngle(float a, float b) {
    float d = wrapTurn(b - a);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float moveTowards(float v, float target, float step) {
    if (v < target) return std::min(target, v + step);
    return std::max(target, v - step);
}

// The level parts of a turn's forward axis, q * (0, 0, 1), to the bit as glm works them out:
// of its two cross products with that axis only these terms are not zero. Adding to 0 gives
// +0 where glm's sums of zeros do.
struct Flat {
    float x, z;
};
Flat flatForward(glm::quat q) {
    return {0.0f + (q.y * q.w + q.x * q.z) * 2.0f, 1.0f + (-(q.x * q.x) - q.y * q.y) * 2.0f};
}
}  // namespace

// A turn about one axis is (cos h, sin h * axis), h half its angle. With one axis up and the
// other across, the products glm would form for yawTurn * pitch and yawTurn * (0, 0, distance)
// keep only these terms, the others all being zero.
ChaseCamera::Aim ChaseCamera::aimAt(float yawDeg, glm::quat pitch, float distance) {
    const float half = yawDeg * kDeg * 0.5f;
    const float s = std::sin(half), c = std::cos(half);
    const float sd = s * distance;
    return {glm::quat(c * pitch.w, c * pitch.x, s * pitch.w, -(s * pitch.x)),
            glm::vec3(sd * c * 2, 0, distance - sd * s * 2)};
}

float ChaseCamera::Ease::operator()(float rate, float dt) {
    const float x = rate * dt;
    if (x != x_) {
        x_ = x;
        k_ = 1.0f - std::exp(-x);
    }
    return k_;
}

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
    // Only a distance away from its goal needs to know whether the level is over.
    const float goal = restingDistance_ + (widened_ ? 4.0f : 0.0f);
    auto& complete = vehicles::hooks().levelComplete;
    if (TPSDistance != goal && !(complete && complete()))
        TPSDistance = moveTowards(TPSDistance, goal, 2.0f * gametime::deltaTime());
    place(*car, !placed_);
    placed_ = true;
}

void ChaseCamera::place(CarController& car, bool instant) {
    const float dt = gametime::deltaTime();
    const Transform& ct = car.transform();
    if (instant || ct.version() != carSeen_) {
        carSeen_ = ct.version();
        carPos_ = ct.position();
        const Flat f = flatForward(ct.rotation());
        // Pointing up or down (a jump, a roll), the car gives no heading: keep the last one.
        carLevel_ = f.x * f.x + f.z * f.z > 0.04f;
        if (carLevel_) carYaw_ = std::atan2(f.x, f.z) / kDeg;
    }
    const glm::vec3 cp = carPos_;
    const float carYaw = carLevel_ ? carYaw_ : heading_;
    if (instant) {
        heading_ = carYaw;
        pivotY_ = cp.y;
        fov_ = TPSMinFOV;
    } else {
        heading_ += deltaAngle(heading_, carYaw) * followEase_(followRate, dt);
        heading_ = wrapTurn(heading_);
        pivotY_ += (cp.y - pivotY_) * heightEase_(heightRate, dt);
        // Never let a fall or a jump take the car out of the frame.
        pivotY_ = std::clamp(pivotY_, cp.y - 2.5f, cp.y + 2.5f);
    }
    if (TPSPitchAngle != pitchDeg_) {
        pitchDeg_ = TPSPitchAngle;
        pitchTurn_ = glm::angleAxis(TPSPitchAngle * kDeg, glm::vec3(1, 0, 0));
    }
    const Aim aim = aimAt(heading_ + TPSYaw, pitchTurn_, TPSDistance);
    transform().setPositionAndRotation(glm::vec3(cp.x, pivotY_ + TPSHeight, cp.z) - aim.back,
                                       aim.turn);

    float ratio = std::clamp(car.speed / 150.0f, 0.0f, 1.0f);
    float fovGoal = TPSMinFOV + (TPSMaxFOV - TPSMinFOV) * ratio;
    fov_ = instant ? fovGoal : fov_ + (fovGoal - fov_) * fovEase_(3.0f, dt);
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
