// Star pickups along the course, and the star mark of a classic level. Stars are only for the
// eye: nothing counts them.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

// On the star object: a mesh renderer, a trigger box and, as child 0, the pickup effect.
class StarTrigger : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override;
    // Removes the star one real second after the pickup, also while the game is paused.
    Routine Destroy();

    static void describe(Describe<StarTrigger>& d);
};

class StarCalculator : public Behaviour {
  public:
    static inline Ref<StarCalculator> instance;

    void Start() override;
    // Bound in the scene; writes a fresh 1 or 2 under the current classic level's key.
    void UpdateStars();

    static void describe(Describe<StarCalculator>& d);
};

}  // namespace sw
