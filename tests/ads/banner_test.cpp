// The standard and rectangle banners: hidden loads, showing, repositioning, and what a failed
// load does to the backdrop of the scene that is showing.
#include "ads_fixture.h"

namespace sw::test {
namespace {

// The tests bring the game up through the fixture, call the manager's banner methods, advance
// simulated time, and then compare two records: the banners the simulated SDK has on screen and
// the ad lines on the timeline. A bare launch() stops before the manager has requested anything,
// so a fill mode set there decides the outcome of the first load. launchLoaded() is used where the
// test needs the first loads already finished. Request counts matter as much as visibility,
// because a second request for a unit means its view was replaced rather than reused.
class BannerTest : public AdsTest {
  protected:
    std::vector<VisibleBanner> visible() const { return sim->visibleBanners(); }
    // Matches on the unit id because the standard and rectangle banners share one list of visible
    // banners.
    bool bannerVisible(const char* unit) const {
        for (const auto& b : sim->visibleBanners())
            if (b.unitId == unit) return true;
        return false;
    }
};

TEST_F(BannerTest, FailedLoadHidesTheBackdropOfTheActiveSceneOnly) {
    struct Case {
        const char* scene;
        AdUnitKind unit;
        // Which of the four backdrops remain shown afterwards.
        bool menuBanner, menuRect, levelBanner, levelRect;
    };
    // In the first row the standard banner fails during gameplay: levelBanner goes false and
    // levelRect stays true. Both menu backdrops are expected to read false in that scene. Under
    // kElsewhere all four stay shown, so a failure there touches none of them.
    const Case cases[] = {
        {kGameplayScene, AdUnitKind::Banner, false, false, false, true},
        {kGameplayScene, AdUnitKind::Rect, false, false, true, false},
        {kMainMenuScene, AdUnitKind::Banner, false, true, false, false},
        {kMainMenuScene, AdUnitKind::Rect, true, false, false, false},
        {kElsewhere, AdUnitKind::Banner, true, true, true, true},
        {kElsewhere, AdUnitKind::Rect, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::string(adUnitKindName(c.unit)));
        launch();
        // The fill has to be set before run(), since the first frame is when the manager sends its
        // requests.
        sim->setFill(c.unit, AdFill::Fail);
        engine->loadNow(c.scene);  // before the ad manager starts and requests
        run(1.0);
        EXPECT_EQ(menu.BannerBg.activeSelf(), c.menuBanner);
        EXPECT_EQ(menu.RectBG.activeSelf(), c.menuRect);
        EXPECT_EQ(level.BannerBg.activeSelf(), c.levelBanner);
        EXPECT_EQ(level.RectBG.activeSelf(), c.levelRect);
        // Only a rectangle failure leaves this flag false; when the standard banner is the failing
        // unit, the rectangle still loads normally.
        EXPECT_EQ(ads()->isRectBannerAdLoaded, c.unit != AdUnitKind::Rect);
        // No retry after a failure.
        run(3.0);
        // By now 4 simulated seconds have passed since launch, and the startup request must still
        // be the only one for the failed unit.
        EXPECT_EQ(adCount(std::string("request ") + std::string(adUnitKindName(c.unit)) + " " +
                          (c.unit == AdUnitKind::Rect ? kRectId : kBannerId)),
                  1u);
    }
}

TEST_F(BannerTest, StandardBannerLoadsHiddenUntilShown) {
    launchLoaded();
    EXPECT_TRUE(visible().empty());
    ads()->ShowBannerAd();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible()[0].unitId, kBannerId);
    EXPECT_EQ(visible()[0].position, AdPosition::Bottom);
    EXPECT_EQ(visible()[0].size, AdSize::Banner());
    ads()->HideBannerAd();
    EXPECT_TRUE(visible().empty());
    ads()->ShowBannerAd();
    // The second hide method acts on the same standard banner, so either one takes it off the
    // screen.
    ads()->HideBannerAdBottom();
    EXPECT_TRUE(visible().empty());
    // Two shows and two hides reuse the view requested at startup, so the count stays at one.
    EXPECT_EQ(adCount(std::string("request banner ") + kBannerId), 1u);
}

// Readiness is not tracked: after a failed load the view stays, and showing it asks for nothing.
TEST_F(BannerTest, FailedStandardBannerKeepsItsView) {
    launch();
    sim->setFill(AdUnitKind::Banner, AdFill::NoFill);
    run(1.0);
    ads()->ShowBannerAd();
    run(1.0);
    EXPECT_EQ(adCount(std::string("request banner ") + kBannerId), 1u);
    // The show line appears although the load found no ad: the call reaches the view without
    // checking whether it has anything to display.
    EXPECT_EQ(adCount(std::string("show banner ") + kBannerId), 1u);
}

TEST_F(BannerTest, ShowBannerWithNoViewRequestsOneAndShowsItNextTime) {
    launch();  // not started yet: no view exists
    ads()->ShowBannerAd();
    // Both counts are read before any frame has run, so the manager's own startup request cannot
    // be mixed into them. The show call alone made the request and the hide.
    EXPECT_EQ(adCount(std::string("request banner ") + kBannerId), 1u);
    EXPECT_EQ(adCount(std::string("hide banner ") + kBannerId), 1u);
    run(1.0);
    EXPECT_FALSE(bannerVisible(kBannerId));
    ads()->ShowBannerAd();
    EXPECT_TRUE(bannerVisible(kBannerId));
}

TEST_F(BannerTest, RepositionReplacesTheBannerAndShowsItWhenLoaded) {
    launchLoaded();
    // The old view is destroyed and a new one requested at the given position. No second show call
    // follows: the new banner has to appear by itself when its load completes.
    ads()->ShowBannerReposition(AdPosition::TopRight);
    EXPECT_EQ(adCount(std::string("destroy banner ") + kBannerId), 1u);
    EXPECT_TRUE(visible().empty());  // still loading
    run(1.0);
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible()[0].position, AdPosition::TopRight);
    // Repositioning does not write to the field. The plain request further down relies on that to
    // return to Bottom.
    EXPECT_EQ(ads()->BannerAdPosition, AdPosition::Bottom);

    ads()->HideBannerAd();
    ads()->ShowBannerAd();  // the same view, still where it was put
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible()[0].position, AdPosition::TopRight);
    // One request came from startup and one from the reposition; hiding and showing again added
    // none.
    EXPECT_EQ(adCount(std::string("request banner ") + kBannerId), 2u);

    // A plain request goes back to the scene's position, hidden.
    ads()->RequestBannerAd();
    run(1.0);
    EXPECT_TRUE(visible().empty());
    ads()->ShowBannerAd();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible()[0].position, AdPosition::Bottom);
}

TEST_F(BannerTest, RectangleBannerShowsOnlyOnceLoaded) {
    launch();
    // One frame is enough for the manager to start and send its requests, but the load needs more
    // time.
    frame();  // requested, not loaded yet
    ads()->ShowRectBannerAd();
    EXPECT_EQ(adCount(std::string("show rect ") + kRectId), 0u);
    run(1.0);
    EXPECT_TRUE(ads()->isRectBannerAdLoaded);
    // The earlier show call was dropped rather than remembered, so finishing the load does not
    // bring the banner up; it takes another call.
    EXPECT_FALSE(bannerVisible(kRectId));
    ads()->ShowRectBannerAd();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible()[0].unitId, kRectId);
    EXPECT_EQ(visible()[0].position, AdPosition::BottomLeft);
    EXPECT_EQ(visible()[0].size, AdSize::Custom(240, 200));
    ads()->HideRectBannerAd();
    EXPECT_TRUE(visible().empty());
}

TEST_F(BannerTest, FailedRectangleBannerStaysDarkForTheRun) {
    launch();
    sim->setFill(AdUnitKind::Rect, AdFill::Fail);
    run(1.0);
    // Ads are available again from here on, so any show after this point is held back by the
    // manager's loaded flag and not by the SDK.
    sim->setFill(AdUnitKind::Rect, AdFill::Fill);
    for (int i = 0; i < 3; ++i) {
        ads()->ShowRectBannerAd();
        run(1.0);
    }
    EXPECT_FALSE(ads()->isRectBannerAdLoaded);
    EXPECT_EQ(adCount(std::string("show rect ") + kRectId), 0u);
    // Three show attempts neither displayed the view nor asked for a new one; the single request
    // is the one from startup.
    EXPECT_EQ(adCount(std::string("request rect ") + kRectId), 1u);
}

}  // namespace
}  // namespace sw::test
