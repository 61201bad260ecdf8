// Loading: fill outcomes, latency on pump times, initialisation, script words.
#include <optional>

#include "sim_ads_fixture.h"

namespace sw::test {
namespace {

// Checks how a load request becomes an answer: which event each fill mode gives, how long it takes
// and what a later request does to it. A request made between frames starts its latency at the
// next pump and is answered by the first pump at or after the due time. Fill modes and latencies
// live in the fixture's SDK and last until set again, so the order of cases matters. The remaining
// tests cover initialisation, parsing of script words and the slot for the installed SDK.
constexpr const char* kUnit = "ca-app-pub-0000000000000000/1111111111";

// Creates an ad of the given kind, records its events and loads it.
class AnyAd {
  public:
    // Sets exactly one of the three pointers. Banner and Rect share the BannerView type and differ
    // in the size asked for.
    AnyAd(SimAdsSdk& sim, AdUnitKind kind) {
        switch (kind) {
            case AdUnitKind::Banner:
                banner_ = sim.CreateBannerView(kUnit, AdSize::Banner(), AdPosition::Bottom);
                break;
            case AdUnitKind::Rect:
                banner_ =
                    sim.CreateBannerView(kUnit, AdSize::Custom(240, 200), AdPosition::BottomLeft);
                break;
            case AdUnitKind::Interstitial:
                inter_ = sim.CreateInterstitialAd(kUnit);
                break;
            case AdUnitKind::Rewarded:
                rewarded_ = sim.CreateRewardedAd(kUnit);
                break;
        }
    }
    // Takes a generic callable because it is compiled against each of the three ad types, even
    // though only one of them is set at run time.
    template <class F>
    void each(F&& f) {
        if (banner_) f(*banner_);
        if (inter_) f(*inter_);
        if (rewarded_) f(*rewarded_);
    }
    void load() {
        each([](auto& ad) { ad.LoadAd(kRequest); });
    }
    // Gives nullopt for both banner kinds, which callers take as nothing to check.
    std::optional<bool> isLoaded() const {
        if (inter_) return inter_->IsLoaded();
        if (rewarded_) return rewarded_->IsLoaded();
        return std::nullopt;
    }

  private:
    std::unique_ptr<BannerView> banner_;
    std::unique_ptr<InterstitialAd> inter_;
    std::unique_ptr<RewardedAd> rewarded_;
};

class SimAdsLoadTest : public SimAdsTest {
  protected:
    AnyAd make(AdUnitKind kind) {
        AnyAd ad(sim, kind);
        // The handlers refer to the fixture and the ad sits behind a pointer, so returning the
        // holder by value does not disturb them.
        ad.each([this](auto& a) { record(a); });
        return ad;
    }
};

struct FillCase {
    AdUnitKind kind;
    AdFill fill;
    const char* event;     // what the ad hears
    const char* timeline;  // what the journal says, after "ad "
};

TEST_F(SimAdsLoadTest, EachKindAnswersWithItsFillMode) {
    const FillCase cases[] = {
        {AdUnitKind::Banner, AdFill::Fill, "loaded", "loaded banner"},
        {AdUnitKind::Banner, AdFill::NoFill, "failed No fill", "failed banner"},
        {AdUnitKind::Banner, AdFill::Fail, "failed Internal error", "failed banner"},
        {AdUnitKind::Rect, AdFill::Fill, "loaded", "loaded rect"},
        {AdUnitKind::Rect, AdFill::NoFill, "failed No fill", "failed rect"},
        {AdUnitKind::Rect, AdFill::Fail, "failed Internal error", "failed rect"},
        {AdUnitKind::Interstitial, AdFill::Fill, "loaded", "loaded interstitial"},
        {AdUnitKind::Interstitial, AdFill::NoFill, "failed No fill", "failed interstitial"},
        {AdUnitKind::Interstitial, AdFill::Fail, "failed Internal error", "failed interstitial"},
        {AdUnitKind::Rewarded, AdFill::Fill, "loaded", "loaded rewarded"},
        {AdUnitKind::Rewarded, AdFill::NoFill, "failed No fill", "failed rewarded"},
        {AdUnitKind::Rewarded, AdFill::Fail, "failed Internal error", "failed rewarded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(adUnitKindName(c.kind)) + " -> " + c.event);
        // Called by hand to clear the timeline, or the entries of an earlier case could satisfy
        // this one's checks. It does not clear seen, hence the next line.
        SetUp();
        seen.clear();
        sim.setFill(c.kind, c.fill);
        AnyAd ad = make(c.kind);
        ad.load();
        // Other kinds are not affected by this kind's mode.
        for (AdUnitKind other :
             {AdUnitKind::Banner, AdUnitKind::Rect, AdUnitKind::Interstitial, AdUnitKind::Rewarded})
            if (other != c.kind) {
                EXPECT_EQ(sim.fill(other), AdFill::Fill);
            }
        // Twice the default latency of 0.5 s, leaving room for a second, unwanted answer to show
        // up in the list.
        runFor(1.0);
        ASSERT_EQ(whats(), std::vector<std::string>{c.event});
        const std::string kind(adUnitKindName(c.kind));
        EXPECT_TRUE(timeline().contains("ad", "request " + kind + " " + kUnit, true));
        // Failed entries carry a reason after the unit id, such as "No fill", so this lookup does
        // not ask for the whole text to match.
        EXPECT_TRUE(timeline().contains("ad", std::string(c.timeline) + " " + kUnit));
        if (auto loaded = ad.isLoaded()) {
            EXPECT_EQ(*loaded, c.fill == AdFill::Fill);
        }
        // Put back because later cases expect every kind but their own to be at Fill.
        sim.setFill(c.kind, AdFill::Fill);
    }
}

TEST_F(SimAdsLoadTest, LoadTakesItsLatencyCountedFromThePumpOfTheRequestFrame) {
    struct Case {
        std::optional<double> latency;  // nullopt: the default
        double expected;
    };
    // The default has to come first: a latency set for one case stays set, so a later nullopt
    // would measure the previous value.
    for (const Case& c : {Case{std::nullopt, 0.5}, Case{1.25, 1.25}, Case{0.0, 0.0}}) {
        SCOPED_TRACE(c.expected);
        seen.clear();
        if (c.latency) sim.setLatency(AdUnitKind::Interstitial, *c.latency);
        runFor(0.5);
        // For example, a request made after frame 30 is counted from the pump of frame 31.
        const double asked = now() + kFrame;  // the request is made during the next frame
        auto ad = sim.CreateInterstitialAd(kUnit);
        record(*ad);
        ad->LoadAd(kRequest);
        EXPECT_FALSE(ad->IsLoaded());
        runFor(2.0);
        const Seen* loaded = first("loaded");
        ASSERT_NE(loaded, nullptr);
        EXPECT_GE(loaded->time - asked, c.expected - 1e-9);
        // Answers come only on frames, so up to one frame of delay is allowed. The lower bound
        // forgives 1e-9 for rounding in the subtraction.
        EXPECT_LT(loaded->time - asked, c.expected + kFrame);
        EXPECT_TRUE(ad->IsLoaded());
    }
}

TEST_F(SimAdsLoadTest, LoadInFlightKeepsTheAnswerItWasGiven) {
    auto ad = sim.CreateInterstitialAd(kUnit);
    record(*ad);
    ad->LoadAd(kRequest);
    // This pump takes up the load while the mode is still Fill; the change below can affect only
    // later requests.
    step();
    sim.setFill(AdUnitKind::Interstitial, AdFill::NoFill);
    runFor(1.0);
    EXPECT_EQ(whats(), std::vector<std::string>{"loaded"});
    ad = sim.CreateInterstitialAd(kUnit);
    record(*ad);
    // Drops the first ad's "loaded", so the list holds only what the second ad hears.
    seen.clear();
    ad->LoadAd(kRequest);
    runFor(1.0);
    EXPECT_EQ(whats(), std::vector<std::string>{"failed No fill"});
}

TEST_F(SimAdsLoadTest, ALaterLoadOfTheSameObjectReplacesTheOneInFlight) {
    auto ad = sim.CreateRewardedAd(kUnit);
    record(*ad);
    ad->LoadAd(kRequest);
    // 18 frames, short of the 30 that the default latency takes, so the first load is still
    // unanswered.
    runFor(0.3);
    ad->LoadAd(kRequest);  // a second press while still loading
    const double asked = now() + kFrame;
    runFor(2.0);
    ASSERT_EQ(whats(), std::vector<std::string>{"loaded"});
    // Measured from the second request: the answer comes no sooner than 0.5 s after it, so the
    // first request's waiting time does not count.
    EXPECT_GE(seen[0].time - asked, 0.5 - 1e-9);
    EXPECT_EQ(timeline().count("ad", std::string("request rewarded ") + kUnit), 2u);
}

TEST_F(SimAdsLoadTest, RequestFromAHandlerIsDeliveredNoSoonerThanTheNextPump) {
    // With no latency, a request made in a handler is due at once, which is the case that could
    // loop within one pump.
    sim.setLatency(AdUnitKind::Interstitial, 0);
    auto ad = sim.CreateInterstitialAd(kUnit);
    int loads = 0;
    ad->OnAdLoaded += [&] {
        if (++loads < 3) ad->LoadAd(kRequest);  // would spin forever inside one pump otherwise
    };
    ad->LoadAd(kRequest);
    step();
    // One answer per step, although each handler call asks again before the pump ends.
    EXPECT_EQ(loads, 1);
    step();
    EXPECT_EQ(loads, 2);
    step();
    EXPECT_EQ(loads, 3);
}

TEST_F(SimAdsLoadTest, InitialisationCompletesOnTheFirstPumpWithTheAdapterStates) {
    sim.setAdapterState(SimAdsSdk::kMediationAdapter, AdapterState::NotReady);
    std::optional<AdapterStatusMap> status;
    sim.Initialize([&](const AdapterStatusMap& m) { status = m; });
    // The callback does not run inside Initialize, so callers cannot count on a status when it
    // returns.
    EXPECT_FALSE(status);
    step();
    ASSERT_TRUE(status);
    const AdapterStatusMap expected{{SimAdsSdk::kMainAdapter, AdapterState::Ready},
                                    {SimAdsSdk::kMediationAdapter, AdapterState::NotReady}};
    EXPECT_EQ(*status, expected);
    status.reset();
    runFor(1.0);
    EXPECT_FALSE(status);  // once per Initialize
}

TEST(SimAdsWords, ScriptWordsParse) {
    EXPECT_EQ(parseAdUnitKind("banner"), AdUnitKind::Banner);
    EXPECT_EQ(parseAdUnitKind("rect"), AdUnitKind::Rect);
    EXPECT_EQ(parseAdUnitKind("interstitial"), AdUnitKind::Interstitial);
    EXPECT_EQ(parseAdUnitKind("rewarded"), AdUnitKind::Rewarded);
    // Words are case-sensitive, and an unknown one gives nullopt instead of a default.
    EXPECT_EQ(parseAdUnitKind("Banner"), std::nullopt);
    EXPECT_EQ(parseAdFill("fill"), AdFill::Fill);
    EXPECT_EQ(parseAdFill("nofill"), AdFill::NoFill);
    EXPECT_EQ(parseAdFill("fail"), AdFill::Fail);
    EXPECT_EQ(parseAdFill("no"), std::nullopt);
    EXPECT_EQ(parseRewardedOutcome("watch"), RewardedOutcome::Watch);
    EXPECT_EQ(parseRewardedOutcome("skip"), RewardedOutcome::Skip);
    EXPECT_EQ(parseRewardedOutcome(""), std::nullopt);
}

TEST(AdsInstall, AccessorNeedsAnInstalledSdk) {
    ads::install(nullptr);
    EXPECT_FALSE(ads::installed());
    EXPECT_THROW(ads::sdk(), std::logic_error);
    auto sim = std::make_unique<SimAdsSdk>();
    // Compared by address below, to show that install keeps this object and does not make another.
    AdsSdk* raw = sim.get();
    ads::install(std::move(sim));
    EXPECT_EQ(&ads::sdk(), raw);
    // The slot is shared by the process, so it is left empty for whichever test runs next.
    ads::install(nullptr);
}

}  // namespace
}  // namespace sw::test
