// The car controller: driver input by steering scheme, the boost reaction, the gameplay scene's
// drag tuning, and the forces it hands to the raycast car each physics step.
#include <algorithm>
#include <array>
#include <cmath>

#include "physics/bullet_world.h"
#include "physics/raycast_car.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/vehicle.h"

namespace sw {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
constexpr float kGravity = 9.81f;

BulletWorld* bulletWorld() { return BulletWorld::of(physics::backend()); }

float moveTowards(float v, float target, float step) {
    if (v < target) return std::min(target, v + step);
    return std::max(target, v - step);
}
float smooth(float v, float target, float rate, float dt) {
    return v + (target - v) * (1.0f - std::exp(-rate * dt));
}

CarSetup setupOf(const CarController& c, const RigidBody& rb) {
    CarSetup s;
    s.mass = rb.mass;
    for (std::size_t i = 0; i < 4; ++i) {
        s.wheelCentres[i] = c.wheels[i].position;
        s.front[i] = c.wheels[i].front;
    }
    s.restLength = c.suspensionRestLength;
    s.radius = c.wheelRadius;
    s.stiffness = c.suspensionStiffness;
    s.damping = c.suspensionDamping;
    s.grip = c.grip;
    s.antiRoll = c.antiRoll;
    return s;
}

RaycastCar* existingCar(RigidBody* rb) {
    BulletWorld* w = bulletWorld();
    return w && rb ? w->existingCar(*rb) : nullptr;
}

bool anyGrounded(const RaycastCar& car) {
    for (int i = 0; i < 4; ++i)
        if (car.grounded(i)) return true;
    return false;
}

void readWheels(const RaycastCar& car, std::array<CarController::Wheel, 4>& wheels) {
    for (int i = 0; i < 4; ++i) {
        CarController::Wheel& wh = wheels[static_cast<std::size_t>(i)];
        wh.grounded = car.grounded(i);
        wh.suspensionLength = car.suspensionLength(i);
        wh.spinDegrees = std::fmod(car.spinRadians(i) / kDeg, 360.0f);
        wh.steerDegrees = car.steerRadians(i) / kDeg;
    }
}

// Each drawn wheel at its suspension's length, steered about the car's up axis, then turned
// about its axle.
void turnWheelModels(const std::array<CarController::Wheel, 4>& wheels, const RaycastCar* car,
                     float restLength) {
    const float scale = car ? car->scale() : 1.0f;
    for (const auto& wh : wheels) {
        GameObject* m = wh.model.get();
        if (!m) continue;
        const float len = car ? wh.suspensionLength / scale : restLength;
        const glm::vec3 p = wh.position + glm::vec3(0, restLength - len, 0);
        const glm::quat steer = glm::angleAxis(wh.steerDegrees * kDeg, glm::vec3(0, 1, 0));
        const glm::quat spin = glm::angleAxis(wh.spinDegrees * kDeg, glm::vec3(1, 0, 0));
        m->transform.setLocalPositionAndRotation(p, steer * spin);
    }
}

// The game asks for the drag tuning where it wants it (its level scene).
bool dragTuningWanted() {
    const auto& wanted = vehicles::hooks().dragTuning;
    return wanted && wanted();
}
}  // namespace

RigidBody* CarController::rigid() const { return rigid_.get(gameObject()); }
Ref<RigidBody> CarController::rigidBody() const { return gameObject().ref<RigidBody>(); }

bool CarController::anyWheelGrounded() const {
    return std::any_of(wheels.begin(), wheels.end(), [](const Wheel& w) { return w.grounded; });
}

void CarController::setExternalInput(float throttle, float steer, float brake, float handbrake) {
    external_ = true;
    extThrottle_ = std::clamp(throttle, 0.0f, 1.0f);
    extSteer_ = std::clamp(steer, -1.0f, 1.0f);
    extBrake_ = std::clamp(brake, 0.0f, 1.0f);
    extHandbrake_ = std::clamp(handbrake, 0.0f, 1.0f);
}

void CarController::Awake() {
    baseMaxspeed_ = maxspeed;
    // Wheels placed as models keep their place as the wheel centre.
    for (auto& w : wheels)
        if (w.position == glm::vec3(0))
            if (GameObject* m = w.model.get()) w.position = m->transform.localPosition();
}

void CarController::OnEnable() {
    if (!isPlayer) return;
    vehicles::setActivePlayerVehicle(this);
    if (auto cam = vehicles::activePlayerCamera()) cam->target = Ref<CarController>{obj(), this};
}

void CarController::Start() {
    // The base top speed is the one the car starts its first frame with.
    baseMaxspeed_ = maxspeed;
    boostArmed_ = true;
}

void CarController::OnDestroy() {
    if (vehicles::activePlayerVehicle().get() == this) vehicles::setActivePlayerVehicle(nullptr);
}

void CarController::OnCollisionEnter(Collider& /*other*/) {
    if (!isPlayer || vehicles::activePlayerVehicle().get() != this) return;
    if (auto& f = vehicles::hooks().playCollisionClip) f();
}

void CarController::Update() {
    RigidBody* rb = rigid();
    // Looked up once for the frame: nothing before the wheels are posed can take the car away.
    const RaycastCar* car = existingCar(rb);
    if (car) {
        forwardSpeed_ = car->speedKmh();
        readWheels(*car, wheels);
    }
    speed = rb ? glm::length(rb->velocity) * 3.6f : 0.0f;
    trackHeading();
    if (canControl) {
        inputStep();
        if (dragTuningWanted()) MyBrake();
    }
    turnWheelModels(wheels, car, suspensionRestLength);
}

void CarController::trackHeading() {
    const glm::vec3 f = transform().forward();
    if (f.x != 0 || f.z != 0) heading = std::atan2(f.x, f.z) / kDeg;
    if (markHeading) {
        markHeading = false;
        headingMark_ = heading;
    }
    turned = std::fmod(heading - headingMark_ + 540.0f, 360.0f) - 180.0f;
}

void CarController::inputStep() {
    if (external_) {
        throttleInput = extThrottle_;
        steerInput = extSteer_;
        brakeInput = extBrake_;
        // A handbrake set by the game (the finish volume) holds until the driver uses it.
        if (extHandbrake_ > 0 || extHandbrake_ != lastExtHandbrake_) handbrakeInput = extHandbrake_;
        lastExtHandbrake_ = extHandbrake_;
    } else {
        playerInput();
    }
    if (permanentGas) throttleInput = 1;
    boostStep();
}

// How far a held key turns the wheels, as a share of the lock at this speed: the angle that asks
// the tyres for a steady share of their grip in a kinematic turn (a = v^2 tan(angle) / wheelbase),
// so a key takes a hairpin at a crawl and a wide bend at speed instead of spinning the car.
float CarController::keySteerReach(float speedKmh) const {
    const float v = std::abs(speedKmh) / 3.6f;
    const float top = std::max(1.0f, maxspeed);
    const float lock = steerAngle + (highSpeedSteerAngle - steerAngle) *
                                        std::clamp(std::abs(speedKmh) / top, 0.0f, 1.0f);
    if (lock <= 0 || v < 1.0f) return 1.0f;
    float wheelbase = std::abs(wheels[FL].position.z - wheels[RL].position.z) *
                      std::abs(transform().lossyScale().z);
    wheelbase = std::max(wheelbase, 1.0f);
    const float sens = std::clamp(vehicles::settings().steerSensitivity, 0.25f, 2.0f);
    const float lateral = vehicles::kKeyGripShare * std::max(0.1f, grip) * kGravity * sens;
    const float angle = std::atan(lateral * wheelbase / (v * v)) / kDeg;
    return std::clamp(angle / lock, 0.0f, 1.0f);
}

void CarController::playerInput() {
    const float dt = gametime::deltaTime();
    const auto& s = vehicles::settings();
    const auto& a = input::axes();
    // Keys arrive here already mapped from the player's bindings (and the on-screen buttons).
    bool up = input::held(Key::Up);
    bool down = input::held(Key::Down);
    bool left = input::held(Key::Left);
    bool right = input::held(Key::Right);

    // Pedals press in over a moment and let go quicker; a trigger is followed at the same rates.
    auto pedal = [dt](float v, float target, float in, float out) {
        return moveTowards(v, target, (target > v ? in : out) * dt);
    };
    float throttle = std::max(up ? 1.0f : 0.0f, std::clamp(a.throttle, 0.0f, 1.0f));
    float brake = std::max(down ? 1.0f : 0.0f, std::clamp(a.brake, 0.0f, 1.0f));
    throttleInput = pedal(throttleInput, throttle, s.throttleRate, s.pedalReleaseRate);
    brakeInput = pedal(brakeInput, brake, s.brakeRate, s.pedalReleaseRate);

    float hb = input::held(Key::Space) || a.handbrake ? 1.0f : 0.0f;
    if (hb > 0 || hb != lastPlayerHandbrake_) handbrakeInput = hb;
    lastPlayerHandbrake_ = hb;

    const float reach = keySteerReach(forwardSpeed_);
    const float keys = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    if (keys != 0) {
        // Keys (and the on-screen arrows, which press them) under every scheme: in gently,
        // slower at speed, and back towards the middle quicker, so a tap corrects the line.
        const float sens = std::clamp(s.steerSensitivity, 0.25f, 2.0f);
        const float top = std::max(1.0f, maxspeed);
        const float slow = std::clamp(std::abs(forwardSpeed_) / top, 0.0f, 1.0f);
        const float inTime = s.keySteerInTime * (1.0f + slow) / sens;
        const float target = keys * reach;
        const bool turningIn = steerInput * keys >= 0 && std::abs(steerInput) < reach;
        const float rate = turningIn ? reach / inTime : reach / s.keySteerOutTime;
        steerInput = moveTowards(steerInput, target, rate * dt);
        keySteered_ = true;
    } else if (keySteered_ && steerInput != 0) {
        steerInput = moveTowards(steerInput, 0, std::max(reach, 0.2f) / s.keySteerOutTime * dt);
    } else {
        keySteered_ = false;
        // A stick or tilt: the scheme's own response, towards a target narrowed with speed
        // as the keys' is.
        const float stick = std::clamp(a.steer, -1.0f, 1.0f) * reach;
        switch (s.mobileController) {
            case vehicles::MobileController::TouchScreen:
                steerInput = moveTowards(steerInput, stick, s.buttonSteerRate * dt);
                break;
            case vehicles::MobileController::Gyro:
                steerInput = smooth(steerInput, std::clamp(a.tilt * s.gyroSensitivity, -1.0f, 1.0f),
                                    10.0f, dt);
                break;
            case vehicles::MobileController::SteeringWheel:
                steerInput = smooth(steerInput, stick, s.wheelSmoothing, dt);
                break;
            case vehicles::MobileController::Joystick:
                steerInput = smooth(steerInput, stick, s.joystickSmoothing, dt);
                break;
        }
    }
    steerInput = std::clamp(steerInput, -1.0f, 1.0f);
}

void CarController::boostStep() {
    // One boost adds exactly 30 for as long as the flag stays up, however often it is raised.
    if (vehicles::BoostFlags::boost) {
        if (boostArmed_) {
            boostArmed_ = false;
            maxspeed += 30;
        }
    } else if (boostInput_ < 2 && !boostArmed_) {
        if (maxspeed > baseMaxspeed_) maxspeed -= 30;
        boostArmed_ = true;
    }
}

void CarController::MyBrake() {
    RigidBody* rb = rigid();
    if (!rb) return;
    if (anyWheelGrounded()) {
        rb->angularDrag = 0.1f;
        if (brakeInput > 0) rb->drag = 2;
        else if (handbrakeInput > 0) {
        } else rb->drag = 0.01f;
    } else {
        rb->angularDrag = 0.5f;
        rb->drag = 0.01f;
    }
}

void CarController::FixedUpdate() {
    RigidBody* rb = rigid();
    BulletWorld* w = bulletWorld();
    if (!rb || !w) return;
    RaycastCar* car = w->car(*rb, setupOf(*this, *rb));
    if (!car) return;
    // The wheels are read for the frame in Update; the step asks the car for what it needs.
    const float fwd = forwardSpeed_ = car->speedKmh();
    const float spd = std::abs(fwd);
    const float top = std::max(1.0f, maxspeed);
    const float throttle = std::clamp(throttleInput, 0.0f, 1.0f);
    const float brake = std::clamp(brakeInput, 0.0f, 1.0f);
    const float hb = std::clamp(handbrakeInput, 0.0f, 1.0f);

    float t = std::clamp(spd / top, 0.0f, 1.0f);
    float steer = std::clamp(steerInput, -1.0f, 1.0f) *
                  (steerAngle + (highSpeedSteerAngle - steerAngle) * t) * kDeg;

    float drive = 0, brakeTotal = 0;
    bool reverse = brake > 0.05f && throttle < 0.05f && fwd < 3.0f;
    if (reverse) {
        if (fwd > -reverseSpeed) drive = -brake * engineForce * 0.6f;
    } else {
        float ratio = fwd / top;
        float curve = ratio <= 0 ? 1.0f : std::max(0.0f, 1.0f - ratio * ratio * ratio);
        drive = throttle * engineForce * curve;
        brakeTotal = brake * brakeForce;
    }
    if (throttle < 0.01f && !reverse) {
        // Rolling resistance, and a parking hold so a standing car does not creep or shake.
        brakeTotal += rb->mass * kGravity * (spd < 1.0f ? 0.6f : 0.015f);
    }
    int driven = drive == 0 ? 4 : (this->drive == Drive::All ? 4 : 2);
    for (int i = 0; i < 4; ++i) {
        const Wheel& wh = wheels[static_cast<std::size_t>(i)];
        bool isDriven = this->drive == Drive::All || (this->drive == Drive::Front) == wh.front;
        float e = isDriven ? drive / static_cast<float>(driven) : 0.0f;
        float b = brakeTotal / 4.0f;
        float g = 1.0f;
        if (!wh.front && hb > 0) {
            b += hb * handbrakeForce / 2.0f;
            g = 1.0f - 0.45f * hb;  // the rear lets go a little: handbrake turns
            e = 0;
        }
        car->setWheel(i, e, b, wh.front ? steer : 0.0f, g);
    }

    // Above the top speed (a boost just ended, or downhill) the car slows down steadily.
    if (spd > top + 0.5f && anyGrounded(*car)) {
        float v = glm::length(rb->velocity);
        if (v > 0) {
            float excess = (spd - top) / 3.6f;
            float dv = std::min(excess, 4.0f * Engine::kFixedStep);
            rb->velocity *= (v - dv) / v;
        }
    }
}

}  // namespace sw
