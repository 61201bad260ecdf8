// The vehicle package as the game sees it: the car controller of a raycast car, its steering
// settings, the chase camera, and the package's scene manager (active player vehicle and camera).
// The physics of the car lives in src/physics/; the game talks to it only through these classes.
//
// The package cannot call game code: the gameplay controller fills vehicles::hooks() with its
// sounds, the boost effect and its completion state, and boost pads raise BoostFlags.
#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class RigidBody;
class CarController;
class ChaseCamera;

namespace vehicles {

// How the player's input becomes steering on a phone.
enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

struct Settings {
    MobileController mobileController = MobileController::TouchScreen;
    float buttonSteerRate = 3.5f;  // buttons and keys: steering per second towards +-1 and back
    float gyroSensitivity = 2.0f;  // tilt times this gives steering
    float wheelSmoothing = 8.0f;   // steering wheel: 1/s response
    float joystickSmoothing = 20.0f;
    float pedalRate = 6.0f;        // the package's pedal rate; the keys use the rates below
    // Keyboard and pad feed.
    float throttleRate = 4.0f;       // per second towards a held pedal
    float brakeRate = 3.0f;
    float pedalReleaseRate = 8.0f;   // per second back to 0 once let go
    float keySteerInTime = 0.28f;    // seconds from straight to a key's reach, standing
    float keySteerOutTime = 0.18f;   // seconds from the reach back to straight
    float steerSensitivity = 1.0f;   // the player's setting: 0.5 calm .. 1.5 quick
};
// The share of the tyres' grip a held key asks for in a steady turn.
inline constexpr float kKeyGripShare = 0.55f;
Settings& settings();

// Filled by the gameplay controller; empty functions are skipped.
struct GameHooks {
    std::function<void()> playCollisionClip;
    std::function<void()> playNitroClip;
    std::function<void(bool shown)> setBoostEffect;
    std::function<bool()> levelComplete;
    // While this holds, the player's car tunes its drag to ground contact and brakes (MyBrake):
    // the game asks for it in its level scene.
    std::function<bool()> dragTuning;
};
GameHooks& hooks();

// Raised by boost pads, read every frame by the car controller (boost) and the chase camera
// (camFov). The game exposes them under its own class's name.
struct BoostFlags {
    static inline bool boost = false;
    static inline bool camFov = false;
};

// The package's scene manager. A player car registers when it becomes enabled; a destroyed
// one reads as missing.
Ref<CarController> activePlayerVehicle();
Ref<ChaseCamera> activePlayerCamera();
Ref<CarController> currentCarController();
void setActivePlayerVehicle(CarController* car);
void setActivePlayerCamera(ChaseCamera* camera);

// Back to the state of a fresh process: settings, hooks and the scene manager.
void reset();
// Adds CarController and ChaseCamera to the reflection registry.
void registerClasses();

}  // namespace vehicles

class CarController : public Behaviour {
public:
    enum WheelIndex { FL = 0, FR = 1, RR = 2, RL = 3 };

    struct Wheel {
        Obj model;                   // drawn wheel, a child of the car; turned each frame
        glm::vec3 position{0};       // wheel centre, car-local, suspension fully extended
        bool front = false;
        bool isGrounded() const { return grounded; }
        // Read from the physics each frame.
        bool grounded = false;
        float suspensionLength = 0;  // world units
        float spinDegrees = 0;
        float steerDegrees = 0;
    };

    CarController() = default;

    // Driver inputs: throttle, brake, handbrake 0..1; steer -1 (left) .. 1 (right).
    float throttleInput = 0;
    float brakeInput = 0;
    float handbrakeInput = 0;
    float steerInput = 0;
    bool permanentGas = false;
    // The game switches this; the per-frame input step runs only while it is set.
    bool canControl = true;
    // Registers as the player's car when enabled.
    bool isPlayer = true;

    float speed = 0;        // km/h, read only for the game
    // Heading about the up axis in degrees, and how far it has turned (signed, right positive)
    // since a play-test last raised markHeading; read only for the game.
    float heading = 0;
    float turned = 0;
    bool markHeading = false;
    float maxspeed = 160;   // top speed, km/h

    // Tuning, in SI units unless noted. Set before the first physics step.
    float engineForce = 6000;      // newtons at the drive wheels, whole car
    float brakeForce = 9000;       // newtons, whole car
    float handbrakeForce = 9000;   // newtons, rear wheels
    float reverseSpeed = 35;       // km/h
    float steerAngle = 34;         // degrees at standstill
    float highSpeedSteerAngle = 9; // degrees at top speed
    float grip = 2.2f;             // tyre friction coefficient
    float suspensionStiffness = 45;  // per unit of mass: spring acceleration per metre
    float suspensionDamping = 0.35f; // fraction of critical damping
    float suspensionRestLength = 0.45f;
    float wheelRadius = 0.36f;
    float antiRoll = 0.6f;         // share of the roll moment a bar takes out
    enum class Drive { Front = 0, Rear = 1, All = 2 } drive = Drive::All;

    std::array<Wheel, 4> wheels;

    RigidBody* rigid() const;
    Ref<RigidBody> rigidBody() const;
    float baseMaxspeed() const { return baseMaxspeed_; }
    bool boostArmed() const { return boostArmed_; }
    // Signed speed along the car's forward axis, km/h.
    float forwardSpeed() const { return forwardSpeed_; }
    bool anyWheelGrounded() const;

    // Scripted input (autopilot, scripts): replaces the player's input in the input step.
    void setExternalInput(float throttle, float steer, float brake, float handbrake = 0);
    void clearExternalInput() { external_ = false; }
    bool hasExternalInput() const { return external_; }
    float externalThrottle() const { return extThrottle_; }
    float externalSteer() const { return extSteer_; }
    float externalBrake() const { return extBrake_; }

    // Drag tuning of the player's car, while the game asks for it (hooks().dragTuning); public
    // for tests.
    void MyBrake();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(Collider& other) override;

    static void describe(Describe<CarController>& d);

private:
    void inputStep();
    void playerInput();
    void boostStep();
    float keySteerReach(float speedKmh) const;
    void trackHeading();

    bool keySteered_ = false;
    float headingMark_ = 0;  // the last steering came from keys: it returns to the middle
    float baseMaxspeed_ = 0;
    bool boostArmed_ = true;
    float boostInput_ = 0;  // the package's own nitro input; unused by this game
    float forwardSpeed_ = 0;
    bool external_ = false;
    float lastPlayerHandbrake_ = 0, lastExtHandbrake_ = 0;
    float extThrottle_ = 0, extSteer_ = 0, extBrake_ = 0, extHandbrake_ = 0;
    Sibling<RigidBody> rigid_;
};

// Follows a car from behind. Needs a Camera on its object.
class ChaseCamera : public Behaviour {
public:
    Ref<CarController> target;  // none: the camera stands still
    float TPSDistance = 6.5f;
    float TPSHeight = 2.2f;
    float TPSPitchAngle = 8;   // degrees, looking down
    float TPSYaw = 0;          // degrees around the car's up axis, 0 = straight behind
    float TPSMaxFOV = 68;
    float TPSMinFOV = 58;
    float followRate = 6;      // 1/s, how fast the heading catches up with the car
    float heightRate = 5;      // 1/s, how fast the height follows bumps and ramps

    float restingMaxFOV() const { return restingMaxFOV_; }
    float restingDistance() const { return restingDistance_; }
    bool distanceWidened() const { return widened_; }
    // Places the camera behind the target at once (after a cut or a respawn).
    void snap();
    // Something else moves the camera this frame (a camera spot drawing it away): it keeps
    // the place it is given and only turns to keep the car in view. Asked every frame it
    // should last; the frame after the last ask it is back behind the car at once.
    void yieldThisFrame() { yielded_ = true; }

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    static void describe(Describe<ChaseCamera>& d);

private:
    void takeUp(CarController& car);
    void boostStep();
    void place(CarController& car, bool instant);

    Obj tookUp_;
    float restingMaxFOV_ = 0;
    float restingDistance_ = 0;
    bool widened_ = false;
    bool placed_ = false;
    bool yielded_ = false;
    float heading_ = 0;   // degrees
    float pivotY_ = 0;
    float fov_ = 0;
    Sibling<Camera> lens_;
};

SW_COMPONENT_NAME(CarController, "CarController")
SW_COMPONENT_NAME(ChaseCamera, "ChaseCamera")

}  // namespace sw
