/*
 * Scripts play the splash scene from launch to the main menu, and the tests then read the timeline
 * those scripts leave behind. A first launch stops at the privacy notice until the player accepts,
 * which stores the policy pref and starts the five-second wait. Later launches find that pref and
 * go straight to the loading panel. Prefs and timeline entries outlast a launch within one test,
 * so a second launch can be compared with the first.
 */
#include "menus/splash.h"

#include <cmath>

#include "menu_fixture.h"
#include "platform/prefs.h"

namespace sw::test {
namespace {

using SplashTest = MenuTest;

// Opening the policy is not consent: the pref stays 0 and the notice stays up until Accept is
// pressed.
TEST_F(SplashTest, FreshInstallWaitsForConsentThenLoadsTheMenuFiveSecondsLater) {
    RUN_SCRIPT(R"(
launch
frames 2
expect active splash.privacyPanel
expect inactive splash.loadingPanel
wait 30
expect scene "splash"
expect pref policy == 0
press splash.PrivacyPolicy
expect active splash.privacyPanel
expect pref policy == 0
press splash.Accept
expect pref policy == 1
expect inactive splash.privacyPanel
expect active splash.loadingPanel
wait 4.9
expect scene "splash"
wait until scene "mainmenu" timeout 1
frames 1
expect active MainMenu.mainPanel
expect active MainMenu.DailyReward
expect pref control == "btn"
expect pref once == 1
)");
    EXPECT_EQ(count("url", "https://stuntway.example.com/privacy"), 1u);
    // Nothing loaded while the notice was up: the load began 5 s after the accept.
    const double accepted = timeOf("pref", "policy = 1");
    const double loading = timeOf("scene", "loading mainmenu");
    // Asserted first, because the difference below proves the delay only if the accept came after
    // the 30 s wait.
    ASSERT_GT(accepted, 29.9);
    EXPECT_NEAR(loading - accepted, 5.0, 0.02);
    // The first menu start writes the scheme, shows the calendar and marks the first run, in
    // that order.
    const long control = indexOf("pref", "control = \"btn\"");
    const long shown = indexOf("panel", "DailyReward shown");
    const long once = indexOf("pref", "once = 1");
    // One check covers all three: once control is known to be present, the two comparisons force
    // the later indexes above it.
    ASSERT_GE(control, 0);
    EXPECT_LT(control, shown);
    EXPECT_LT(shown, once);
}

TEST_F(SplashTest, AfterConsentTheNextLaunchGoesStraightToLoading) {
    RUN_SCRIPT(R"(
launch
frames 1
press splash.Accept
wait until scene "mainmenu" timeout 10
frames 1
expect pref once == 1
launch
frames 1
expect inactive splash.privacyPanel
expect active splash.loadingPanel
wait 4.9
expect scene "splash"
wait until scene "mainmenu" timeout 1
frames 1
expect inactive MainMenu.DailyReward
expect active MainMenu.mainPanel
)");
    // The second menu start found "once" set and wrote nothing of the first run again.
    EXPECT_EQ(count("pref", "once = 1"), 1u);
    // The counts span both launches, so 1 means that only the first menu start wrote them.
    EXPECT_EQ(count("pref", "control = \"btn\""), 1u);
}

TEST_F(SplashTest, LoadingBarKeepsItsFillUntilTheLoadThenNeverJumps) {
    // With consent already stored the notice is skipped and the bar is on show from the first
    // frame.
    prefs::setInt("policy", 1);
    s.launch();
    s.frame();
    GameObject* bar = named("loadingImg");
    ASSERT_TRUE(bar);
    Image* img = bar->get<Image>();
    const float dt = static_cast<float>(s.frameSeconds());
    float last = img->fillAmount;
    EXPECT_EQ(last, 0.0f);
    // The limit of 1000 frames ends the test if the menu never loads.
    for (int i = 0; i < 1000 && s.engine().activeSceneName() != "mainmenu"; ++i) {
        s.frame();
        // The bar belongs to the splash scene, so its image is not read once the menu is active.
        if (s.engine().activeSceneName() == "mainmenu") break;
        const double t = s.engine().realtime();
        if (t < 4.99) {
            EXPECT_EQ(img->fillAmount, 0.0f) << "before the load, at " << t;
        }
        // The fill may grow by at most 2 per second, so going from empty to full takes at least
        // half a second.
        EXPECT_LE(img->fillAmount - last, 2 * dt + 1e-6f) << "at " << t;
        EXPECT_GE(img->fillAmount, last);
        last = img->fillAmount;
    }
    EXPECT_EQ(s.engine().activeSceneName(), "mainmenu");
    // A bar that never moved would pass every check in the loop.
    EXPECT_GT(last, 0.0f);
}

TEST_F(SplashTest, QualityFollowsTheDeviceMemory) {
    struct Case {
        int memoryMB;
        int quality;  // 0: the build's level is kept
    };
    // Values on both sides of each threshold: 3071 MB still gives level 1, and 3072 MB gives level
    // 2.
    const Case cases[] = {{512, 0},  {1023, 0}, {1024, 1}, {3071, 1},
                          {3072, 2}, {4095, 2}, {4096, 3}, {16384, 3}};
    // No case sets level 5, so a kept level cannot be mistaken for a chosen one.
    constexpr int kBuildDefault = 5;
    for (const Case& c : cases) {
        EXPECT_EQ(qualityForMemory(c.memoryMB), c.quality) << c.memoryMB;
        device::setMemoryMB(c.memoryMB);
        // Put back for each case, since the launch before may have changed it.
        device::setQualityLevel(kBuildDefault);
        s.launch();
        s.frame();
        EXPECT_EQ(device::qualityLevel(), c.quality ? c.quality : kBuildDefault) << c.memoryMB;
    }
}

// The address is swapped for a file path while the notice is up. The press must log a refusal,
// leave the notice open and record no opened address.
TEST_F(SplashTest, ThePolicyLinkOpensOnlyWebAddresses) {
    RUN_SCRIPT(R"(
launch
frames 1
set splash.privacyPolicyURL "file:///etc/passwd"
press splash.PrivacyPolicy
expect log "refused to open"
expect active splash.privacyPanel
)");
    EXPECT_EQ(count("url", "file:///etc/passwd"), 0u);
}

}  // namespace
}  // namespace sw::test
