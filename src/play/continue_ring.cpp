#include "play/continue_ring.h"

#include <algorithm>

#include "platform/time.h"
#include "play/gameplay.h"

namespace sw {

Image* ContinueRing::image() const {
    if (Image* i = ring.get()) return i;
    GamePlay* gp = GamePlay::instance.get();
    return gp ? gp->continueImg.get() : nullptr;
}

void ContinueRing::OnEnable() {
    if (Image* i = image()) i->fillAmount = 1;
}

// Refilled on the way out as well: once a video has brought the car back, the controller
// must not find the ring it left behind drained and fail the level.
void ContinueRing::OnDisable() {
    if (Image* i = image()) i->fillAmount = 1;
}

void ContinueRing::Update() {
    Image* i = image();
    if (!i) return;
    float step = seconds > 0 ? gametime::unscaledDeltaTime() / seconds : 1.0f;
    i->fillAmount = std::max(0.0f, i->fillAmount - step);
}

void ContinueRing::describe(Describe<ContinueRing>& d) {
    d.field("seconds", &ContinueRing::seconds).field("ring", &ContinueRing::ring);
}

}  // namespace sw
