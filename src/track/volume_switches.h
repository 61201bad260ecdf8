// Trigger volumes that change the course when the player's car drives in: a platform that
// carries the car, volumes that show or hide objects, and one that lets held bodies fall.
// Each acts again on every entry.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class RigidBody;

// The car rides along while inside: it becomes a child of this object.
class MakeChild : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    static void describe(Describe<MakeChild>& d);
};

class Activator : public Behaviour {
  public:
    std::vector<Obj> objs;
    void OnTriggerEnter(Collider& other) override;
    static void describe(Describe<Activator>& d);
};

class DeActivator : public Behaviour {
  public:
    std::vector<Obj> objs;
    void OnTriggerEnter(Collider& other) override;
    static void describe(Describe<DeActivator>& d);
};

// Bodies held kinematic by the layout until the car arrives.
class StartRoll : public Behaviour {
  public:
    std::vector<Ref<RigidBody>> roll_objs;
    void OnTriggerEnter(Collider& other) override;
    static void describe(Describe<StartRoll>& d);
};

}  // namespace sw
