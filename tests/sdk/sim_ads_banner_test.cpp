// What the window is told to draw: banners shown and holding an ad.
#include "sim_ads_fixture.h"

namespace sw::test {
namespace {

// Checks which banners the simulated SDK reports as visible: views that are both shown and loaded,
// listed in creation order. Each test picks a fill mode, creates views, requests ads and runs the
// frame clock past the default latency, since answers come only from a pump. Hide, Show, Destroy
// and releasing the object change the list at once, without a pump. The last test pins the numeric
// order of the positions and the standard size.
constexpr const char* kBanner = "ca-app-pub-0000000000000000/5555555555";
constexpr const char* kRect = "ca-app-pub-0000000000000000/6666666666";

class SimAdsBannerTest : public SimAdsTest {};

TEST_F(SimAdsBannerTest, VisibleOnlyWhenShownAndLoaded) {
    struct Case {
        const char* name;
        AdFill fill;
        // Hide comes after LoadAd but before the first pump, so the view is already hidden when
        // its ad arrives.
        bool hideAtCreation;  // as a normal banner request does
        bool showAfterLoad;
        bool visible;
    };
    const Case cases[] = {
        {"hidden request stays hidden", AdFill::Fill, true, false, false},
        {"hidden request, then shown", AdFill::Fill, true, true, true},
        {"not hidden: shows itself when loaded", AdFill::Fill, false, false, true},
        {"no fill: nothing to show", AdFill::NoFill, false, true, false},
        {"failed: nothing to show", AdFill::Fail, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setFill(AdUnitKind::Banner, c.fill);
        auto banner = sim.CreateBannerView(kBanner, AdSize::Banner(), AdPosition::TopRight);
        banner->LoadAd(kRequest);
        if (c.hideAtCreation) banner->Hide();
        // One frame is 1/60 s, well short of the default latency of 0.5 s, so nothing can be
        // visible yet in any of the cases.
        step();
        EXPECT_TRUE(sim.visibleBanners().empty());  // still loading
        runFor(1.0);
        if (c.showAfterLoad) banner->Show();
        // Stops the test on a wrong count, because the block below reads element 0.
        ASSERT_EQ(sim.visibleBanners().size(), c.visible ? 1u : 0u);
        if (c.visible) {
            const VisibleBanner& v = sim.visibleBanners()[0];
            EXPECT_EQ(v.unitId, kBanner);
            EXPECT_EQ(v.size, AdSize::Banner());
            EXPECT_EQ(v.position, AdPosition::TopRight);
            banner->Hide();
            EXPECT_TRUE(sim.visibleBanners().empty());
        }
    }
}

TEST_F(SimAdsBannerTest, StandardAndRectangleBannersSideBySide) {
    auto banner = sim.CreateBannerView(kBanner, AdSize::Banner(), AdPosition::Bottom);
    // The custom size makes this a rect for the SDK, so it has a fill mode of its own and the
    // NoFill set for banners below does not touch it.
    auto rect = sim.CreateBannerView(kRect, AdSize::Custom(240, 200), AdPosition::BottomLeft);
    sim.setFill(AdUnitKind::Banner, AdFill::NoFill);  // only the standard kind
    banner->LoadAd(kRequest);
    rect->LoadAd(kRequest);
    rect->Hide();
    runFor(1.0);
    EXPECT_TRUE(sim.visibleBanners().empty());
    EXPECT_TRUE(
        timeline().contains("ad", std::string("failed banner ") + kBanner + " No fill", true));
    EXPECT_TRUE(timeline().contains("ad", std::string("loaded rect ") + kRect, true));
    rect->Show();
    EXPECT_TRUE(timeline().contains("ad", std::string("show rect ") + kRect, true));
    ASSERT_EQ(sim.visibleBanners().size(), 1u);
    EXPECT_EQ(sim.visibleBanners()[0].size, AdSize::Custom(240, 200));
    EXPECT_EQ(sim.visibleBanners()[0].position, AdPosition::BottomLeft);

    sim.setFill(AdUnitKind::Banner, AdFill::Fill);
    // Destroyed explicitly first, because the assignment below creates the new view before it
    // releases the old one.
    banner->Destroy();  // replaced, as a repositioned banner is
    banner = sim.CreateBannerView(kBanner, AdSize::Banner(), AdPosition::Center);
    banner->LoadAd(kRequest);
    runFor(1.0);
    ASSERT_EQ(sim.visibleBanners().size(), 2u);
    // The rect was created before the replacement banner, so it now comes first although the
    // original banner was older.
    EXPECT_EQ(sim.visibleBanners()[0].unitId, kRect);  // creation order
    EXPECT_EQ(sim.visibleBanners()[1].unitId, kBanner);
    EXPECT_EQ(sim.visibleBanners()[1].position, AdPosition::Center);
    // Letting go of the object without calling Destroy also takes it off the list.
    banner.reset();
    ASSERT_EQ(sim.visibleBanners().size(), 1u);
    EXPECT_EQ(sim.visibleBanners()[0].unitId, kRect);
}

TEST(AdPositions, ZeroIsTopAndTheOrderIsFixed) {
    EXPECT_EQ(static_cast<int>(AdPosition{}), static_cast<int>(AdPosition::Top));
    const AdPosition order[] = {
        AdPosition::Top,        AdPosition::Bottom,      AdPosition::TopLeft, AdPosition::TopRight,
        AdPosition::BottomLeft, AdPosition::BottomRight, AdPosition::Center};
    // Both the order and the values 0 to 6 are fixed, so inserting a position in the middle fails
    // here.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<int>(order[i]), i);
    EXPECT_EQ(AdSize::Banner().width, 320);
    EXPECT_EQ(AdSize::Banner().height, 50);
}

}  // namespace
}  // namespace sw::test
