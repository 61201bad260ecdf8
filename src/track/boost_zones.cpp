#include "track/boost_zones.h"

#include "platform/physics.h"
#include "platform/time.h"
#include "play/gameplay.h"
#include "track/track_util.h"

namespace sw {
using track_detail::isPlayer;

void BoostTrigger::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    boost = true;
    if (canCam) camFov = true;
    StartCoroutine(Stop_Boost());
    if (auto* car = vehicles::currentCarController().get()) car->permanentGas = true;
}

// The first boost to end clears the flags for every pad: they say that some boost runs, not
// which one, so overlapping pads never stack.
Routine BoostTrigger::Stop_Boost() {
    const double length = stopBoost_time;
    co_await WaitRealtime{length};
    boost = false;
    camFov = false;
    if (auto* car = vehicles::currentCarController().get()) car->permanentGas = false;
}

void BoostTrigger::describe(Describe<BoostTrigger>& d) {
    d.field("canCam", &BoostTrigger::canCam)
        .field("stopBoost_time", &BoostTrigger::stopBoost_time)
        .statik("boost", &BoostTrigger::boost, false)
        .statik("camFov", &BoostTrigger::camFov, false);
}

void TimeTrigger::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    gametime::setTimeScale(time_scale);
    StartCoroutine(ChangeTime());
}

// Only a level still in play gets normal speed back: pause, fail and the finish own the time
// scale from then on.
Routine TimeTrigger::ChangeTime() {
    co_await WaitRealtime{3};
    GamePlay* gp = GamePlay::instance.get();
    if (gp && gp->state == GamePlay::game_state::Playing) gametime::setTimeScale(1);
}

void TimeTrigger::describe(Describe<TimeTrigger>& d) {
    // Slow motion or a short rush; far past that, a frame would owe more physics steps than
    // it could ever take.
    d.field("time_scale", &TimeTrigger::time_scale).bounds(0, 10);
}

}  // namespace sw
