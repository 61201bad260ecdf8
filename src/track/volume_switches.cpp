#include "track/volume_switches.h"

#include "platform/physics.h"
#include "platform/vehicle.h"
#include "track/track_util.h"

namespace sw {
using track_detail::isPlayer;

void MakeChild::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* car = vehicles::activePlayerVehicle().get()) car->transform().setParent(obj(), true);
}

// Leaving any platform frees the car, even one still inside another.
void MakeChild::OnTriggerExit(Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* car = vehicles::activePlayerVehicle().get()) car->transform().setParent({}, true);
}

void MakeChild::describe(Describe<MakeChild>& /*d*/) {}

// A missing entry is a layout error the level loader reports; here it is only skipped.
void Activator::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    for (Obj o : objs) o.SetActive(true);
}

void Activator::describe(Describe<Activator>& d) { d.field("objs", &Activator::objs); }

void DeActivator::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    for (Obj o : objs) o.SetActive(false);
}

void DeActivator::describe(Describe<DeActivator>& d) { d.field("objs", &DeActivator::objs); }

void StartRoll::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    for (const Ref<RigidBody>& r : roll_objs)
        if (RigidBody* body = r.get()) body->isKinematic = false;
}

void StartRoll::describe(Describe<StartRoll>& d) { d.field("roll_objs", &StartRoll::roll_objs); }

}  // namespace sw
