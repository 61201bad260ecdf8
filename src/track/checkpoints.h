// The three trigger volumes that decide a level's course: save points, fail volumes below and
// around the track, and the finish. They only decide when; the gameplay controller acts.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

// Child 0: the taken marker, child 1: the untaken one. The object's own pose is the respawn
// pose, so it stands on the track facing the way the car should.
class CheckPoint : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override;
    static void describe(Describe<CheckPoint>& d);

  private:
    bool _isTrigger = false;
};

// The player's car falling in costs a respawn, or brings up the continue offer once both are
// used; anything else that falls in is removed.
class Level_Fail : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override;
    static void describe(Describe<Level_Fail>& d);
};

// Holds the player's car while it is inside and completes the level; child 0 is shown the
// first time.
class CompleteTrigger : public Behaviour {
  public:
    void OnTriggerStay(Collider& other) override;
    static void describe(Describe<CompleteTrigger>& d);

  private:
    bool once = false;
};

}  // namespace sw
