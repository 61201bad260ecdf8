/*
 * Moves the active player vehicle to the stored pose and clears its motion so none carries over,
 * then snaps the chase camera last, once the car has moved.
 */
#include "content/level_start.h"

#include "platform/physics.h"
#include "platform/vehicle.h"

namespace sw {

void LevelStart::Start() { placeCar(); }

void LevelStart::placeCar() const {
    CarController* car = vehicles::activePlayerVehicle().get();
    if (!car) return;
    Transform& t = car->transform();
    t.setPosition(position);
    t.setEulerAngles(rotation);
    if (RigidBody* rb = car->rigid()) {
        rb->velocity = glm::vec3(0);
        rb->angularVelocity = glm::vec3(0);
    }
    if (ChaseCamera* cam = vehicles::activePlayerCamera().get()) cam->snap();
}

}  // namespace sw
