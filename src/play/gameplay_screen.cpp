// The gameplay screen's buttons (pause, resume, home, restart, control switch), its sounds and
// its ad placements.
#include "menus/main_menu.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/toast.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "play/gameplay_util.h"
#include "progress/keys.h"
#include "progress/records.h"

namespace sw {
using play_detail::liveAds;

// Callers run this first and then activate the one panel they want; the other way round it would
// hide that panel again. The rectangle ad and its RectBG are not touched, which is why OnResume
// also calls HideRect.
void GamePlay::HidePanels() {
    gamePlayPanel.SetActive(false);
    completePanel.SetActive(false);
    pausePanel.SetActive(false);
    failPanel.SetActive(false);
    continuePanel.SetActive(false);
    completeEffect.SetActive(false);
    CompletedTxt.SetActive(false);
}

void GamePlay::OnPause() {
    BtnClickSound();
    setState(game_state::Pause);
    // Game time stops here, yet the rectangle still appears, because ShowRect waits in real time.
    gametime::setTimeScale(0);
    HidePanels();
    pausePanel.SetActive(true);
    ShowInterstitial();
    StartCoroutine(ShowRect());
}

void GamePlay::OnResume() {
    BtnClickSound();
    setState(game_state::Playing);
    gametime::setTimeScale(1);
    HidePanels();
    gamePlayPanel.SetActive(true);
    HideRect();
}

void GamePlay::OnHome() {
    BtnClickSound();
    StartCoroutine(LoadYourAsyncScene());
}

void GamePlay::OnRestart() {
    BtnClickSound();
    // The name was stored at level start, so the restart reloads that same scene.
    scenes::load(scene);
}

void GamePlay::ChangeControl() {
    BtnClickSound();
    using vehicles::MobileController;
    // A reference into the shared vehicle settings: assigning to it changes the setting itself,
    // not a copy.
    auto& scheme = vehicles::settings().mobileController;
    // Each press moves one step round the cycle touch, wheel, gyro, touch. Joystick is outside the
    // cycle and stays as it is.
    switch (scheme) {
        case MobileController::TouchScreen:
            scheme = MobileController::SteeringWheel;
            break;
        case MobileController::SteeringWheel:
            scheme = MobileController::Gyro;
            break;
        case MobileController::Gyro:
            scheme = MobileController::TouchScreen;
            break;
        case MobileController::Joystick:
            break;
    }
}

// Without an ad manager the event is dropped.
void GamePlay::FireBaseEvents(std::string str) {
    if (auto* a = liveAds()) a->LogEvent(std::move(str));
}

void GamePlay::BtnClickSound() {
    // The setting is read at each call, so switching sound off takes effect from the next click.
    if (keys::soundOn())
        if (auto* s = BtnClickSource.get()) s->PlayOneShot(BtnClip);
}

void GamePlay::PlayNitroClip() {
    if (keys::soundOn())
        if (auto* s = NitroSource.get()) s->PlayOneShot(NitroClip);
}

void GamePlay::PlayCollisionClip() {
    if (keys::soundOn())
        if (auto* s = CollisionSource.get()) s->PlayOneShot(CollisionClip);
}

// A checkpoint calls this as the car takes it: the clip, and the split time once the run's
// clock is going (the start line's checkpoint is taken during the intro).
void GamePlay::PlayCheckPointClip() {
    // The checkpoint clip shares the button source; PlayOneShot lets it overlap a click.
    if (keys::soundOn())
        if (auto* s = BtnClickSource.get()) s->PlayOneShot(SavePosClip);
    if (state == game_state::Playing && runSteps > 0)
        ShowToast::showToastMessage("Checkpoint " + records::formatTime(runMs()));
}

void GamePlay::ShowInterstitial() {
    if (auto* a = liveAds()) {
        // The banner is requested along with each interstitial.
        a->ShowBannerAd();
        a->ShowInterstitialMediation();
    }
}

Routine GamePlay::ShowRect() {
    co_await WaitRealtime{1.5};
    Show_Rect();
}

void GamePlay::Show_Rect() {
    if (auto* a = liveAds()) a->ShowRectBannerAd();
    // The backing is shown even when there is no ad manager.
    RectBG.SetActive(true);
}

void GamePlay::HideRect() {
    if (auto* a = liveAds()) a->HideRectBannerAd();
    RectBG.SetActive(false);
}

}  // namespace sw
