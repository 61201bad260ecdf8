// A propeller plane prop flown by keyboard: arrows pitch and roll, "a"/"d" turn, "s" switches
// the smoke trail. Without a keyboard it just flies straight ahead.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class EdgePlaneControl : public Behaviour {
  public:
    bool propRunning = true;
    bool smokeIsOn = false;
    Obj propOff;
    Obj propOn;
    Obj smoke;
    Obj WingFR, WingFL;
    Obj WingBR, WingBL;
    Obj tail;
    Obj plane;

    void Update() override;
    static void describe(Describe<EdgePlaneControl>& d);

  private:
    void pitch(float t);
    void roll(float t);
    void yaw(float t);
};

}  // namespace sw
