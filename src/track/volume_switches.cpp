#include "track/volume_switches.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "track/track_util.h"

namespace sw {
using track_detail::isPlayer;
using track_detail::noteFired;

namespace {
// The flags are taken the first time only: a second entry before the respawn changes nothing
// that needs putting back.
void noteShown(Component& self, SetPiece& piece, const std::vector<Obj>& objs,
               ShownFlags& before) {
    if (!noteFired(self, piece)) return;
    before.clear();
    for (Obj o : objs)
        if (GameObject* g = o.get()) before.emplace_back(o, g->activeSelf());
}

void restoreShown(ShownFlags& before) {
    for (auto& [o, shown] : before) o.SetActive(shown);
    before.clear();
}
}  // namespace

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

// The flags' room is made as the level loads, not as the car drives in.
void Activator::Awake() { before_.reserve(objs.size()); }

// A missing entry is a layout error the level loader reports; here it is only skipped.
void Activator::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    noteShown(*this, *this, objs, before_);
    for (Obj o : objs) o.SetActive(true);
}

void Activator::rearm() { restoreShown(before_); }

void Activator::describe(Describe<Activator>& d) { d.field("objs", &Activator::objs); }

void DeActivator::Awake() { before_.reserve(objs.size()); }

void DeActivator::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    noteShown(*this, *this, objs, before_);
    for (Obj o : objs) o.SetActive(false);
}

void DeActivator::rearm() { restoreShown(before_); }

void DeActivator::describe(Describe<DeActivator>& d) { d.field("objs", &DeActivator::objs); }

void StartRoll::Awake() { held_.reserve(roll_objs.size()); }

void StartRoll::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    if (noteFired(*this, *this)) {
        held_.clear();
        for (std::size_t i = 0; i < roll_objs.size(); ++i) {
            RigidBody* body = roll_objs[i].get();
            if (!body || !body->isKinematic) continue;  // already rolling: nothing to hold again
            GameObject& o = body->gameObject();
            Held h{i, {}, o.transform.position(), o.transform.rotation(), true};
            h.spare = Instantiate(o.id(), h.position, h.rotation, o.transform.parent());
            h.spare.SetActive(false);
            held_.push_back(h);
        }
    }
    for (const Ref<RigidBody>& r : roll_objs)
        if (RigidBody* body = r.get()) body->isKinematic = false;
}

void StartRoll::rearm() {
    for (Held& h : held_) {
        Ref<RigidBody>& slot = roll_objs[h.slot];
        if (RigidBody* body = slot.get(); body && !body->gameObject().destroying()) {
            Destroy(h.spare);
            body->isKinematic = h.kinematic;
            body->velocity = body->angularVelocity = glm::vec3(0);
            body->transform().setPositionAndRotation(h.position, h.rotation);
        } else if (GameObject* spare = h.spare.get()) {
            spare->SetActive(true);
            slot = spare->ref<RigidBody>();
        }
    }
    held_.clear();
}

void StartRoll::describe(Describe<StartRoll>& d) { d.field("roll_objs", &StartRoll::roll_objs); }

}  // namespace sw
