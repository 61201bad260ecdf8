// The ad manager's creation and start: the one instance, surviving scenes, the SDK set-up with
// its adapter lines, the test units, the order of the first requests and the debug-log switch.
#include "ads_fixture.h"
#include "platform/time.h"

namespace sw::test {
namespace {

constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestVideo = "ca-app-pub-3940256099942544/5224354917";

std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const auto& l : AdsTest::lines("ad"))
        if (l.rfind("request ", 0) == 0) out.push_back(l);
    return out;
}

std::string join(const char* a, const char* b) { return std::string(a) + b; }

using LifecycleTest = AdsTest;

TEST_F(LifecycleTest, StartRequestsEveryUnitOnceInOrder) {
    struct Case {
        bool testAds;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {false,
         {join("request banner ", kBannerId), join("request interstitial ", kMediationId),
          join("request interstitial ", kLoadingId), join("request rewarded ", kVideoId),
          join("request rect ", kRectId)}},
        {true,
         {join("request banner ", kTestBanner), join("request interstitial ", kTestInterstitial),
          join("request interstitial ", kTestInterstitial), join("request rewarded ", kTestVideo),
          join("request rect ", kTestBanner)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testAds);
        launch({.testAds = c.testAds});
        EXPECT_TRUE(requests().empty());  // nothing before the first frame
        run(1.0);
        EXPECT_EQ(requests(), c.requests);
        // Shows go to the same units.
        ads()->ShowBannerAd();
        ASSERT_EQ(sim->visibleBanners().size(), 1u);
        EXPECT_EQ(sim->visibleBanners()[0].unitId, c.testAds ? kTestBanner : kBannerId);
    }
}

TEST_F(LifecycleTest, TheFirstInstanceStaysAndSurvivesSceneChanges) {
    launchLoaded();
    const Obj first = AdsManager::Instance.obj;
    enter(kMainMenuScene);
    enter(kGameplayScene);
    enter(kMainMenuScene);
    EXPECT_EQ(AdsManager::Instance.obj, first);
    ASSERT_TRUE(ads());
    EXPECT_TRUE(canvas());  // its cover is its child and came along
    // Its units are the ones it opened at start.
    EXPECT_TRUE(ads()->isRewardedVideoAdLoaded);
    EXPECT_EQ(requests().size(), 5u);
}

TEST_F(LifecycleTest, ALaterInstanceDestroysItselfAndOpensNothing) {
    Obj second;
    extraMenuObjects = [&](Engine& e) {
        GameObject& o = e.create("SecondAdsManager");
        AdsManager& a = o.add<AdsManager>();
        a.BannerAdID = "other/banner";
        a.RectBannerAdID = "other/rect";
        a.InterstitialMediationID = "other/mediation";
        a.InterstitialLoadingID = "other/loading";
        a.RewardedVideoAdID = "other/video";
        second = o.id();
    };
    launchLoaded();
    const Obj first = AdsManager::Instance.obj;
    enter(kMainMenuScene);
    run(1.0);

    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::Instance.obj, first);
    for (const auto& r : requests()) EXPECT_EQ(r.find("other/"), std::string::npos) << r;
    EXPECT_EQ(requests().size(), 5u);
    // Both brought the SDKs up, as every instance does.
    EXPECT_EQ(timeline().count("log", "Adapter: GADMobileAds is initialized."), 2u);
    EXPECT_EQ(gameAnalytics->initializeCount(), 2);
    // The first keeps its units working.
    menu.mainPanel.SetActive(true);
    prefs::setInt("cash", 0);
    watchVideo();
    EXPECT_EQ(prefs::getInt("cash"), 1000);
}

// Written whatever ShowDebugLogs says.
TEST_F(LifecycleTest, AdapterStatesAreLoggedWhenTheSdkIsReady) {
    launch({.debugLogs = false});
    sim->setAdapterState(SimAdsSdk::kMediationAdapter, AdapterState::NotReady);
    EXPECT_TRUE(lines("log").empty());
    frame();
    const std::vector<std::string> expected = {
        "Adapter: GADMobileAds is initialized.",
        "Adapter: SimulatedMediation not ready.",
    };
    EXPECT_EQ(lines("log"), expected);
    EXPECT_EQ(gameAnalytics->initializeCount(), 1);
}

// A whole session of ad traffic: with the switch off, only the adapter lines are written.
TEST_F(LifecycleTest, DebugLinesOnlyWithTheSwitch) {
    const std::vector<std::string> adapters = {
        "Adapter: GADMobileAds is initialized.",
        "Adapter: SimulatedMediation is initialized.",
    };
    // Start runs before the SDK reports back from the end of the first frame.
    const std::vector<std::string> withSwitch = {
        "Requested Interstitial Mediation",
        "Requested Interstitial Loading",
        "Requested Rewarded Video Ad",
        adapters[0],
        adapters[1],
        "HandleAdLoaded event received",  // standard banner
        "HandleAdLoaded event received",  // mediation interstitial
        "HandleAdLoaded event received",  // loading interstitial
        "HandleRewardBasedVideoLoaded event received",
        "HandleAdLoaded event received",  // rectangle banner
        "HandleAdOpened event received",
        "Requested Interstitial Mediation",
        "HandleAdClosed event received",
        "HandleAdLoaded event received",  // the next mediation interstitial
        "Logging an Event: mode1_level1",
    };
    for (bool debugLogs : {false, true}) {
        SCOPED_TRACE(debugLogs);
        launchLoaded({.debugLogs = debugLogs});
        ads()->ShowInterstitialMediation();
        run(4.0);
        ads()->LogEvent("mode1_level1");
        if (debugLogs)
            EXPECT_EQ(lines("log"), withSwitch);
        else
            EXPECT_EQ(lines("log"), adapters);
    }
}

TEST_F(LifecycleTest, DependencyCheckOutcome) {
    struct Case {
        DependencyStatus status;
        const char* error;  // nullptr: none expected
    };
    const Case cases[] = {
        {DependencyStatus::Available, nullptr},
        {DependencyStatus::UnavailableMissing,
         "error: Could not resolve all Firebase dependencies: UnavailableMissing"},
        {DependencyStatus::UnavailableUpdating,
         "error: Could not resolve all Firebase dependencies: UnavailableUpdating"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(dependencyStatusName(c.status)));
        launch({.debugLogs = false});
        appAnalytics->setDependencyStatus(c.status);
        run(1.0);
        std::size_t errors = 0;
        for (const auto& l : lines("log"))
            if (l.find("Could not resolve") != std::string::npos) ++errors;
        EXPECT_EQ(errors, c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_TRUE(hasLog(c.error));
        }
        // Events go out whatever the check said.
        ads()->LogEvent("mode2_failed_level10");
        ASSERT_EQ(sink->records().size(), 1u);
        EXPECT_EQ(sink->records()[0].name, "mode2_failed_level10");
    }
}

// A check that cannot even start is caught at start; the units are requested all the same.
TEST_F(LifecycleTest, DependencyCheckThatThrowsIsCaught) {
    for (bool debugLogs : {false, true}) {
        SCOPED_TRACE(debugLogs);
        launch({.debugLogs = debugLogs});
        appAnalytics->setThrowOnCheck(true);
        run(1.0);
        EXPECT_EQ(hasLog("Exception Generateddependency check could not start"), debugLogs);
        EXPECT_EQ(requests().size(), 5u);
    }
}

}  // namespace
}  // namespace sw::test
