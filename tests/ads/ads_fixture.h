// A headless engine with the simulated ads and analytics SDKs, a boot scene holding the ad
// manager, and hand-made "mainmenu" and "gameplay 1" scenes whose controllers point at plain
// panel objects. The controllers sit on inactive objects: their own lifecycle stays out of the
// way, their instance slots are set by hand, and the ad manager reaches them as the game does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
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

    void buildMenu(Engine& e) {
        menu = MenuRig{};
        menu.mainPanel = panel(e, "mainPanel");
        menu.settingPanel = panel(e, "settingPanel");
        menu.modePanel = panel(e, "modePanel");
        menu.levelsPanel = panel(e, "levelsPanel");
        menu.levelsPanel2 = panel(e, "levelsPanel2");
        menu.storePanel = panel(e, "storePanel");
        menu.loadingPanel = panel(e, "loadingPanel");
        menu.exitPanel = panel(e, "exitPanel");
        menu.rewardPanel = panel(e, "rewardPanel");
        menu.shopPanel = panel(e, "shopPanel");
        menu.BannerBg = panel(e, "menuBannerBg", true);
        menu.RectBG = panel(e, "menuRectBG", true);
        menu.buyBtn = panel(e, "buyBtn", true);
        menu.FreeTryBtn = panel(e, "FreeTryBtn", true);
        menu.startBtn = panel(e, "startBtn", false);

        GameObject& controller = e.create("MainMenu");
        MainMenu& m = controller.add<MainMenu>();
        m.mainPanel = menu.mainPanel;
        m.settingPanel = menu.settingPanel;
        m.modePanel = menu.modePanel;
        m.levelsPanel = menu.levelsPanel;
        m.levelsPanel2 = menu.levelsPanel2;
        m.storePanel = menu.storePanel;
        m.loadingPanel = menu.loadingPanel;
        m.exitPanel = menu.exitPanel;
        m.rewardPanel = menu.rewardPanel;
        m.shopPanel = menu.shopPanel;
        m.BannerBg = menu.BannerBg;
        m.RectBG = menu.RectBG;
        controller.SetActive(false);
        menu.menu = controller.ref<MainMenu>();
        MainMenu::instance = menu.menu;

        GameObject& storeObj = e.create("Store");
        Store_Script& s = storeObj.add<Store_Script>();
        s.buyBtn = menu.buyBtn;
        s.FreeTryBtn = menu.FreeTryBtn;
        s.startBtn = menu.startBtn;
        storeObj.SetActive(false);
        menu.store = storeObj.ref<Store_Script>();
        Store_Script::instance = menu.store;

        GameObject& classicObj = e.create("ClassicLevels");
        Classic_LevelsPanel& classic = classicObj.add<Classic_LevelsPanel>();
        for (int k = 0; k < 14; ++k) {
            menu.classicLocks.push_back(panel(e, "classicLock", true));
            classic.lockedImg.push_back(menu.classicLocks.back());
        }
        classicObj.SetActive(false);
        Classic_LevelsPanel::instance = classicObj.ref<Classic_LevelsPanel>();

        GameObject& challengingObj = e.create("ChallengingLevels");
        Challenging_LevelsPanel& challenging = challengingObj.add<Challenging_LevelsPanel>();
        for (int k = 0; k < 9; ++k) {
            menu.challengingLocks.push_back(panel(e, "challengingLock", true));
            challenging.lockedImg.push_back(menu.challengingLocks.back());
        }
        challengingObj.SetActive(false);
        Challenging_LevelsPanel::instance = challengingObj.ref<Challenging_LevelsPanel>();

        if (extraMenuObjects) extraMenuObjects(e);
    }

    void buildLevel(Engine& e) {
        level = LevelRig{};
        level.gamePlayPanel = panel(e, "gamePlayPanel");
        level.pausePanel = panel(e, "pausePanel");
        level.completePanel = panel(e, "completePanel");
        level.failPanel = panel(e, "failPanel");
        level.continuePanel = panel(e, "continuePanel");
        level.completeEffect = panel(e, "completeEffect");
        level.BannerBg = panel(e, "levelBannerBg", true);
        level.RectBG = panel(e, "levelRectBG", true);

        GameObject& controller = e.create("GamePlay");
        GamePlay& g = controller.add<GamePlay>();
        g.gamePlayPanel = level.gamePlayPanel;
        g.pausePanel = level.pausePanel;
        g.completePanel = level.completePanel;
        g.failPanel = level.failPanel;
        g.continuePanel = level.continuePanel;
        g.completeEffect = level.completeEffect;
        g.BannerBg = level.BannerBg;
        g.RectBG = level.RectBG;
        controller.SetActive(false);
        level.level = controller.ref<GamePlay>();
        GamePlay::instance = level.level;
    }

    AdsSettings settings_;
};

}  // namespace sw::test
