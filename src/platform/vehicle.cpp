/*
 * Keeps the process-wide state that the game and the vehicle classes share: settings, hooks, and
 * references to the player's car, the current car and the chase camera. Settings and hooks are
 * handed out by reference, so callers write straight into them, while the car and camera come back
 * as Ref copies and change through the setters or reset(). The describe functions list fields by
 * name for reflection.
 */
#include "platform/vehicle.h"

namespace sw::vehicles {
namespace {
Settings g_settings;
GameHooks g_hooks;
Ref<CarController> g_player;
Ref<CarController> g_current;
Ref<ChaseCamera> g_camera;
}  // namespace

Settings& settings() { return g_settings; }
GameHooks& hooks() { return g_hooks; }

Ref<CarController> activePlayerVehicle() { return g_player; }
Ref<ChaseCamera> activePlayerCamera() { return g_camera; }
Ref<CarController> currentCarController() { return g_current; }

// Moves the current car along with the player's car; null clears both.
void setActivePlayerVehicle(CarController* car) {
    g_player = car ? Ref<CarController>{car->obj(), car} : Ref<CarController>{};
    g_current = g_player;
}
void setActivePlayerCamera(ChaseCamera* camera) {
    g_camera = camera ? Ref<ChaseCamera>{camera->obj(), camera} : Ref<ChaseCamera>{};
}

// Assigning empty hooks also drops whatever their functions captured. The boost flags are statics
// outside these globals, so they are lowered separately.
void reset() {
    g_settings = {};
    g_hooks = {};
    g_player = {};
    g_current = {};
    g_camera = {};
    BoostFlags::boost = false;
    BoostFlags::camFov = false;
}

}  // namespace sw::vehicles

namespace sw {

// Each string is the name a field is described under, so renaming a member need not change it.
void CarController::describe(Describe<CarController>& d) {
    d.field("speed", &CarController::speed)
        .field("heading", &CarController::heading)
        .field("turned", &CarController::turned)
        .field("markHeading", &CarController::markHeading)
        .field("throttleInput", &CarController::throttleInput)
        .field("brakeInput", &CarController::brakeInput)
        .field("handbrakeInput", &CarController::handbrakeInput)
        .field("steerInput", &CarController::steerInput)
        .field("permanentGas", &CarController::permanentGas)
        .field("canControl", &CarController::canControl)
        .field("maxspeed", &CarController::maxspeed)
        .field("engineForce", &CarController::engineForce)
        .field("brakeForce", &CarController::brakeForce)
        .field("grip", &CarController::grip);
}

void ChaseCamera::describe(Describe<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target)
        .field("TPSDistance", &ChaseCamera::TPSDistance)
        .field("TPSHeight", &ChaseCamera::TPSHeight)
        .field("TPSPitchAngle", &ChaseCamera::TPSPitchAngle)
        .field("TPSYaw", &ChaseCamera::TPSYaw)
        .field("TPSMaxFOV", &ChaseCamera::TPSMaxFOV)
        .field("TPSMinFOV", &ChaseCamera::TPSMinFOV);
}

}  // namespace sw
