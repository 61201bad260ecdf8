// Boost pads and slow-motion volumes: a few seconds of a different feel after the player's car
// drives in. The pads only raise the vehicle package's two flags; its car controller and chase
// camera turn them into throttle, top speed, view and effect.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/vehicle.h"

namespace sw {

class BoostTrigger : public Behaviour {
  public:
    // Shared by every pad: some boost is running (car controller), with the camera part
    // (chase camera). The package owns the storage; these are the game's names for it.
    static inline bool& boost = vehicles::BoostFlags::boost;
    static inline bool& camFov = vehicles::BoostFlags::camFov;

    bool canCam = false;
    float stopBoost_time = 2;  // real seconds

    void OnTriggerEnter(Collider& other) override;
    Routine Stop_Boost();

    static void describe(Describe<BoostTrigger>& d);
};

class TimeTrigger : public Behaviour {
  public:
    float time_scale = 1;

    void OnTriggerEnter(Collider& other) override;
    Routine ChangeTime();

    static void describe(Describe<TimeTrigger>& d);
};

}  // namespace sw
