// Leaving the track and running out of time: free respawns at the last checkpoint, the
// continue offer after the last life, and the failed level.
#include <cmath>
#include <string>

#include "menus/main_menu.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/vehicle.h"
#include "platform/toast.h"
#include "play/flip_recovery.h"
#include "play/gameplay.h"
#include "play/gameplay_util.h"

namespace sw {
using play_detail::levelName;
using play_detail::liveAds;

namespace {
void stopFollowing() {
    if (auto* cam = vehicles::activePlayerCamera().get()) cam->target = {};
}
}  // namespace

void GamePlay::UpdatePlayerPosition() {
    BtnClickSound();
    if (respamCount > 1) return;
    HidePanels();
    gamePlayPanel.SetActive(true);
    if (respamCount >= 0 && respamCount < static_cast<int>(livesImgs.size()))
        livesImgs[static_cast<std::size_t>(respamCount)].SetActive(false);
    gametime::setTimeScale(1);
    respawn();
    ++respamCount;
}

void GamePlay::ContinueBefore_Fail() {
    HidePanels();
    continuePanel.SetActive(true);
    stopFollowing();
    StartCoroutine(StopTime());
}

Routine GamePlay::StopTime() {
    co_await WaitRealtime{1};
    gametime::setTimeScale(0);
}

void GamePlay::WatchVideo() {
    BtnClickSound();
    if (auto* a = liveAds()) a->ShowRewardedVideoAd();
    setState(game_state::Pause);
}

void GamePlay::UpdatePlayerPositionVideo() {
    setState(game_state::Playing);
    HidePanels();
    gamePlayPanel.SetActive(true);
    gametime::setTimeScale(1);
    respawn();
}

void GamePlay::OnFail() {
    setState(game_state::Fail);
    stopFollowing();
    StartCoroutine(StopTime());
    HidePanels();
    failPanel.SetActive(true);
    if (auto* t = failProgressTxt.get())
        t->setText("You got " + std::to_string(std::lround(bestProgress * 100)) + "% of the way");
    failEvents();
    StartCoroutine(ShowRect());
    ShowInterstitial();
}

void GamePlay::failEvents() {
    if (MainMenu::mode1)
        FireBaseEvents(levelName("mode1_failed_level", MainMenu::levelNum));
    else if (MainMenu::mode2)
        FireBaseEvents(levelName("mode2_failed_level", MainMenu::levelNum2));
}

// A car stuck on its roof or side is set back on its wheels where it lies, at rest. The
// continue offer is left alone: the car that fell is not to be put back.
void GamePlay::recoverFlip() {
    CarController* car = _rcc.get();
    RigidBody* rb = car ? car->rigid() : nullptr;
    if (!rb || continuePanel.activeSelf()) {
        flipSeconds = 0;
        return;
    }
    const glm::quat rot = car->transform().rotation();
    if (!flip::watch(flipSeconds, rot * glm::vec3(0, 1, 0), rb->velocity, rb->angularVelocity,
                     gametime::fixedDeltaTime()))
        return;
    const flip::Pose pose = flip::upright(car->transform().position(), rot);
    rb->velocity = glm::vec3(0);
    rb->angularVelocity = glm::vec3(0);
    car->transform().setPosition(pose.position);
    car->transform().setEulerAngles(pose.euler);
    ++flipRecoveries;
    ShowToast::showToastMessage("Back on your wheels");
}

// Puts the player's car at the last checkpoint, at rest, facing the checkpoint's way; it
// falls and drives freely from the next physics step. What the car set off since that
// checkpoint is put back first, so the second attempt meets the same course.
void GamePlay::respawn() {
    CarController* car = vehicles::activePlayerVehicle().get();
    // A platform that carried the car (a lift, a ferry) must not take it along to the
    // checkpoint, nor hide it with itself when it is rearmed: its volume never sees the car
    // leave once it is hidden.
    if (car) car->transform().setParent({}, true);
    setPieces.rearmAll();
    ChaseCamera* cam = vehicles::activePlayerCamera().get();
    if (cam && car) cam->target = Ref<CarController>{car->obj(), car};
    if (!car) return;
    flipSeconds = 0;
    if (RigidBody* rb = car->rigid()) {
        rb->constraints = RigidbodyConstraints::FreezeAll;
        rb->angularVelocity = glm::vec3(0);
        rb->velocity = glm::vec3(0);
    }
    car->transform().setPosition(TempPlayerPosition);
    car->transform().setEulerAngles(TempPlayerRotation);
    if (RigidBody* rb = car->rigid()) rb->constraints = RigidbodyConstraints::None;
    if (cam && cam->target) cam->snap();
}

}  // namespace sw
