// The rewarded unit's life: loading, showing, telling a watched video from a skipped one, and
// what happens when nothing is ready.
#include "ads_fixture.h"
#include "progress/keys.h"

namespace sw::test {
namespace {

constexpr const char* kSkipped = "On Rewarded Video Skipped";

class RewardedVideoTest : public AdsTest {
  protected:
    // In the menu with the main panel showing: a watched video pays 1000 cash.
    void atMainPanel(AdsSettings settings = {}) {
        launchLoaded(settings);
        enter(kMainMenuScene);
        menu.mainPanel.SetActive(true);
        prefs::setInt(keys::kCash, 0);
        toast::clear();
    }
    std::size_t videoRequests() const { return adCount(std::string("request rewarded ") + kVideoId); }
    std::size_t videoShows() const { return adCount(std::string("show rewarded ") + kVideoId); }
};

TEST_F(RewardedVideoTest, SkippedVideoShowsTheToastGrantsNothingAndLoadsAgain) {
    atMainPanel();
    sim->setRewardedOutcome(RewardedOutcome::Skip);
    const std::size_t requests = videoRequests();
    watchVideo();
    EXPECT_EQ(toasts(), std::vector<std::string>{kSkipped});
    EXPECT_EQ(prefs::getInt(keys::kCash), 0);
    EXPECT_FALSE(menu.rewardPanel.activeSelf());
    EXPECT_EQ(videoRequests(), requests + 1);
    EXPECT_FALSE(ads()->isRewardedVideoAdLoaded);
    EXPECT_TRUE(runUntil([&] { return ads()->isRewardedVideoAdLoaded; }, 1.0));
}

// Each show request starts a new showing: a reward earned by the last one must not make a
// skip of this one count as watched.
TEST_F(RewardedVideoTest, EachShowingIsJudgedOnItsOwn) {
    atMainPanel();
    watchVideo();
    EXPECT_EQ(prefs::getInt(keys::kCash), 1000);
    EXPECT_TRUE(toasts().empty());

    sim->setRewardedOutcome(RewardedOutcome::Skip);
    watchVideo();
    EXPECT_EQ(prefs::getInt(keys::kCash), 1000);
    EXPECT_EQ(toasts(), std::vector<std::string>{kSkipped});

    sim->setRewardedOutcome(RewardedOutcome::Watch);
    watchVideo();
    EXPECT_EQ(prefs::getInt(keys::kCash), 2000);
    EXPECT_EQ(toasts(), std::vector<std::string>{kSkipped});
}

TEST_F(RewardedVideoTest, ShowWhileStillLoadingRequestsAgainAndShowsNothing) {
    launch();
    frame();  // start: the first load is under way
    enter(kMainMenuScene);
    menu.mainPanel.SetActive(true);
    ASSERT_FALSE(ads()->isRewardedVideoAdLoaded);
    ASSERT_EQ(videoRequests(), 1u);

    ads()->ShowRewardedVideoAd();
    frame();
    EXPECT_EQ(videoRequests(), 2u);
    EXPECT_EQ(videoShows(), 0u);
    EXPECT_FALSE(sim->fullScreen());
    EXPECT_TRUE(toasts().empty());

    // The player presses again once it has loaded: now it plays.
    ASSERT_TRUE(runUntil([&] { return ads()->isRewardedVideoAdLoaded; }, 1.0));
    ads()->ShowRewardedVideoAd();
    frame();
    EXPECT_EQ(videoShows(), 1u);
    EXPECT_EQ(videoRequests(), 2u);
}

// A failed load is not retried by itself; the next press starts a load.
TEST_F(RewardedVideoTest, FailedLoadWaitsForTheNextShowRequest) {
    launch();
    sim->setFill(AdUnitKind::Rewarded, AdFill::Fail);
    run(3.0);
    EXPECT_FALSE(ads()->isRewardedVideoAdLoaded);
    EXPECT_EQ(videoRequests(), 1u);

    sim->setFill(AdUnitKind::Rewarded, AdFill::Fill);
    ads()->ShowRewardedVideoAd();
    frame();
    EXPECT_EQ(videoRequests(), 2u);
    EXPECT_EQ(videoShows(), 0u);
    EXPECT_TRUE(runUntil([&] { return ads()->isRewardedVideoAdLoaded; }, 1.0));
}

TEST_F(RewardedVideoTest, WatchedVideoLogsItsEventsInOrder) {
    atMainPanel({.debugLogs = true});
    timeline().clear();
    watchVideo();
    run(1.0);  // the next load completes
    const std::vector<std::string> expected = {
        "HandleRewardBasedVideoOpened event received",
        "HandleRewardBasedVideoRewarded event received for 1 coins",
        "Requested Rewarded Video Ad",
        "HandleRewardBasedVideoClosed event received",
        "HandleRewardBasedVideoLoaded event received",
    };
    EXPECT_EQ(lines("log"), expected);
    EXPECT_EQ(prefs::getInt(keys::kCash), 1000);
}

TEST_F(RewardedVideoTest, SkippedVideoLogsTheSkipBeforeTheClose) {
    atMainPanel({.debugLogs = true});
    sim->setRewardedOutcome(RewardedOutcome::Skip);
    timeline().clear();
    watchVideo();
    const std::vector<std::string> expected = {
        "HandleRewardBasedVideoOpened event received",
        "Requested Rewarded Video Ad",
        kSkipped,
        "HandleRewardBasedVideoClosed event received",
    };
    EXPECT_EQ(lines("log"), expected);
}

// The SDK's amount in its default number format; the grant never depends on it.
TEST_F(RewardedVideoTest, RewardAmountIsLoggedButNeverChangesTheGrant) {
    struct Case {
        Reward reward;
        const char* logged;
    };
    const Case cases[] = {
        {{"coins", 1}, "1 coins"},
        {{"gems", 2.5}, "2.5 gems"},
        {{"coins", 100000}, "100000 coins"},
        {{"coins", 0}, "0 coins"},
        {{"coins", -3}, "-3 coins"},
        {{"", 0.125}, "0.125 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        atMainPanel({.debugLogs = true});
        sim->setReward(c.reward);
        watchVideo();
        EXPECT_TRUE(hasLog(std::string("HandleRewardBasedVideoRewarded event received for ") +
                           c.logged));
        EXPECT_EQ(prefs::getInt(keys::kCash), 1000);
    }
}

// The window: the player closes the video early (skip) or after it has played through.
TEST_F(RewardedVideoTest, PlayerClosingEarlyIsASkipAndAfterTheEndAWatch) {
    struct Case {
        double closeAfter;
        int cash;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {{2.0, 0, {kSkipped}}, {6.0, 1000, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        atMainPanel();
        sim->setPlayerCloses(true);
        ads()->ShowRewardedVideoAd();
        run(c.closeAfter);
        ASSERT_TRUE(sim->fullScreen());
        sim->closeFullScreen();
        run(0.1);
        EXPECT_FALSE(sim->fullScreen());
        EXPECT_EQ(prefs::getInt(keys::kCash), c.cash);
        EXPECT_EQ(toasts(), c.toasts);
    }
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

// The store's trial button marks the menu visit: a skipped trial video grants nothing, and any
// later video finished over the store grants the trial instead of cash.
TEST_F(RewardedVideoTest, TrialButtonMarksTheVisitEvenWhenItsVideoIsSkipped) {
    atMainPanel();
    menu.mainPanel.SetActive(false);
    menu.storePanel.SetActive(true);
    menu.store->num = 4;

    sim->setRewardedOutcome(RewardedOutcome::Skip);
    ASSERT_TRUE(runUntil([&] { return ads()->isRewardedVideoAdLoaded; }));
    menu.menu->WatchVideo2();
    ASSERT_TRUE(runUntil([&] { return !toasts().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{kSkipped});
    EXPECT_FALSE(MainMenu::FreeTry);

    sim->setRewardedOutcome(RewardedOutcome::Watch);
    ASSERT_TRUE(runUntil([&] { return ads()->isRewardedVideoAdLoaded; }));
    menu.menu->WatchVideo();
    ASSERT_TRUE(runUntil([&] { return MainMenu::FreeTry; }, 7.0));
    EXPECT_EQ(Store_Script::CarNum, 4);
    EXPECT_EQ(prefs::getInt(keys::kCash), 0);
    EXPECT_FALSE(menu.rewardPanel.activeSelf());
}

}  // namespace
}  // namespace sw::test
