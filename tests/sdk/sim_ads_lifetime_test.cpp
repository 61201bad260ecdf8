// Destroyed or replaced ad objects never hear of their pending events (run under ASan too).
#include "sim_ads_fixture.h"

namespace sw::test {
namespace {

// Checks what happens when ad objects and the SDK end in an awkward order: an ad released while
// loading, replaced from its own handler or gone while it covers the screen, and an SDK gone
// before its ads. Handlers count what they hear in counters that survive the ad, so silence can be
// checked after the release. The loads need pumps to finish, so each test runs the clock past the
// point where the missing event would have come.
constexpr const char* kUnit = "ca-app-pub-0000000000000000/4444444444";

class SimAdsLifetimeTest : public SimAdsTest {};

// Counts every event an object gets; the counter outlives the object.
template <class Ad>
std::shared_ptr<int> countEvents(Ad& ad) {
    // Each handler holds its own share of the counter, so the test can still read it after the ad
    // and its handlers are destroyed.
    auto n = std::make_shared<int>(0);
    ad.OnAdLoaded += [n] { ++*n; };
    ad.OnAdFailedToLoad += [n](const std::string&) { ++*n; };
    ad.OnAdOpening += [n] { ++*n; };
    ad.OnAdClosed += [n] { ++*n; };
    if constexpr (requires { ad.OnUserEarnedReward; })
        ad.OnUserEarnedReward += [n](const Reward&) { ++*n; };
    return n;
}

TEST_F(SimAdsLifetimeTest, ObjectLetGoWhileLoadingHearsNothing) {
    for (AdFill fill : {AdFill::Fill, AdFill::NoFill}) {
        for (AdUnitKind k : {AdUnitKind::Banner, AdUnitKind::Interstitial, AdUnitKind::Rewarded})
            sim.setFill(k, fill);
        auto banner = sim.CreateBannerView(kUnit, AdSize::Banner(), AdPosition::Top);
        auto inter = sim.CreateInterstitialAd(kUnit);
        auto video = sim.CreateRewardedAd(kUnit);
        auto b = countEvents(*banner), i = countEvents(*inter), v = countEvents(*video);
        banner->LoadAd(kRequest);
        inter->LoadAd(kRequest);
        video->LoadAd(kRequest);
        // One pump puts the loads in flight; with the default latency of 0.5 s they are still
        // unanswered when the objects go.
        step();
        banner.reset();
        inter.reset();
        video.reset();
        // Well past the latency, so an answer still aimed at a released object would have come by
        // now.
        runFor(2.0);
        EXPECT_EQ(*b + *i + *v, 0);
        EXPECT_TRUE(sim.visibleBanners().empty());
    }
}

TEST_F(SimAdsLifetimeTest, ReplacedInterstitialLosesItsLoadToItsSuccessor) {
    std::unique_ptr<InterstitialAd> ad;
    std::vector<std::shared_ptr<int>> counts;
    for (int i = 0; i < 3; ++i) {  // requested again before the first load answers
        // The new ad is created before the assignment releases the old one, so for a moment both
        // exist with the old load pending.
        ad = sim.CreateInterstitialAd(kUnit);
        counts.push_back(countEvents(*ad));
        ad->LoadAd(kRequest);
        step();
    }
    runFor(1.0);
    EXPECT_EQ(*counts[0], 0);
    EXPECT_EQ(*counts[1], 0);
    EXPECT_EQ(*counts[2], 1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(SimAdsLifetimeTest, ClosedHandlerMayReplaceTheAdThatIsClosing) {
    std::unique_ptr<InterstitialAd> ad = sim.CreateInterstitialAd(kUnit);
    int replaced = 0;
    auto afterReplace = std::make_shared<int>(0);
    // A std::function because the closed handler has to call it again by name. It is captured by
    // reference and must outlive the ads that use it.
    std::function<void()> request = [&] {
        ad = sim.CreateInterstitialAd(kUnit);
        ad->OnAdClosed += [&] {
            ++replaced;
            // Replaces ad and so destroys the object whose handler is running; nothing may touch
            // that object after this call.
            request();
        };
        ad->OnAdClosed += [afterReplace] { ++*afterReplace; };  // the sender is gone by now
        ad->LoadAd(kRequest);
    };
    request();
    for (int round = 0; round < 3; ++round) {
        runFor(1.0);
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        // A showing lasts 2 s, so 2.5 s includes the close and the request made from its handler,
        // and the next round finds a new ad.
        runFor(2.5);
        EXPECT_FALSE(sim.fullScreen());
    }
    EXPECT_EQ(replaced, 3);
    EXPECT_EQ(*afterReplace, 0);
}

TEST_F(SimAdsLifetimeTest, ScreenClosesEvenWhenItsAdIsGone) {
    auto ad = sim.CreateInterstitialAd(kUnit);
    auto n = countEvents(*ad);
    ad->LoadAd(kRequest);
    runFor(1.0);
    ad->Show();
    step();
    ASSERT_EQ(*n, 2);  // loaded, opening
    ad.reset();
    runFor(1.0);
    ASSERT_TRUE(sim.fullScreen());
    // The first frame and 1 s left the ad on screen; this brings the total past its 2 s, and the
    // screen must close without the object.
    runFor(1.5);
    EXPECT_FALSE(sim.fullScreen());
    EXPECT_EQ(*n, 2);
    EXPECT_TRUE(timeline().contains(
        "ad", std::string("closed interstitial ") + kUnit + " (object destroyed)", true));
}

TEST_F(SimAdsLifetimeTest, DestroyedBannerIsInertButSafeToLetGo) {
    auto banner = sim.CreateBannerView(kUnit, AdSize::Banner(), AdPosition::Bottom);
    auto n = countEvents(*banner);
    banner->LoadAd(kRequest);
    runFor(1.0);
    ASSERT_EQ(sim.visibleBanners().size(), 1u);
    // This second load is in flight when Destroy is called and must never answer, so the count
    // stays at 1 from the first load.
    banner->LoadAd(kRequest);
    step();
    banner->Destroy();
    EXPECT_TRUE(sim.visibleBanners().empty());
    banner->Show();
    banner->LoadAd(kRequest);
    banner->Destroy();
    runFor(1.0);
    EXPECT_EQ(*n, 1);
    EXPECT_TRUE(sim.visibleBanners().empty());
    // Destroy was called twice but leaves a single line.
    EXPECT_EQ(timeline().count("ad", std::string("destroy banner ") + kUnit), 1u);
    banner.reset();
}

TEST(SimAdsGone, ObjectsOutlivingTheSdkDoNothing) {
    auto sim = std::make_unique<SimAdsSdk>();
    auto inter = sim->CreateInterstitialAd(kUnit);
    auto video = sim->CreateRewardedAd(kUnit);
    auto banner = sim->CreateBannerView(kUnit, AdSize::Custom(240, 200), AdPosition::BottomLeft);
    inter->LoadAd(kRequest);
    // The load is now pending, so the SDK goes away with work still queued for an ad that lives
    // on.
    sim->pump(0);
    sim.reset();
    inter->LoadAd(kRequest);
    inter->Show();
    video->Show();
    banner->Show();
    banner->Destroy();
    EXPECT_FALSE(inter->IsLoaded());
}

TEST(SimAdsGone, HandlerMayUninstallTheSdkMidPump) {
    timeline().clear();
    ads::install(std::make_unique<SimAdsSdk>());
    auto* sim = dynamic_cast<SimAdsSdk*>(&ads::sdk());
    ASSERT_NE(sim, nullptr);
    auto first = sim->CreateInterstitialAd(kUnit);
    auto second = sim->CreateInterstitialAd(kUnit);
    int heard = 0;
    first->OnAdLoaded += [&] {
        ++heard;
        // Runs inside the SDK's own pump, which still has the second ad's answer to deliver.
        ads::install(nullptr);  // as a relaunch would
    };
    second->OnAdLoaded += [&] { ++heard; };
    first->LoadAd(kRequest);
    second->LoadAd(kRequest);
    sim->pump(0);
    // Both loads started at time 0 and are due by 1 s, so one pump delivers both. The first
    // handler uninstalls the SDK, so sim must not be used after this call.
    sim->pump(1);
    EXPECT_EQ(heard, 2);  // the pump under way finishes what was due
    first.reset();
    second.reset();
}

}  // namespace
}  // namespace sw::test
