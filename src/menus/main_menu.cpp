/*
 * Runs the main menu as a set of panels: a typical navigation handler plays the click, closes the
 * panels with HidePanels and opens one. The way to a game leads over the mode, level and store
 * panels to the loading panel, where LoadYourAsyncScene loads the gameplay scene. The chosen mode
 * and level are static, so they outlast the scene change, and Start uses the mode to reopen the
 * matching level panel. IsGarage marks a store visit made without a level and changes where the
 * store's buttons lead. Update moves the loading bar, refreshes the cash labels and handles
 * Escape.
 */
#include "menus/main_menu.h"

#include "ads/ads_manager.h"
#include "menus/level_panels.h"
#include "menus/replays_panel.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "progress/keys.h"
#include "progress/scene_names.h"

namespace sw {

namespace {
// The ad manager lives from the splash scene on; a menu built without it (a test rig) simply
// shows no ads.
AdsManager* adsManager() { return AdsManager::Instance.get(); }
}  // namespace

// ------------------------------------------------------------------ shared steps

void MainMenu::BtnClickSound() {
    // Read on every click, so a changed sound setting counts from the next one.
    if (!keys::soundOn()) return;
    if (AudioSource* src = BtnClickSource.get()) src->PlayOneShot(BtnClip);
}

void MainMenu::HidePanels() {
    // A new panel must be added to this list, or it stays visible under the one opened next.
    // DailyReward is not in it and therefore stays up while the panels change. The active states
    // are lost here, so code that depends on them has to test them first, as Update does.
    mainPanel.SetActive(false);
    settingPanel.SetActive(false);
    modePanel.SetActive(false);
    levelsPanel.SetActive(false);
    levelsPanel2.SetActive(false);
    storePanel.SetActive(false);
    loadingPanel.SetActive(false);
    exitPanel.SetActive(false);
    rewardPanel.SetActive(false);
    shopPanel.SetActive(false);
    replaysPanel.SetActive(false);
}

void MainMenu::ShowInterstitial() {
    if (AdsManager* a = adsManager()) a->ShowInterstitialMediation();
}

void MainMenu::ShowRect() {
    // The background is switched even when there is no ad manager. Code that leaves the exit panel
    // calls HideRect, since HidePanels does not touch the ad or its background.
    if (AdsManager* a = adsManager()) a->ShowRectBannerAd();
    RectBG.SetActive(true);
}

void MainMenu::HideRect() {
    if (AdsManager* a = adsManager()) a->HideRectBannerAd();
    RectBG.SetActive(false);
}

// ------------------------------------------------------------------ navigation

void MainMenu::OnPlayBtnClick() {
    BtnClickSound();
    HidePanels();
    modePanel.SetActive(true);
}

void MainMenu::OnGarageBtnClick() {
    BtnClickSound();
    // Tells the store's play and back buttons that no level was picked on the way in.
    IsGarage = true;
    HidePanels();
    storePanel.SetActive(true);
    ShowInterstitial();
}

void MainMenu::OnReplaysBtnClick() {
    BtnClickSound();
    HidePanels();
    replaysPanel.SetActive(true);
}

void MainMenu::Select_Mode1() {
    BtnClickSound();
    // The two flags are set as a pair so that at most one is true. They keep their values while a
    // level is played, which lets Start return to this mode's panel.
    mode1 = true;
    mode2 = false;
    HidePanels();
    levelsPanel.SetActive(true);
}

void MainMenu::Select_Mode2() {
    BtnClickSound();
    mode1 = false;
    mode2 = true;
    HidePanels();
    levelsPanel2.SetActive(true);
}

void MainMenu::Mode_NextBtnClick() {
    BtnClickSound();
    HidePanels();
    // The flags still hold the mode whose level panel was open last, unless Back_From_Levels
    // cleared them.
    if (mode1)
        levelsPanel.SetActive(true);
    else if (mode2)
        levelsPanel2.SetActive(true);
}

void MainMenu::SelectLevel(int num) {
    BtnClickSound();
    // The pick is kept even if the panel has not published its instance yet; only enabling the
    // next button needs the panel.
    levelNum = num;
    if (Classic_LevelsPanel* p = Classic_LevelsPanel::instance.get())
        if (Button* b = p->nextBtn.get()) b->interactable = true;
}

void MainMenu::SelectLevel_2nd_Mode(int num) {
    BtnClickSound();
    // Each mode has its own number, so a pick here leaves the classic one alone.
    levelNum2 = num;
    if (Challenging_LevelsPanel* p = Challenging_LevelsPanel::instance.get())
        if (Button* b = p->nextBtn.get()) b->interactable = true;
}

void MainMenu::OnLevelNextBtnClick() {
    BtnClickSound();
    HidePanels();
    storePanel.SetActive(true);
}

void MainMenu::OnStorePlayBtnClick() {
    BtnClickSound();
    HidePanels();
    // From the garage, play still has to ask for a mode. The flag is dropped at the same time, so
    // that the next store visit, made after picking a level, starts the game instead.
    if (IsGarage) {
        modePanel.SetActive(true);
        IsGarage = false;
    } else {
        loadingPanel.SetActive(true);
        ShowInterstitial();
        StartCoroutine(LoadYourAsyncScene());
    }
}

// Goes to the loading panel without the click sound and the interstitial of OnStorePlayBtnClick;
// the wait inside LoadYourAsyncScene still applies.
void MainMenu::LoadLevel() {
    HidePanels();
    loadingPanel.SetActive(true);
    StartCoroutine(LoadYourAsyncScene());
}

void MainMenu::Back_From_Levels() {
    BtnClickSound();
    // Forgets the mode, unlike Escape on a level panel, which keeps it.
    mode1 = false;
    mode2 = false;
    HidePanels();
    modePanel.SetActive(true);
}

void MainMenu::Back_From_settings_and_rate() {
    BtnClickSound();
    HidePanels();
    mainPanel.SetActive(true);
    HideRect();
}

namespace {
// Puts a reopened level panel back to the state with nothing picked, so the player must choose a
// level again before going on. It is a template because each panel class has its own static
// instance.
template <class Panel>
void closeLevelPanelExtras() {
    if (Panel* p = Panel::instance.get()) {
        p->HideShines();
        if (Button* b = p->nextBtn.get()) b->interactable = false;
    }
}
}  // namespace

void MainMenu::Back_From_store() {
    BtnClickSound();
    HidePanels();
    // Must be tested before the modes: mode1 or mode2 can still be set from an earlier look at the
    // levels, yet a garage visit leads back to the main panel.
    if (IsGarage) {
        IsGarage = false;
        mainPanel.SetActive(true);
    } else if (mode1) {
        levelsPanel.SetActive(true);
        closeLevelPanelExtras<Classic_LevelsPanel>();
    } else if (mode2) {
        levelsPanel2.SetActive(true);
        closeLevelPanelExtras<Challenging_LevelsPanel>();
    }
}

void MainMenu::OnShopBtnClick() {
    BtnClickSound();
    // HidePanels is left out on purpose of the overlay: the panel below stays active and is there
    // again once the shop closes.
    shopPanel.SetActive(true);
}

void MainMenu::HideShopPanel() {
    BtnClickSound();
    shopPanel.SetActive(false);
}

void MainMenu::OnExit() {
    BtnClickSound();
    device::quit();
}

void MainMenu::NotExit() {
    BtnClickSound();
    HidePanels();
    HideRect();
    mainPanel.SetActive(true);
}

// ------------------------------------------------------------------ outbound links

void MainMenu::setLinks(std::string developerPage, std::string storePage,
                        const std::vector<std::string>& promo) {
    MoreGamesURL = std::move(developerPage);
    RateUsURL = std::move(storePage);
    // With two promo addresses the first two slots are filled and the other three emptied, so no
    // older address remains. Addresses after the fifth are ignored.
    std::string* slots[] = {&PromoURL1, &PromoURL2, &PromoURL3, &PromoURL4, &PromoURL5};
    for (std::size_t i = 0; i < 5; ++i) *slots[i] = i < promo.size() ? promo[i] : std::string();
}

// openURL accepts only http and https addresses and never goes through a shell.
void MainMenu::MoreGames() {
    BtnClickSound();
    device::openURL(MoreGamesURL);
}

void MainMenu::RateUs() {
    BtnClickSound();
    device::openURL(RateUsURL);
}

// index must be 0 to 4; the five handlers below pass fixed values.
void MainMenu::openPromo(int index) {
    BtnClickSound();
    const std::string* slots[] = {&PromoURL1, &PromoURL2, &PromoURL3, &PromoURL4, &PromoURL5};
    device::openURL(*slots[index]);
}

void MainMenu::OpenPromoLink1() { openPromo(0); }
void MainMenu::OpenPromoLink2() { openPromo(1); }
void MainMenu::OpenPromoLink3() { openPromo(2); }
void MainMenu::OpenPromoLink4() { openPromo(3); }
void MainMenu::OpenPromoLink5() { openPromo(4); }

// ------------------------------------------------------------------ videos and events

void MainMenu::SetRewardNum(int num) { rewardNum = num; }

void MainMenu::WatchVideo() {
    BtnClickSound();
    // This only asks for the video; nothing is paid out here.
    if (AdsManager* a = adsManager()) a->ShowRewardedVideoAd();
}

// The flag stays for the rest of this menu visit: any later video finished in the store grants
// the trial.
void MainMenu::WatchVideo2() {
    BtnClickSound();
    // Set before the video is requested, so it already holds when the video ends.
    FreeCar = true;
    if (AdsManager* a = adsManager()) a->ShowRewardedVideoAd();
}

void MainMenu::FireBaseEvents(std::string str) {
    // Without an ad manager the event is dropped.
    if (AdsManager* a = adsManager()) a->LogEvent(std::move(str));
}

// ------------------------------------------------------------------ life

void MainMenu::Start() {
    // The static reference outlives the scene, so every new menu must put itself in place of the
    // previous one.
    instance = gameObject().ref<MainMenu>();
    // A level left from its pause or fail screen leaves time stopped.
    gametime::setTimeScale(1);
    device::setNeverSleep(true);

    // First start only: picks the button controls and opens the daily reward. Setting kOnce to 1
    // keeps later starts from overwriting the player's own choice of controls.
    if (prefs::getInt(keys::kOnce) == 0) {
        prefs::Batch batch;
        prefs::setString(keys::kControl, "btn");
        DailyReward.SetActive(true);
        prefs::setInt(keys::kOnce, 1);
    }

    // A page of 0 or more means the player comes from a replay; -1 means there is nothing to
    // reopen. This is tested before isNext, which keeps its value in that case. The page is not
    // reset here, because ReplaysPanel::OnEnable still needs it.
    if (ReplaysPanel::reopenPage >= 0) {
        // Back from the viewer opened on a row of the Replays list.
        HidePanels();
        replaysPanel.SetActive(true);
    } else if (isNext) {
        // Used up at once, so a later visit to the menu starts on its usual panel. The mode flags
        // are kept, as they choose the level panel to show.
        isNext = false;
        if (mode1) {
            HidePanels();
            levelsPanel.SetActive(true);
        } else if (mode2) {
            HidePanels();
            levelsPanel2.SetActive(true);
        } else {
            mode1 = false;
            mode2 = false;
            HidePanels();
            modePanel.SetActive(true);
        }
    }

    if (AdsManager* a = adsManager()) a->ShowBannerAd();
    BannerBg.SetActive(true);
    HideRect();
}

void MainMenu::Update() {
    // asyncLoad is empty during the wait before loading, so the bar does not move until the load
    // has begun.
    if (loadingPanel.activeSelf() && asyncLoad)
        if (Image* bar = loadingImg.get())
            bar->fillAmount =
                stepLoadingFill(bar->fillAmount, asyncLoad->progress, gametime::deltaTime());

    // Read from the store every frame, so a purchase or reward shows up without anyone having to
    // notify the menu.
    const std::string cash = std::to_string(prefs::getInt(keys::kCash));
    for (auto& label : cashTxt)
        if (Text* t = label.get()) t->setText(cash);

    // Everything below runs only on the key press; work needed in each frame belongs above this
    // line.
    if (!input::pressed(Key::Escape)) return;
    // The chain acts on one panel per press. The loading panel has no branch, so Escape cannot
    // break into a load that is under way.
    if (mainPanel.activeSelf()) {
        HidePanels();
        exitPanel.SetActive(true);
        ShowRect();
    } else if (exitPanel.activeSelf() || settingPanel.activeSelf() ||
               replaysPanel.activeSelf()) {
        HidePanels();
        mainPanel.SetActive(true);
        HideRect();
    } else if (levelsPanel.activeSelf() || levelsPanel2.activeSelf()) {
        HidePanels();  // the mode flags stay, so the mode panel's next reopens this panel
        modePanel.SetActive(true);
    } else if (storePanel.activeSelf()) {
        HidePanels();
        Back_From_store();
    }
}

// The wait before loading lets the interstitial requested with it show first.
Routine MainMenu::LoadYourAsyncScene() {
    co_await WaitRealtime{3.0};
    // Kept in a member rather than a local, because Update reads its progress for the bar.
    asyncLoad = scenes::loadAsync(kGameplayScene);
    while (!asyncLoad->isDone) co_await NextFrame{};
}

// ------------------------------------------------------------------ description

void MainMenu::describe(Describe<MainMenu>& d) {
    // The last argument of each statik entry repeats the initial value given in the header, so the
    // two have to be changed together.
    d.field("mainPanel", &MainMenu::mainPanel)
        .field("settingPanel", &MainMenu::settingPanel)
        .field("modePanel", &MainMenu::modePanel)
        .field("levelsPanel", &MainMenu::levelsPanel)
        .field("levelsPanel2", &MainMenu::levelsPanel2)
        .field("storePanel", &MainMenu::storePanel)
        .field("loadingPanel", &MainMenu::loadingPanel)
        .field("exitPanel", &MainMenu::exitPanel)
        .field("rewardPanel", &MainMenu::rewardPanel)
        .field("shopPanel", &MainMenu::shopPanel)
        .field("DailyReward", &MainMenu::DailyReward)
        .field("replaysPanel", &MainMenu::replaysPanel)
        .field("FreeCar", &MainMenu::FreeCar)
        .field("loadingImg", &MainMenu::loadingImg)
        .field("cashTxt", &MainMenu::cashTxt)
        .field("IsGarage", &MainMenu::IsGarage)
        .field("BtnClickSource", &MainMenu::BtnClickSource)
        .field("BtnClip", &MainMenu::BtnClip)
        .field("BannerBg", &MainMenu::BannerBg)
        .field("RectBG", &MainMenu::RectBG)
        .field("MoreGamesURL", &MainMenu::MoreGamesURL)
        .field("RateUsURL", &MainMenu::RateUsURL)
        .field("PromoURL1", &MainMenu::PromoURL1)
        .field("PromoURL2", &MainMenu::PromoURL2)
        .field("PromoURL3", &MainMenu::PromoURL3)
        .field("PromoURL4", &MainMenu::PromoURL4)
        .field("PromoURL5", &MainMenu::PromoURL5)
        .handler("BtnClickSound", &MainMenu::BtnClickSound)
        .handler("HidePanels", &MainMenu::HidePanels)
        .handler("ShowInterstitial", &MainMenu::ShowInterstitial)
        .handler("ShowRect", &MainMenu::ShowRect)
        .handler("HideRect", &MainMenu::HideRect)
        .handler("OnPlayBtnClick", &MainMenu::OnPlayBtnClick)
        .handler("OnGarageBtnClick", &MainMenu::OnGarageBtnClick)
        .handler("OnReplaysBtnClick", &MainMenu::OnReplaysBtnClick)
        .handler("Select_Mode1", &MainMenu::Select_Mode1)
        .handler("Select_Mode2", &MainMenu::Select_Mode2)
        .handler("Mode_NextBtnClick", &MainMenu::Mode_NextBtnClick)
        .handler("SelectLevel", &MainMenu::SelectLevel)
        .handler("SelectLevel_2nd_Mode", &MainMenu::SelectLevel_2nd_Mode)
        .handler("OnLevelNextBtnClick", &MainMenu::OnLevelNextBtnClick)
        .handler("OnStorePlayBtnClick", &MainMenu::OnStorePlayBtnClick)
        .handler("LoadLevel", &MainMenu::LoadLevel)
        .handler("Back_From_Levels", &MainMenu::Back_From_Levels)
        .handler("Back_From_settings_and_rate", &MainMenu::Back_From_settings_and_rate)
        .handler("Back_From_store", &MainMenu::Back_From_store)
        .handler("OnShopBtnClick", &MainMenu::OnShopBtnClick)
        .handler("HideShopPanel", &MainMenu::HideShopPanel)
        .handler("OnExit", &MainMenu::OnExit)
        .handler("NotExit", &MainMenu::NotExit)
        .handler("MoreGames", &MainMenu::MoreGames)
        .handler("RateUs", &MainMenu::RateUs)
        .handler("OpenPromoLink1", &MainMenu::OpenPromoLink1)
        .handler("OpenPromoLink2", &MainMenu::OpenPromoLink2)
        .handler("OpenPromoLink3", &MainMenu::OpenPromoLink3)
        .handler("OpenPromoLink4", &MainMenu::OpenPromoLink4)
        .handler("OpenPromoLink5", &MainMenu::OpenPromoLink5)
        .handler("SetRewardNum", &MainMenu::SetRewardNum)
        .handler("WatchVideo", &MainMenu::WatchVideo)
        .handler("WatchVideo2", &MainMenu::WatchVideo2)
        .handler("FireBaseEvents", &MainMenu::FireBaseEvents)
        .slot("instance", &MainMenu::instance)
        .statik("FreeTry", &MainMenu::FreeTry, false)
        .statik("mode1", &MainMenu::mode1, false)
        .statik("mode2", &MainMenu::mode2, false)
        .statik("isNext", &MainMenu::isNext, false)
        .statik("levelNum", &MainMenu::levelNum, 0)
        .statik("levelNum2", &MainMenu::levelNum2, 0)
        .statik("rewardNum", &MainMenu::rewardNum, 0);
}

}  // namespace sw
