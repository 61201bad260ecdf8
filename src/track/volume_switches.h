// Trigger volumes that change the course when the player's car drives in: a platform that
// carries the car, volumes that show or hide objects, and one that lets held bodies fall.
// Each acts again on every entry.
#pragma once

#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object.h"
#include "platform/reflect.h"
#include "play/set_pieces.h"

namespace sw {

class RigidBody;

// The car rides along while inside: it becomes a child of this object.
class MakeChild : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    static void describe(Describe<MakeChild>& d);
};

// Shown and hidden flags as they were before a switch first went off since the last checkpoint.
using ShownFlags = std::vector<std::pair<Obj, bool>>;

class Activator : public Behaviour, public SetPiece {
  public:
    std::vector<Obj> objs;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void rearm() override;
    static void describe(Describe<Activator>& d);

  private:
    ShownFlags before_;
};

class DeActivator : public Behaviour, public SetPiece {
  public:
    std::vector<Obj> objs;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void rearm() override;
    static void describe(Describe<DeActivator>& d);

  private:
    ShownFlags before_;
};

// Bodies held kinematic by the layout until the car arrives. Rearmed, they are held again
// where they were; one that fell into a fail volume (and was removed) is replaced by the copy
// taken as it was let go.
class StartRoll : public Behaviour, public SetPiece {
  public:
    std::vector<Ref<RigidBody>> roll_objs;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void rearm() override;
    static void describe(Describe<StartRoll>& d);

  private:
    struct Held {
        std::size_t slot = 0;  // in roll_objs
        Obj spare;             // hidden copy of the body as it was held
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        bool kinematic = true;
    };
    std::vector<Held> held_;
};

}  // namespace sw
