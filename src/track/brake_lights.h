// Brake lights that follow the player's brake input, checked every 0.15 s of game time (so they
// freeze while the game is paused).
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class Lights_Handler : public Behaviour {
  public:
    std::vector<Obj> brakeLights;

    void Start() override;
    Routine CheckBrake();
    static void describe(Describe<Lights_Handler>& d);
};

}  // namespace sw
