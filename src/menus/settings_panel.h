// The settings panel: sound on or off, and the steering scheme (screen buttons or tilt), both
// kept in the preference store; steering takes effect at the next level start.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class Setting_Script : public Behaviour {
  public:
    Obj soundOnBtn;
    Obj soundOffBtn;
    Obj btnsCtrlON;
    Obj tiltCtrlON;

    void Sound_ON_OFF();
    void ChangeControl();

    void OnEnable() override;

    static void describe(Describe<Setting_Script>& d);
};

}  // namespace sw
