// The ad manager as scripts, level files and a fresh launch see it.
#include "ads_fixture.h"
#include "platform/reflect.h"

namespace sw {
// The tests find AdsManager in the class registry by its name, then check the kind of its members,
// read fields and invoke handlers on a live component, the way callers that know only strings do.
// Registration has to come before the first lookup, so the fixture does it in its set-up. Results
// are checked through the same simulated SDK and timeline as direct calls, which shows that a call
// by name takes the same path.
void registerAdsClasses();
}

namespace sw::test {
namespace {

class AdsDescribeTest : public AdsTest {
  protected:
    // Google Test runs this before each test, so registration is repeated when several tests share
    // a process and has to tolerate that.
    void SetUp() override { registerAdsClasses(); }
    // Returns a reference and therefore has no null to hand back. The fatal ASSERT macros need a
    // void function, so a missing class is thrown instead, and Google Test reports the exception
    // as a failure of the running test.
    static const ClassInfo& info() {
        const ClassInfo* c = Registry::get().find("AdsManager");
        if (!c) throw std::logic_error("AdsManager not registered");
        return *c;
    }
    // A misspelled or unregistered name throws with that name in the message, which keeps the
    // callers free of null checks.
    static const MemberInfo& member(const char* name) {
        const MemberInfo* m = info().find(name);
        if (!m) throw std::logic_error(std::string("no member ") + name);
        return *m;
    }
};

TEST_F(AdsDescribeTest, ListsEveryFieldOperationAndTheSlot) {
    // The check runs from this list to the registry, so a member that is registered but not listed
    // here goes unnoticed. Extend the list together with the registration.
    const struct {
        const char* name;
        MemberKind kind;
    } members[] = {
        {"BannerAdPosition", MemberKind::Field}, {"BannerAdID", MemberKind::Field},
        {"InterstitialMediationID", MemberKind::Field}, {"InterstitialLoadingID", MemberKind::Field},
        {"RewardedVideoAdID", MemberKind::Field}, {"RectBannerAdID", MemberKind::Field},
        {"IsShowTestAds", MemberKind::Field}, {"ShowDebugLogs", MemberKind::Field},
        {"isVideoCompleted", MemberKind::Field}, {"isRectBannerAdLoaded", MemberKind::Field},
        {"isRewardedVideoAdLoaded", MemberKind::Field}, {"AdLoadingCanvas", MemberKind::Field},
        {"RequestBannerAd", MemberKind::Handler}, {"ShowBannerAd", MemberKind::Handler},
        {"HideBannerAd", MemberKind::Handler}, {"HideBannerAdBottom", MemberKind::Handler},
        {"ShowBannerReposition", MemberKind::Handler}, {"RequestRectBannerAd", MemberKind::Handler},
        {"ShowRectBannerAd", MemberKind::Handler}, {"HideRectBannerAd", MemberKind::Handler},
        {"RequestInterstitialMediation", MemberKind::Handler},
        {"RequestInterstitialLoading", MemberKind::Handler},
        {"ShowInterstitialMediation", MemberKind::Handler},
        {"ShowInterstitialLoading", MemberKind::Handler},
        {"RequestRewardedVideoAd", MemberKind::Handler}, {"ShowRewardedVideoAd", MemberKind::Handler},
        {"OnRewardedVideoComplete", MemberKind::Handler},
        {"OnRewardedVideoSkipped", MemberKind::Handler}, {"LogEvent", MemberKind::Handler},
        {"Instance", MemberKind::Static},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(member(m.name).kind, m.kind);
    }
    EXPECT_EQ(member("LogEvent").argType, ValueType::String);
    // The banner position travels as a plain integer, since a control can pass a number but not
    // the enum type.
    EXPECT_EQ(member("ShowBannerReposition").argType, ValueType::Int);
}

TEST_F(AdsDescribeTest, ScriptsReachTheLiveManager) {
    launchLoaded();
    Component* live = Registry::get().liveInstance("AdsManager");
    ASSERT_EQ(live, ads());
    // std::get throws if the stored type differs, so these two lines check the value type as well
    // as the value.
    EXPECT_EQ(std::get<bool>(member("isRewardedVideoAdLoaded").get(*live)), true);
    EXPECT_EQ(std::get<int>(member("BannerAdPosition").get(*live)),
              static_cast<int>(AdPosition::Bottom));
    // Invoked by name with a string argument, the handler must deliver the event to the same sink
    // as a direct LogEvent call.
    member("LogEvent").invoke(*live, std::string("from_script"));
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_EQ(sink->records()[0].name, "from_script");
}

// Scene controls pass the position as its number; one out of range takes the nearest.
TEST_F(AdsDescribeTest, RepositionFromAControlTakesThePositionsNumber) {
    // The valid numbers run from 0 (Top) to 6 (Center). So 99 is brought down to Center and -2 up
    // to Top, and both of those must leave a log line, while the values in range must not.
    const struct {
        int given;
        AdPosition used;
        bool logged;
    } cases[] = {
        {3, AdPosition::TopRight, false},
        {0, AdPosition::Top, false},
        {6, AdPosition::Center, false},
        {99, AdPosition::Center, true},
        {-2, AdPosition::Top, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        launchLoaded();
        // Startup writes adapter lines to the log. They have to be cleared here, or the check for
        // an empty log would fail for the rows in range.
        timeline().clear();
        member("ShowBannerReposition").invoke(*ads(), c.given);
        // The repositioned banner becomes visible only after its load, so time has to pass before
        // the list is read.
        run(1.0);
        ASSERT_EQ(sim->visibleBanners().size(), 1u);
        EXPECT_EQ(sim->visibleBanners()[0].position, c.used);
        EXPECT_EQ(!lines("log").empty(), c.logged);
    }
}

TEST_F(AdsDescribeTest, AFreshLaunchEmptiesTheSlot) {
    launchLoaded();
    ASSERT_TRUE(AdsManager::Instance);
    // The slot is a static and would otherwise outlive the launch that filled it. Resetting it
    // through the registry needs no live object.
    member("Instance").reset();
    EXPECT_FALSE(AdsManager::Instance);
    // Checked in addition to the truth test, because a handle could read as false and still hold a
    // stale pointer.
    EXPECT_EQ(AdsManager::Instance.ptr, nullptr);
}

}  // namespace
}  // namespace sw::test
