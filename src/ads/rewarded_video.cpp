// The rewarded video: one object for the run, loaded again after every showing, and the reward
// a finished video grants, chosen by the scene and the panel showing when it finishes.
#include <charconv>
#include <cmath>
#include <limits>

#include "ads/ads_manager.h"
#include "menus/level_panels.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/timeline.h"
#include "platform/toast.h"
#include "play/gameplay.h"
#include "progress/keys.h"
#include "progress/scene_names.h"

namespace sw {

namespace {

constexpr int kVideoCash = 1000;
constexpr const char* kLevelUnlocked = "Next Level Unlocked";

// The way the SDK's amount reads in a log line: whole amounts without decimals ("1"),
// others in their shortest exact form ("2.5").
std::string amountText(double amount) {
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    std::to_chars_result r{};
    if (amount == std::trunc(amount) && std::fabs(amount) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(amount));
    else
        r = std::to_chars(buf, buf + sizeof buf, amount);
    return std::string(buf, r.ptr);
}

// rewardNum comes from the scene's offer buttons; a silly multiplier saturates instead of
// overflowing.
int offerCash(int rewardNum) {
    const long long cash = static_cast<long long>(rewardNum) * kVideoCash;
    if (cash > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (cash < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(cash);
}

bool shown(Obj panel) { return panel.activeSelf(); }

}  // namespace

void AdsManager::createRewardedVideo() {
    rewardBasedVideo = ads::sdk().CreateRewardedAd(RewardedVideoAdID);
    RewardedAd& ad = *rewardBasedVideo;
    ad.OnAdLoaded += [this] { HandleRewardBasedVideoLoaded(); };
    ad.OnAdFailedToLoad += [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); };
    ad.OnAdOpening += [this] { HandleRewardBasedVideoOpened(); };
    ad.OnUserEarnedReward += [this](const Reward& r) { HandleUserEarnedReward(r); };
    ad.OnAdClosed += [this] { HandleRewardBasedVideoClosed(); };
}

void AdsManager::RequestRewardedVideoAd() {
    isRewardedVideoAdLoaded = false;
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(AdRequest::Builder().Build());
    debugLog("Requested Rewarded Video Ad");
}

// Nothing ready: a new load starts and the player is told nothing; the next press shows it.
void AdsManager::ShowRewardedVideoAd() {
    isVideoCompleted = false;
    if (isRewardedVideoAdLoaded && rewardBasedVideo)
        rewardBasedVideo->Show();
    else
        RequestRewardedVideoAd();
}

void AdsManager::OnRewardedVideoSkipped() {
    ShowToast::showToastMessage("On Rewarded Video Skipped");
    debugLog("On Rewarded Video Skipped");
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    isRewardedVideoAdLoaded = true;
    debugLog("HandleRewardBasedVideoLoaded event received");
}

// No retry: the next show request starts the next load.
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& /*message*/) {
    isRewardedVideoAdLoaded = false;
}

void AdsManager::HandleRewardBasedVideoOpened() {
    debugLog("HandleRewardBasedVideoOpened event received");
}

// The SDK's type and amount are only logged: what is granted depends on the screen alone.
void AdsManager::HandleUserEarnedReward(const Reward& reward) {
    isVideoCompleted = true;
    OnRewardedVideoComplete();
    debugLog("HandleRewardBasedVideoRewarded event received for " + amountText(reward.amount) +
             " " + reward.type);
}

// The reward of a watched video arrives before its close, so the flag tells a skip apart.
void AdsManager::HandleRewardBasedVideoClosed() {
    isRewardedVideoAdLoaded = false;
    RequestRewardedVideoAd();
    if (!isVideoCompleted) OnRewardedVideoSkipped();
    debugLog("HandleRewardBasedVideoClosed event received");
}

// ------------------------------------------------------------------ reward routing

// Instance slots are never cleared, so the scene's name decides whose panels are asked.
void AdsManager::OnRewardedVideoComplete() {
    // Whatever a route grants is one save.
    prefs::Batch batch;
    const std::string scene = scenes::activeName();
    if (scene == kMainMenuScene)
        routeMenuReward();
    else if (scene == kGameplayScene)
        routeLevelReward();
}

// The first row whose panel is showing wins; the shop is an overlay, so the main and mode
// panels under it take precedence over its offer.
void AdsManager::routeMenuReward() {
    MainMenu* menu = MainMenu::instance.get();
    if (!menu) return;

    if (shown(menu->modePanel) || shown(menu->mainPanel)) {  // M1
        keys::addCash(kVideoCash);
        menu->rewardPanel.SetActive(true);
    } else if (shown(menu->levelsPanel)) {  // M2
        const int levels = keys::unlockedClassic();
        if (levels > keys::kClassicLevels - 2) return;
        prefs::setInt(keys::kLevels, levels + 1);
        if (auto* panel = Classic_LevelsPanel::instance.get()) panel->UpdateLevels();
        ShowToast::showToastMessage(kLevelUnlocked);
    } else if (shown(menu->levelsPanel2)) {  // M3
        const int levels2 = keys::unlockedChallenging();
        if (levels2 > keys::kChallengingLevels - 2) return;
        prefs::setInt(keys::kLevels2, levels2 + 1);
        if (auto* panel = Challenging_LevelsPanel::instance.get()) panel->UpdateLevels();
        ShowToast::showToastMessage(kLevelUnlocked);
    } else if (shown(menu->shopPanel)) {  // M4
        const int cash = offerCash(MainMenu::rewardNum);
        keys::addCash(cash);
        ShowToast::showToastMessage(std::to_string(cash) + " Cash Received");
    } else if (shown(menu->storePanel) && menu->FreeCar) {  // M5: the car on display, on trial
        Store_Script* store = Store_Script::instance.get();
        if (!store) return;
        MainMenu::FreeTry = true;
        store->buyBtn.SetActive(false);
        store->FreeTryBtn.SetActive(false);
        store->startBtn.SetActive(true);
        Store_Script::CarNum = store->num;
    } else if (shown(menu->storePanel)) {  // M6
        keys::addCash(kVideoCash);
        menu->rewardPanel.SetActive(true);
    }
    // M7: nothing
}

void AdsManager::routeLevelReward() {
    GamePlay* level = GamePlay::instance.get();
    if (!level) return;

    if (shown(level->failPanel)) {  // G1: skip the failed level
        // Unlocks only when the failed level is the one at the counter.
        if (MainMenu::mode1) {
            const int levels = keys::unlockedClassic();
            if (levels < keys::kClassicLevels - 1 && MainMenu::levelNum == levels)
                prefs::setInt(keys::kLevels, levels + 1);
        } else if (MainMenu::mode2) {
            const int levels2 = keys::unlockedChallenging();
            if (levels2 < keys::kChallengingLevels - 1 && MainMenu::levelNum2 == levels2)
                prefs::setInt(keys::kLevels2, levels2 + 1);
        }
        ShowToast::showToastMessage(kLevelUnlocked);
        level->OnNext();
    } else if (shown(level->completeEffect)) {  // G2
        keys::addCash(kVideoCash);
        level->completed();
        ShowToast::showToastMessage("1000 Cash Received");
    } else if (shown(level->continuePanel)) {  // G3: back on track, no continue used up
        level->UpdatePlayerPositionVideo();
    }
    // G4: nothing
}

}  // namespace sw
