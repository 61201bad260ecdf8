// The continue panel's countdown ring: full each time the panel is shown, empty after
// `seconds` of real time (the game is stopped meanwhile). The gameplay controller fails the
// level when it finds the ring empty while the car is still in play.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sw {

class ContinueRing : public Behaviour {
  public:
    float seconds = 5;
    Ref<Image> ring;  // none: the gameplay controller's continueImg

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void describe(Describe<ContinueRing>& d);

  private:
    Image* image() const;
};

}  // namespace sw
