// Full-screen ads: how long they cover the game, how a rewarded video ends, who closes them.
#include "sim_ads_fixture.h"

namespace sw::test {
namespace {

// Checks ads that cover the whole screen, from Show to the closed event. Show is called between
// frames and the next pump delivers "opening"; the closing time is counted from that pump, 2 s for
// an interstitial, 5 s for a video watched to its end and 1 s for a skipped one. The helpers load
// an ad and record its events in the fixture's list, so most tests clear the list before showing.
// With player closing on, the ad stays until closeFullScreen, and the moment of closing decides
// whether a video was watched.
constexpr const char* kInter = "ca-app-pub-0000000000000000/2222222222";
constexpr const char* kVideo = "ca-app-pub-0000000000000000/3333333333";

class SimAdsShowTest : public SimAdsTest {
  protected:
    std::unique_ptr<InterstitialAd> loadedInterstitial() {
        auto ad = sim.CreateInterstitialAd(kInter);
        // Recorded before the load, so "loaded" is the first event in the list unless the test
        // clears it.
        record(*ad);
        ad->LoadAd(kRequest);
        runFor(1.0);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    std::unique_ptr<RewardedAd> loadedVideo() {
        auto ad = sim.CreateRewardedAd(kVideo);
        record(*ad);
        ad->LoadAd(kRequest);
        runFor(1.0);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    // Shows during the next frame; returns that frame's time.
    template <class Ad>
    double showNextFrame(Ad& ad) {
        // Show alone does not deliver the opening event; the pump in the next line does, and its
        // time is the zero point for the durations.
        ad.Show();
        step();
        return now();
    }
    double elapsedAt(const std::string& what, double since) const {
        const Seen* s = first(what);
        // An event that never came gives -1, which fails the lower bounds on duration instead of
        // reading through a null pointer.
        return s ? s->time - since : -1;
    }
};

TEST_F(SimAdsShowTest, InterstitialCoversTheGameForTwoSecondsThenClosesItself) {
    auto ad = loadedInterstitial();
    const double shown = showNextFrame(*ad);
    EXPECT_FALSE(ad->IsLoaded());  // used up by the showing
    auto fs = sim.fullScreen();
    ASSERT_TRUE(fs);
    EXPECT_EQ(fs->kind, FullScreenKind::Interstitial);
    EXPECT_EQ(fs->unitId, kInter);
    // The full 2 s are left on the first frame, since the countdown starts at this pump.
    EXPECT_NEAR(fs->secondsLeft, 2.0, 1e-9);
    runFor(1.0);
    ASSERT_TRUE(sim.fullScreen());
    EXPECT_NEAR(sim.fullScreen()->secondsLeft, 1.0, 1e-6);
    // With the second already run this makes 2.5 s, enough to pass the close at 2 s.
    runFor(1.5);
    EXPECT_FALSE(sim.fullScreen());
    EXPECT_EQ(whats(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_NEAR(elapsedAt("opening", shown), 0.0, 1e-9);
    EXPECT_GE(elapsedAt("closed", shown), 2.0 - 1e-9);
    EXPECT_LT(elapsedAt("closed", shown), 2.0 + kFrame);
    const std::string u = kInter;
    // Compares the whole journal, so an extra or repeated line fails as well as a missing one.
    EXPECT_EQ(adLines(),
              (std::vector<std::string>{"request interstitial " + u, "loaded interstitial " + u,
                                        "show interstitial " + u, "opening interstitial " + u,
                                        "closed interstitial " + u}));
}

TEST_F(SimAdsShowTest, RewardedOutcomeDecidesRewardAndCloseTime) {
    struct Case {
        RewardedOutcome outcome;
        double closesAfter;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {RewardedOutcome::Watch, 5.0, {"opening", "reward 1 coins", "closed", "loaded"}},
        {RewardedOutcome::Skip, 1.0, {"opening", "closed", "loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closesAfter);
        // Clears the timeline so that the reward line from the Watch case is not found in the Skip
        // case. The frame clock runs on.
        SetUp();
        sim.setRewardedOutcome(c.outcome);
        auto ad = loadedVideo();
        // As the ad manager does: the next load starts from the closed handler, on the same object.
        ad->OnAdClosed += [&] { ad->LoadAd(kRequest); };
        for (int showing = 0; showing < 2; ++showing) {  // the outcome holds until set again
            seen.clear();
            const double shown = showNextFrame(*ad);
            // The extra second holds the reload started by the closed handler, which takes 0.5 s,
            // so "loaded" ends each list.
            runFor(c.closesAfter + 1.0);
            ASSERT_EQ(whats(), c.events);
            EXPECT_GE(elapsedAt("closed", shown), c.closesAfter - 1e-9);
            EXPECT_LT(elapsedAt("closed", shown), c.closesAfter + kFrame);
            if (c.outcome == RewardedOutcome::Watch) {
                // Same pump, reward first: the ad manager decides "skipped" on close.
                EXPECT_EQ(first("reward 1 coins")->time, first("closed")->time);
            }
            EXPECT_EQ(timeline().contains(
                          "ad", std::string("reward rewarded ") + kVideo + " 1 coins", true),
                      c.outcome == RewardedOutcome::Watch);
            EXPECT_FALSE(sim.fullScreen());
            EXPECT_TRUE(ad->IsLoaded());  // loaded again after the close
        }
    }
}

TEST_F(SimAdsShowTest, RewardEntryPrecedesCloseEntryOnTheTimeline) {
    auto ad = loadedVideo();
    ad->Show();
    runFor(6.0);
    const auto lines = adLines();
    const std::string u = kVideo;
    // Gives the number of lines when the text is missing. The final check shows that the closing
    // line was found, and through the chain of comparisons that the others were too.
    auto at = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) - lines.begin();
    };
    EXPECT_LT(at("show rewarded " + u), at("opening rewarded " + u));
    EXPECT_LT(at("opening rewarded " + u), at("reward rewarded " + u + " 1 coins"));
    EXPECT_LT(at("reward rewarded " + u + " 1 coins"), at("closed rewarded " + u));
    EXPECT_LT(at("closed rewarded " + u), static_cast<long>(lines.size()));
}

TEST_F(SimAdsShowTest, ShowingWhatIsNotLoadedOnlyLeavesATimelineLine) {
    sim.setFill(AdUnitKind::Interstitial, AdFill::NoFill);
    auto inter = sim.CreateInterstitialAd(kInter);
    auto video = sim.CreateRewardedAd(kVideo);
    record(*inter);
    record(*video);
    inter->Show();  // never loaded
    video->Show();
    inter->LoadAd(kRequest);
    runFor(1.0);
    inter->Show();  // load failed
    // Longer than an interstitial lasts, so a wrongly accepted Show would have produced both
    // opening and closing events.
    runFor(3.0);
    EXPECT_EQ(whats(), std::vector<std::string>{"failed No fill"});
    EXPECT_FALSE(sim.fullScreen());
    // Two lines for the interstitial, one from before any load and one after the failed load.
    EXPECT_EQ(timeline().count("ad", std::string("show interstitial ") + kInter + " not loaded"),
              2u);
    EXPECT_EQ(timeline().count("ad", std::string("show rewarded ") + kVideo + " not loaded"), 1u);
}

TEST_F(SimAdsShowTest, OneFullScreenAdAtATime) {
    auto video = loadedVideo();
    auto inter = loadedInterstitial();
    seen.clear();
    video->Show();
    step();
    inter->Show();  // refused: the video covers the screen
    step();
    // The refused Show does not use the ad up, which is why it can be shown later without another
    // load.
    EXPECT_TRUE(inter->IsLoaded());
    EXPECT_EQ(sim.fullScreen()->kind, FullScreenKind::Rewarded);
    // With the two steps before it this passes the 5 s of the video, so the screen is free for the
    // interstitial.
    runFor(5.0);
    EXPECT_FALSE(sim.fullScreen());
    inter->Show();
    step();
    ASSERT_TRUE(sim.fullScreen());
    EXPECT_EQ(sim.fullScreen()->kind, FullScreenKind::Interstitial);
    runFor(2.5);
    // Both ads write to the same list. A single "opening" before the video's "closed" shows that
    // the refused Show opened nothing.
    EXPECT_EQ(whats(), (std::vector<std::string>{"opening", "reward 1 coins", "closed", "opening",
                                                 "closed"}));
}

TEST_F(SimAdsShowTest, WithThePlayerClosingAdsStayUntilClosed) {
    sim.setPlayerCloses(true);
    // Set to Skip so that the rewards at 5 s and 8 s can only come from how long the video stayed
    // open.
    sim.setRewardedOutcome(RewardedOutcome::Skip);  // the player decides, not the setting
    struct Case {
        double closeAfter;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {3.0, {"opening", "closed"}},                    // before the end: skipped
        {5.0, {"opening", "reward 1 coins", "closed"}},  // at the end: watched
        {8.0, {"opening", "reward 1 coins", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        auto ad = loadedVideo();
        seen.clear();
        const double shown = showNextFrame(*ad);
        runFor(c.closeAfter);
        ASSERT_TRUE(sim.fullScreen());
        // Closing after 3 s leaves 2 s on the clock, while after 8 s the value stops at 0 and does
        // not go negative.
        EXPECT_NEAR(sim.fullScreen()->secondsLeft, std::max(0.0, 5.0 - c.closeAfter), 1e-6);
        sim.closeFullScreen();
        sim.closeFullScreen();  // a double click closes once
        step();
        EXPECT_FALSE(sim.fullScreen());
        EXPECT_EQ(whats(), c.events);
        if (c.closeAfter > 5.0) {
            // A real network rewards when the video ends, while it still covers the game.
            EXPECT_NEAR(elapsedAt("reward 1 coins", shown), 5.0, kFrame);
        }
    }
    auto inter = loadedInterstitial();
    seen.clear();
    inter->Show();
    // Far past the 2 s after which an interstitial would close by itself, yet it must still be on
    // screen.
    runFor(10.0);
    ASSERT_TRUE(sim.fullScreen());
    EXPECT_EQ(sim.fullScreen()->secondsLeft, 0.0);
    sim.closeFullScreen();
    step();
    EXPECT_EQ(whats(), (std::vector<std::string>{"opening", "closed"}));
    EXPECT_TRUE(
        timeline().contains("ad", std::string("player closes interstitial ") + kInter, true));
}

TEST_F(SimAdsShowTest, HeadlessCloseBeforeTheEndIsASkip) {
    auto ad = loadedVideo();
    seen.clear();
    ad->Show();
    // Neither player closing nor an outcome is set here. Left to run, a video with these defaults
    // ends in a reward at 5 s.
    runFor(2.0);
    sim.closeFullScreen();
    // Runs past the moment the video would have ended, so a late reward or a second close would be
    // in the list.
    runFor(5.0);
    EXPECT_EQ(whats(), (std::vector<std::string>{"opening", "closed"}));
}

}  // namespace
}  // namespace sw::test
