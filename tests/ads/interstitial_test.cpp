// Interstitial placements: the cover, the one-second delay in real time, what happens when
// nothing is loaded, and the reload after a close.
#include "ads_fixture.h"
#include "platform/time.h"

namespace sw::test {
namespace {

constexpr double kTol = 1e-6;

class InterstitialTest : public AdsTest {
  protected:
    static std::string line(const char* what, const char* unit) {
        return std::string(what) + " interstitial " + unit;
    }
};

TEST_F(InterstitialTest, ShowsOneSecondLaterInRealTimeWhilePaused) {
    struct Case {
        const char* name;
        void (AdsManager::*show)();
        const char* unit;
    };
    const Case cases[] = {
        {"mediation", &AdsManager::ShowInterstitialMediation, kMediationId},
        {"loading", &AdsManager::ShowInterstitialLoading, kLoadingId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchLoaded();
        gametime::setTimeScale(0);
        const double t0 = now();
        (ads()->*c.show)();
        EXPECT_TRUE(canvas().activeSelf());
        run(3.5);

        EXPECT_NEAR(timeOf("ad", line("show", c.unit), t0) - t0, 1.0, kTol);
        EXPECT_NEAR(timeOf("panel", "AdLoadingCanvas hidden", t0) - t0, 1.2, kTol);
        EXPECT_FALSE(canvas().activeSelf());
        // Closed by itself 2 s after it showed: the next one is requested at once.
        const double closed = timeOf("ad", line("closed", c.unit), t0);
        ASSERT_GT(closed, 0);
        EXPECT_NEAR(timeOf("ad", line("request", c.unit), closed), closed, kTol);
        EXPECT_EQ(adCount(line("request", c.unit)), 2u);
        EXPECT_EQ(gametime::timeScale(), 0.0f);
    }
}

TEST_F(InterstitialTest, NothingLoadedKeepsTheCoverForItsTimeAndRequestsAgain) {
    launch();
    sim->setFill(AdUnitKind::Interstitial, AdFill::NoFill);
    run(1.0);
    ASSERT_EQ(adCount(line("request", kMediationId)), 1u);

    const double t0 = now();
    ads()->ShowInterstitialMediation();
    run(2.0);
    EXPECT_NEAR(timeOf("ad", line("request", kMediationId), t0) - t0, 1.0, kTol);
    EXPECT_EQ(adCount(line("request", kMediationId)), 2u);
    EXPECT_EQ(adCount(line("show", kMediationId)), 0u);
    EXPECT_FALSE(sim->fullScreen());
    EXPECT_NEAR(timeOf("panel", "AdLoadingCanvas hidden", t0) - t0, 1.2, kTol);
    EXPECT_TRUE(toasts().empty());
    // A failed load is not retried by a timer.
    run(5.0);
    EXPECT_EQ(adCount(line("request", kMediationId)), 2u);
}

// Two calls run two routines: the cover goes off when the first ends, and the second, finding
// the ad used up, asks for a new one.
TEST_F(InterstitialTest, OverlappingCallsAreNotMerged) {
    launchLoaded();
    const double t0 = now();
    ads()->ShowInterstitialMediation();
    run(0.5);
    ads()->ShowInterstitialMediation();
    run(1.0);
    EXPECT_NEAR(timeOf("ad", line("show", kMediationId), t0) - t0, 1.0, kTol);
    EXPECT_NEAR(timeOf("panel", "AdLoadingCanvas hidden", t0) - t0, 1.2, kTol);
    EXPECT_NEAR(timeOf("ad", line("request", kMediationId), t0) - t0, 1.5, kTol);
    EXPECT_EQ(adCount(line("show", kMediationId)), 1u);
}

}  // namespace
}  // namespace sw::test
