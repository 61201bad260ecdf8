// A headless engine with the simulated ads and analytics SDKs, a boot scene holding the ad
// manager, and hand-made "mainmenu" and "gameplay 1" scenes whose controllers point at plain
// panel objects. The controllers sit on inactive objects: their own lifecycle stays out of the
// way, their instance slots are set by hand, and the ad manager reaches them as the game does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "menus/level_panels.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/timeline.h"
#include "platform/toast.h"
#include "play/gameplay.h"
#include "progress/scene_names.h"
#include "sdk/analytics_sinks.h"
#include "sdk/sim_ads.h"
#include "sdk/sim_analytics.h"
#include "store/sqlite_store.h"

namespace sw::test {

inline constexpr const char* kBootScene = "boot";
// Neither menu nor level by name, yet it carries both rigs: both slots are live there.
inline constexpr const char* kElsewhere = "elsewhere";
inline constexpr const char* kBannerId = "unit/banner";
inline constexpr const char* kRectId = "unit/rect";
inline constexpr const char* kMediationId = "unit/interstitial-mediation";
inline constexpr const char* kLoadingId = "unit/interstitial-loading";
inline constexpr const char* kVideoId = "unit/video";

// What the scene holding the ad manager sets on it.
struct AdsSettings {
    bool testAds = false;
    bool debugLogs = false;
    AdPosition bannerPosition = AdPosition::Bottom;
};

struct MenuRig {
    Obj mainPanel, settingPanel, modePanel, levelsPanel, levelsPanel2, storePanel, loadingPanel,
        exitPanel, rewardPanel, shopPanel, BannerBg, RectBG;
    Obj buyBtn, FreeTryBtn, startBtn;
    std::vector<Obj> classicLocks, challengingLocks;
    Ref<MainMenu> menu;
    Ref<Store_Script> store;
};

struct LevelRig {
    Obj gamePlayPanel, pausePanel, completePanel, failPanel, continuePanel, completeEffect,
        BannerBg, RectBG;
    Ref<GamePlay> level;
};

// A panel object the rig keeps and the controller points at, under the same member name.
template <class Rig, class Controller>
struct PanelLink {
    const char* name;
    Obj Rig::*rig;
    Obj Controller::*controller;
    bool shown = false;
};
using MenuLink = PanelLink<MenuRig, MainMenu>;
using StoreLink = PanelLink<MenuRig, Store_Script>;
using LevelLink = PanelLink<LevelRig, GamePlay>;
inline constexpr MenuLink kMenuPanels[] = {
    {"mainPanel", &MenuRig::mainPanel, &MainMenu::mainPanel},
    {"settingPanel", &MenuRig::settingPanel, &MainMenu::settingPanel},
    {"modePanel", &MenuRig::modePanel, &MainMenu::modePanel},
    {"levelsPanel", &MenuRig::levelsPanel, &MainMenu::levelsPanel},
    {"levelsPanel2", &MenuRig::levelsPanel2, &MainMenu::levelsPanel2},
    {"storePanel", &MenuRig::storePanel, &MainMenu::storePanel},
    {"loadingPanel", &MenuRig::loadingPanel, &MainMenu::loadingPanel},
    {"exitPanel", &MenuRig::exitPanel, &MainMenu::exitPanel},
    {"rewardPanel", &MenuRig::rewardPanel, &MainMenu::rewardPanel},
    {"shopPanel", &MenuRig::shopPanel, &MainMenu::shopPanel},
    {"menuBannerBg", &MenuRig::BannerBg, &MainMenu::BannerBg, true},
    {"menuRectBG", &MenuRig::RectBG, &MainMenu::RectBG, true},
};
inline constexpr StoreLink kStoreButtons[] = {
    {"buyBtn", &MenuRig::buyBtn, &Store_Script::buyBtn, true},
    {"FreeTryBtn", &MenuRig::FreeTryBtn, &Store_Script::FreeTryBtn, true},
    {"startBtn", &MenuRig::startBtn, &Store_Script::startBtn, false},
};
inline constexpr LevelLink kLevelPanels[] = {
    {"gamePlayPanel", &LevelRig::gamePlayPanel, &GamePlay::gamePlayPanel},
    {"pausePanel", &LevelRig::pausePanel, &GamePlay::pausePanel},
    {"completePanel", &LevelRig::completePanel, &GamePlay::completePanel},
    {"failPanel", &LevelRig::failPanel, &GamePlay::failPanel},
    {"continuePanel", &LevelRig::continuePanel, &GamePlay::continuePanel},
    {"completeEffect", &LevelRig::completeEffect, &GamePlay::completeEffect},
    {"levelBannerBg", &LevelRig::BannerBg, &GamePlay::BannerBg, true},
    {"levelRectBG", &LevelRig::RectBG, &GamePlay::RectBG, true},
};

// Public: the routing table's row checks read the rigs and the engine.
class AdsTest : public ::testing::Test {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    void TearDown() override { shutdown(); }

    // A fresh process: store, statics, SDKs and an engine at the boot scene. No frame has run,
    // so the ad manager has been created but not started.
    void launch(AdsSettings settings = {}) {
        shutdown();
        settings_ = settings;
        menu = MenuRig{};  // handles of the last engine would alias objects of the new one
        level = LevelRig{};
        timeline().clear();
        timeline().setTime(0);
        toast::clear();
        prefs::install(SqliteStore::open(":memory:").store);
        resetStatics();

        auto adsSdk = std::make_unique<SimAdsSdk>();
        sim = adsSdk.get();
        ads::install(std::move(adsSdk));
        auto sinkOwned = std::make_unique<MemorySink>();
        sink = sinkOwned.get();
        auto appSdk = std::make_unique<SimAppAnalytics>(std::move(sinkOwned));
        appAnalytics = appSdk.get();
        analytics::installApp(std::move(appSdk));
        auto gameSdk = std::make_unique<SimGameAnalytics>();
        gameAnalytics = gameSdk.get();
        analytics::installGame(std::move(gameSdk));

        engine = std::make_unique<Engine>();
        engine->addPump(sim);
        engine->addPump(appAnalytics);
        engine->registerScene(kBootScene, [this](Engine& e) { buildBoot(e); });
        engine->registerScene(kMainMenuScene, [this](Engine& e) { buildMenu(e); });
        engine->registerScene(kGameplayScene, [this](Engine& e) { buildLevel(e); });
        engine->registerScene(kElsewhere, [this](Engine& e) {
            buildMenu(e);
            buildLevel(e);
        });
        engine->loadNow(kBootScene);
    }

    void shutdown() {
        engine.reset();
        ads::install(nullptr);
        analytics::installApp(nullptr);
        analytics::installGame(nullptr);
        prefs::install(nullptr);
        sim = nullptr;
        appAnalytics = nullptr;
        gameAnalytics = nullptr;
        sink = nullptr;
    }

    static void resetStatics() {
        AdsManager::Instance = {};
        MainMenu::instance = {};
        GamePlay::instance = {};
        Store_Script::instance = {};
        Classic_LevelsPanel::instance = {};
        Challenging_LevelsPanel::instance = {};
        MainMenu::FreeTry = MainMenu::mode1 = MainMenu::mode2 = MainMenu::isNext = false;
        MainMenu::levelNum = MainMenu::levelNum2 = MainMenu::rewardNum = 0;
        Store_Script::CarNum = 0;
        GamePlay::respamCount = 0;
    }

    // ------------------------------------------------------------ frames

    void frame() { engine->runFrame(kFrame); }
    void run(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) frame();
    }
    // Frames until `done` holds; false at the timeout.
    bool runUntil(const std::function<bool()>& done, double timeout = 20) {
        const long frames = std::lround(timeout / kFrame);
        for (long i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // Launch, start the ad manager and let every unit load.
    void launchLoaded(AdsSettings settings = {}) {
        launch(settings);
        run(1.0);
    }
    void enter(const char* scene) {
        engine->loadNow(scene);
        frame();
    }

    // A full showing of the rewarded video, from the press to its close.
    void watchVideo() {
        ASSERT_TRUE(runUntil([&] { return ads()->isRewardedVideoAdLoaded; }));
        const std::size_t closes = adCount("closed rewarded " + std::string(videoId()));
        ads()->ShowRewardedVideoAd();
        ASSERT_TRUE(runUntil(
            [&] { return adCount("closed rewarded " + std::string(videoId())) > closes; }));
    }

    // ------------------------------------------------------------ what happened

    AdsManager* ads() const { return AdsManager::Instance.get(); }
    const char* videoId() const {
        return settings_.testAds ? "ca-app-pub-3940256099942544/5224354917" : kVideoId;
    }

    static std::vector<std::string> lines(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& e : timeline().entries())
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
    static std::vector<std::string> toasts() { return lines("toast"); }
    static std::size_t adCount(const std::string& text) { return timeline().count("ad", text); }
    static bool hasLog(const std::string& text) { return timeline().contains("log", text, true); }
    // Real time of the first entry of that kind and text at or after `since`; -1 when none.
    static double timeOf(const std::string& kind, const std::string& text, double since = 0) {
        for (const auto& e : timeline().entries())
            if (e.kind == kind && e.text == text && e.time >= since - 1e-9) return e.time;
        return -1;
    }
    double now() const { return engine->realtime(); }

    Obj canvas() const { return ads() ? ads()->AdLoadingCanvas : Obj{}; }

    MenuRig menu;
    LevelRig level;
    std::unique_ptr<Engine> engine;
    SimAdsSdk* sim = nullptr;
    SimAppAnalytics* appAnalytics = nullptr;
    SimGameAnalytics* gameAnalytics = nullptr;
    MemorySink* sink = nullptr;
    // Called at the end of the menu scene's build (a test may add objects to that scene).
    std::function<void(Engine&)> extraMenuObjects;

  private:
    static Obj panel(Engine& e, const char* name, bool shown = false) {
        GameObject& o = e.create(name);
        o.SetActive(shown);
        o.traced = true;
        return o.id();
    }

    void buildBoot(Engine& e) {
        GameObject& o = e.create("AdsManager");
        AdsManager& a = o.add<AdsManager>();
        a.BannerAdPosition = settings_.bannerPosition;
        a.BannerAdID = kBannerId;
        a.RectBannerAdID = kRectId;
        a.InterstitialMediationID = kMediationId;
        a.InterstitialLoadingID = kLoadingId;
        a.RewardedVideoAdID = kVideoId;
        a.IsShowTestAds = settings_.testAds;
        a.ShowDebugLogs = settings_.debugLogs;
        GameObject& cover = e.create("AdLoadingCanvas", o.id());
        cover.SetActive(false);
        cover.traced = true;
        a.AdLoadingCanvas = cover.id();
    }

    template <class Rig, class Controller, std::size_t N>
    static void makePanels(Engine& e, Rig& rig, const PanelLink<Rig, Controller> (&links)[N]) {
        for (const auto& l : links) rig.*l.rig = panel(e, l.name, l.shown);
    }
    template <class Rig, class Controller, std::size_t N>
    static void linkPanels(const Rig& rig, Controller& c,
                           const PanelLink<Rig, Controller> (&links)[N]) {
        for (const auto& l : links) c.*l.controller = rig.*l.rig;
    }
    // A level panel controller whose `locks` lock images the rig keeps too; its instance slot set.
    template <class Panel>
    static void levelLocks(Engine& e, const char* name, const char* lockName, int locks,
                           std::vector<Obj>& kept) {
        GameObject& o = e.create(name);
        Panel& p = o.add<Panel>();
        for (int k = 0; k < locks; ++k) {
            kept.push_back(panel(e, lockName, true));
            p.lockedImg.push_back(kept.back());
        }
        o.SetActive(false);
        Panel::instance = o.ref<Panel>();
    }

    void buildMenu(Engine& e) {
        menu = MenuRig{};
        makePanels(e, menu, kMenuPanels);
        makePanels(e, menu, kStoreButtons);

        GameObject& controller = e.create("MainMenu");
        linkPanels(menu, controller.add<MainMenu>(), kMenuPanels);
        controller.SetActive(false);
        menu.menu = controller.ref<MainMenu>();
        MainMenu::instance = menu.menu;

        GameObject& storeObj = e.create("Store");
        linkPanels(menu, storeObj.add<Store_Script>(), kStoreButtons);
        storeObj.SetActive(false);
        menu.store = storeObj.ref<Store_Script>();
        Store_Script::instance = menu.store;

        levelLocks<Classic_LevelsPanel>(e, "ClassicLevels", "classicLock", 14, menu.classicLocks);
        levelLocks<Challenging_LevelsPanel>(e, "ChallengingLevels", "challengingLock", 9,
                                            menu.challengingLocks);

        if (extraMenuObjects) extraMenuObjects(e);
    }

    void buildLevel(Engine& e) {
        level = LevelRig{};
        makePanels(e, level, kLevelPanels);

        GameObject& controller = e.create("GamePlay");
        linkPanels(level, controller.add<GamePlay>(), kLevelPanels);
        controller.SetActive(false);
        level.level = controller.ref<GamePlay>();
        GamePlay::instance = level.level;
    }

    AdsSettings settings_;
};

}  // namespace sw::test
