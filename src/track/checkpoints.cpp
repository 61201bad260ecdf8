/*
 * Turns contacts with three kinds of volume into calls on GamePlay and GhostRun. Both are looked
 * up at each contact and may be absent, so the volumes still do their local work without them.
 * CheckPoint and CompleteTrigger each keep a flag that limits their one-time effects to the first
 * contact, while Level_Fail keeps no state.
 */
#include "track/checkpoints.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "play/ghost_run.h"

namespace sw {

namespace {
bool isPlayer(const Collider& c) { return c.gameObject().compareTag("Player"); }
}  // namespace

void CheckPoint::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other) || _isTrigger) return;
    GamePlay* gp = GamePlay::instance.get();
    if (gp) gp->PlayCheckPointClip();
    // Set even without a GamePlay, so a later pass can't replay the clip or overwrite the pose
    // stored by a newer checkpoint.
    _isTrigger = true;
    gameObject().child(0).SetActive(true);
    gameObject().child(1).SetActive(false);
    if (gp) {
        gp->setPieces.checkpointTaken();
        gp->TempPlayerPosition = transform().position();
        gp->TempPlayerRotation = transform().eulerAngles();
    }
    if (auto* run = GhostRun::instance.get()) run->checkpointTaken();
}

void CheckPoint::describe(Describe<CheckPoint>& d) {
    d.field("_isTrigger", &CheckPoint::_isTrigger);
}

void Level_Fail::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) {
        Destroy(other.gameObject().id());
        return;
    }
    GamePlay* gp = GamePlay::instance.get();
    if (!gp) return;
    if (GamePlay::respamCount == 2)
        gp->ContinueBefore_Fail();
    else
        gp->UpdatePlayerPosition();
}

void Level_Fail::describe(Describe<Level_Fail>& /*d*/) {}

void CompleteTrigger::OnTriggerStay(Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* car = vehicles::currentCarController().get()) {
        car->handbrakeInput = 1;
        if (RigidBody* rb = car->rigid()) rb->drag = 15;
    }
    GamePlay* gp = GamePlay::instance.get();
    if (!gp) return;
    gp->setState(GamePlay::game_state::Complete);
    // Braking and the Complete state come before this test, so they are applied again on each stay
    // call. What follows runs once, and a call that finds no GamePlay leaves it for the next.
    if (once) return;
    gameObject().child(0).SetActive(true);
    if (auto* run = GhostRun::instance.get()) run->finishCrossed();
    gp->OnComplete();
    once = true;
}

void CompleteTrigger::describe(Describe<CompleteTrigger>& d) {
    d.field("once", &CompleteTrigger::once);
}

}  // namespace sw
