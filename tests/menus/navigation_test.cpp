/*
 * Drives the main menu through session scripts and checks where they leave it. Each row of a table
 * starts in a returning player's menu, may click one scene button, runs a script and names the
 * panels that must then be active; the others in a fixed list must be hidden. A second group of
 * tests uses the plain fixture for what a set of panels cannot show, such as the order of timeline
 * entries, flags carried across a scene load, click sounds and labels. Within one test the scripts
 * share a session, so each goes on from where the previous one stopped.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace sw::test {
namespace {

// Ways into the panels the rows start from.
const std::string kToLevels1 =
    "press MainMenu.OnPlayBtnClick\npress MainMenu.Select_Mode1\nwait 0.1\n";
const std::string kToLevels2 =
    "press MainMenu.OnPlayBtnClick\npress MainMenu.Select_Mode2\nwait 0.1\n";
// Built from kToLevels1, so it must stay below it: constants in one file are initialised from top
// to bottom. It picks level 2, which is why the row for store back checks that shines[2] is off
// again.
const std::string kToStoreFrom1 =
    kToLevels1 + "press MainMenu.SelectLevel 2\npress MainMenu.OnLevelNextBtnClick\nframes 1\n";
// Picks level 1 of the second mode, so the row that uses it looks at shines[1] of the other level
// select.
const std::string kToStoreFrom2 =
    kToLevels2 +
    "press MainMenu.SelectLevel_2nd_Mode 1\npress MainMenu.OnLevelNextBtnClick\nframes 1\n";
// Reaches the same store panel with IsGarage set and no level chosen. From here play leads to the
// mode panel and back to the main panel, not to loading and the level select.
const std::string kToGarage = "press MainMenu.OnGarageBtnClick\nframes 1\n";

struct Row {
    // Also the source of the test's name, so two rows must still differ once everything but
    // letters and digits has become an underscore; gtest refuses duplicate names.
    const char* name;
    const char* openFirst;        // a scene button clicked before the script, or nullptr
    std::string script;           // run in the menu of a returning player
    // Compared as a whole: a panel left out must be inactive. The shop lies over the store, so
    // that row has to list both storePanel and shopPanel.
    std::set<std::string> shown;  // the panels of HidePanels that are active afterwards
};

// The table is built on the first call and kept until the program ends, so the test body and the
// name generator can hold references into it.
const std::vector<Row>& rows() {
    // The expect lines inside a script check states on the way, while the set at the end of a row
    // holds for the last state only. Waits bracket a delay: for store play, 2.9 s still shows a
    // fill of 0, and 0.15 s more, 3.05 s in all, is past the 3 s mark and must show a fill above
    // 0.
    static const std::vector<Row> r = {
        {"play opens the mode panel", nullptr, "press MainMenu.OnPlayBtnClick\n", {"modePanel"}},
        {"garage opens the store with an interstitial",
         nullptr,
         R"(
press MainMenu.OnGarageBtnClick
expect value MainMenu.IsGarage == true
expect active AdsManager.AdLoadingCanvas
wait 1.3
expect inactive AdsManager.AdLoadingCanvas
)",
         {"storePanel"}},
        {"back key on the main panel asks to quit with the rectangle banner",
         nullptr,
         R"(
expect inactive MainMenu.RectBG
key escape
expect active MainMenu.RectBG
)",
         {"exitPanel"}},
        {"yes on the exit panel quits",
         nullptr,
         "key escape\npress MainMenu.OnExit\n",
         {"exitPanel"}},
        {"no on the exit panel returns and hides the rectangle banner",
         nullptr,
         R"(
key escape
press MainMenu.NotExit
expect inactive MainMenu.RectBG
)",
         {"mainPanel"}},
        {"back key on the exit panel returns and hides the rectangle banner",
         nullptr,
         R"(
key escape
key escape
expect inactive MainMenu.RectBG
)",
         {"mainPanel"}},
        {"settings back button returns to the main panel",
         "SettingsBtn",
         R"(
expect active MainMenu.settingPanel
press MainMenu.Back_From_settings_and_rate
expect inactive MainMenu.RectBG
)",
         {"mainPanel"}},
        {"back key on the settings panel returns to the main panel",
         "SettingsBtn",
         "key escape\nexpect inactive MainMenu.RectBG\n",
         {"mainPanel"}},
        {"classic sets mode 1",
         nullptr,
         R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
expect value MainMenu.mode1 == true
expect value MainMenu.mode2 == false
)",
         {"levelsPanel"}},
        {"challenging sets mode 2",
         nullptr,
         R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode2
expect value MainMenu.mode1 == false
expect value MainMenu.mode2 == true
)",
         {"levelsPanel2"}},
        {"a level button stores the level and enables next",
         nullptr,
         kToLevels1 + R"(
expect not interactable Classic_LevelsPanel.nextBtn
press MainMenu.SelectLevel 3
expect value MainMenu.levelNum == 3
expect interactable Classic_LevelsPanel.nextBtn
)",
         {"levelsPanel"}},
        {"a mode-2 level button stores its level and enables next",
         nullptr,
         kToLevels2 + R"(
press MainMenu.SelectLevel_2nd_Mode 4
expect value MainMenu.levelNum2 == 4
expect interactable Challenging_LevelsPanel.nextBtn
expect value MainMenu.levelNum == 0
)",
         {"levelsPanel2"}},
        {"next on level select opens the store",
         nullptr,
         kToLevels1 + "press MainMenu.SelectLevel 0\npress MainMenu.OnLevelNextBtnClick\n",
         {"storePanel"}},
        {"back on level select clears both modes",
         nullptr,
         kToLevels1 + R"(
press MainMenu.Back_From_Levels
expect value MainMenu.mode1 == false
expect value MainMenu.mode2 == false
)",
         {"modePanel"}},
        {"back key on level select keeps the mode, so next reopens it",
         nullptr,
         kToLevels2 + R"(
key escape
expect active MainMenu.modePanel
expect value MainMenu.mode2 == true
press MainMenu.Mode_NextBtnClick
)",
         {"levelsPanel2"}},
        {"back key on the mode panel does nothing",
         nullptr,
         R"(
press MainMenu.OnPlayBtnClick
key escape
expect inactive MainMenu.RectBG
)",
         {"modePanel"}},
        {"store play on the level path loads the level after 3 s",
         nullptr,
         kToStoreFrom1 + R"(
press MainMenu.OnStorePlayBtnClick
expect active AdsManager.AdLoadingCanvas
wait 2.9
expect scene "mainmenu"
expect fill MainMenu.loadingImg == 0
wait 0.15
expect fill MainMenu.loadingImg > 0
)",
         {"loadingPanel"}},
        {"store back on the level path returns to that level select, reset",
         nullptr,
         kToStoreFrom1 + R"(
press MainMenu.Back_From_store
expect not interactable Classic_LevelsPanel.nextBtn
expect inactive Classic_LevelsPanel.shines[2]
)",
         {"levelsPanel"}},
        {"back key in the store returns to the mode-2 level select",
         nullptr,
         kToStoreFrom2 + R"(
key escape
expect not interactable Challenging_LevelsPanel.nextBtn
expect inactive Challenging_LevelsPanel.shines[1]
)",
         {"levelsPanel2"}},
        {"store play from the garage goes to the mode panel",
         nullptr,
         kToGarage + R"(
press MainMenu.OnStorePlayBtnClick
expect value MainMenu.IsGarage == false
)",
         {"modePanel"}},
        {"store back from the garage goes to the main panel",
         nullptr,
         kToGarage + R"(
press MainMenu.Back_From_store
expect value MainMenu.IsGarage == false
)",
         {"mainPanel"}},
        {"back key in the garage goes to the main panel",
         nullptr,
         kToGarage + "key escape\nexpect value MainMenu.IsGarage == false\n",
         {"mainPanel"}},
        {"the shop opens over the main panel and closes",
         nullptr,
         R"(
press MainMenu.OnShopBtnClick
expect active MainMenu.shopPanel
expect active MainMenu.mainPanel
press MainMenu.HideShopPanel
)",
         {"mainPanel"}},
        {"the shop opens over the store",
         nullptr,
         kToGarage + "press MainMenu.OnShopBtnClick\n",
         {"storePanel", "shopPanel"}},
    };
    return r;
}

// The panels HidePanels hides, by name.
struct Panel {
    // Has to be spelt as in Row::shown, because expectShown matches the two by this text.
    const char* name;
    // A pointer to member, so the table can be a constant and still be applied to whichever menu
    // is passed in.
    Obj MainMenu::*field;
};
// A panel is checked only if it is listed here, so one added to the menu needs an entry too.
constexpr Panel kPanels[] = {
    {"mainPanel", &MainMenu::mainPanel},       {"settingPanel", &MainMenu::settingPanel},
    {"modePanel", &MainMenu::modePanel},       {"levelsPanel", &MainMenu::levelsPanel},
    {"levelsPanel2", &MainMenu::levelsPanel2}, {"storePanel", &MainMenu::storePanel},
    {"loadingPanel", &MainMenu::loadingPanel}, {"exitPanel", &MainMenu::exitPanel},
    {"rewardPanel", &MainMenu::rewardPanel},   {"shopPanel", &MainMenu::shopPanel}};

// Exactly the panels named in `shown` are active.
void expectShown(MainMenu& m, const std::set<std::string>& shown) {
    // Goes through all ten panels with EXPECT rather than ASSERT, so one wrong transition reports
    // both the panel that stayed open and the one that failed to open. For {"storePanel",
    // "shopPanel"} two must be active and eight inactive.
    for (const Panel& p : kPanels)
        EXPECT_EQ((m.*p.field).activeSelf(), shown.count(p.name) == 1) << p.name;
}

// The parameter is an index into rows(), from which both the test body and the name generator look
// up the row.
class NavigationTest : public MenuTest, public ::testing::WithParamInterface<std::size_t> {};

// gtest builds a new fixture for each row, so no row depends on the session another one left
// behind.
TEST_P(NavigationTest, FollowsTheMenuTable) {
    const Row& row = rows()[GetParam()];
    SCOPED_TRACE(row.name);
    // Must come first: it launches the game and waits for the menu scene, without which there is
    // no button to click. RUN_SCRIPT asserts, so a failed launch ends the test here.
    RUN_SCRIPT(kReturningPlayer);
    if (row.openFirst) {
        // Fatal on failure, since the row's script would otherwise run against the wrong panel.
        ASSERT_TRUE(click(row.openFirst)) << row.openFirst;
    }
    RUN_SCRIPT(row.script);
    // Guards the dereference on the next line in case the script has left the menu scene.
    ASSERT_TRUE(menu());
    expectShown(*menu(), row.shown);
}

// Range leaves out its end value, so the indices run from 0 to rows().size() - 1 and follow the
// table as it grows.
INSTANTIATE_TEST_SUITE_P(Rows, NavigationTest, ::testing::Range<std::size_t>(0, rows().size()),
                         [](const auto& info) {
                             std::string n = rows()[info.param].name;
                             // gtest accepts only letters, digits and underscores here: "yes on
                             // the exit panel quits" becomes "yes_on_the_exit_panel_quits". The
                             // cast matters because std::isalnum is undefined for a negative char.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

using MenuStartTest = MenuTest;

TEST_F(MenuStartTest, ShowsTheBannerWithItsBackdropAndHidesTheRectangle) {
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(R"(
expect active MainMenu.mainPanel
expect active MainMenu.BannerBg
expect inactive MainMenu.RectBG
expect inactive MainMenu.DailyReward
expect timescale == 1
)");
    // In the menu: the banner with its backdrop first, then the rectangle hidden.
    std::vector<std::string> menuStart;
    // Stays false until the menu scene's own entry, so ads and panels logged during the splash are
    // not collected.
    bool inMenu = false;
    for (const auto& e : timeline().entries()) {
        if (e.kind == "scene" && e.text == "mainmenu") inMenu = true;
        // Keeps ad entries and those of the BannerBg panel, in timeline order; other panels
        // opening in between do not disturb the comparison.
        if (inMenu && (e.kind == "ad" || (e.kind == "panel" && e.text.starts_with("BannerBg"))))
            menuStart.push_back(e.kind + " " + e.text);
    }
    const std::vector<std::string> want = {"ad show banner ca-app-pub-0000000000000000/1000000001",
                                           "panel BannerBg shown",
                                           "ad hide rect ca-app-pub-0000000000000000/1000000002"};
    // Has to be fatal: begin() + 3 below would run past the end of a shorter list. Entries after
    // the third are not compared.
    ASSERT_GE(menuStart.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(menuStart.begin(), menuStart.begin() + 3), want);
    EXPECT_TRUE(device::neverSleep());
}

TEST_F(MenuStartTest, ExitPanelQuitsTheApplication) {
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT("key escape\npress MainMenu.OnExit\n");
    EXPECT_TRUE(s.engine().quitRequested());
    // The count shows that the quit was logged exactly once, which the engine's flag alone could
    // not tell.
    EXPECT_EQ(count("app", "quit"), 1u);
}

// Static flags carry the player's place across the scene load. With isNext set, mode1 leads to
// levelsPanel, mode2 to levelsPanel2, and neither of them to modePanel.
TEST_F(MenuStartTest, ReturnsIntoTheLevelSelectOfTheModeAfterALevel) {
    struct Case {
        bool mode1, mode2;
        const char* panel;
    };
    const Case cases[] = {
        {true, false, "levelsPanel"}, {false, true, "levelsPanel2"}, {false, false, "modePanel"}};
    RUN_SCRIPT(kReturningPlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // Set again in every pass, because the menu clears it on arrival; the modes are expected
        // to survive.
        MainMenu::isNext = true;
        MainMenu::mode1 = c.mode1;
        MainMenu::mode2 = c.mode2;
        gametime::setTimeScale(0);  // as a level left from its pause panel leaves it
        RUN_SCRIPT("load \"mainmenu\"\nframes 1\nexpect timescale == 1\n");
        EXPECT_FALSE(MainMenu::isNext);
        EXPECT_EQ(MainMenu::mode1, c.mode1);
        EXPECT_EQ(MainMenu::mode2, c.mode2);
        expectShown(*menu(), {c.panel});
    }
}

TEST_F(MenuStartTest, WithSoundOffNoHandlerClicks) {
    // For this key 1 means off and 0 means on. It is set before the launch so that the whole run
    // is silent.
    prefs::setInt("sound", 1);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(kToStoreFrom1 + R"(
press MainMenu.Back_From_store
press MainMenu.Back_From_Levels
press MainMenu.Select_Mode2
key escape
press MainMenu.OnShopBtnClick
press MainMenu.HideShopPanel
press MainMenu.OnGarageBtnClick
press Store_Script.onNext
press Store_Script.onPurchase
press MainMenu.Back_From_store
)");
    EXPECT_EQ(count("audio", "MainMenu plays click"), 0u);
    // Switched back without a relaunch, so the next press must read the stored value afresh. The
    // single click also proves that the zero above did not come from a misspelt entry text.
    prefs::setInt("sound", 0);
    RUN_SCRIPT("press MainMenu.OnPlayBtnClick\n");
    EXPECT_EQ(count("audio", "MainMenu plays click"), 1u);
}

TEST_F(MenuStartTest, CashLabelsFollowTheStoreWithinAFrame) {
    RUN_SCRIPT(kReturningPlayer);
    // Written straight to the store, with no menu method told of it, so the labels can be right
    // only if the next frame reads the value again.
    prefs::setInt("cash", 1234);
    s.frame();
    // Without a minimum the loop below would pass on an empty list.
    ASSERT_GE(menu()->cashTxt.size(), 4u);
    for (const auto& label : menu()->cashTxt) {
        ASSERT_TRUE(label.get());
        EXPECT_EQ(label->text, "1234");
    }
}

TEST_F(MenuStartTest, OutboundLinksOpenTheirSettingsAddresses) {
    struct Case {
        const char* button;
        const char* url;
    };
    const Case cases[] = {
        {"MoreGamesBtn", "https://play.google.com/store/apps/dev?id=stuntway.studio"},
        {"RateUsBtn", "https://play.google.com/store/apps/details?id=com.stuntway.game"},
        {"PromoBtn1", "https://play.google.com/store/apps/details?id=com.stuntway.monstertrucks"},
        {"PromoBtn2", "https://play.google.com/store/apps/details?id=com.stuntway.bikeloops"},
        {"PromoBtn3", "https://play.google.com/store/apps/details?id=com.stuntway.cityparking"},
        {"PromoBtn4", "https://play.google.com/store/apps/details?id=com.stuntway.offroad"},
        {"PromoBtn5", "https://play.google.com/store/apps/details?id=com.stuntway.skyramps"},
    };
    RUN_SCRIPT(kReturningPlayer);
    for (const Case& c : cases) {
        // Taken anew for each button, as the clicks add up over the loop. The addresses all
        // differ, so each must have been opened exactly once.
        const std::size_t clicks = count("audio", "MainMenu plays click");
        ASSERT_TRUE(click(c.button)) << c.button;
        EXPECT_EQ(count("url", c.url), 1u) << c.button;
        EXPECT_EQ(count("audio", "MainMenu plays click"), clicks + 1) << c.button;
    }
    EXPECT_TRUE(menu()->mainPanel.activeSelf());
}

TEST_F(MenuStartTest, ShopOffersPickTheirMultiplierBeforeTheVideo) {
    RUN_SCRIPT(kReturningPlayer);
    for (int n : {1, 2, 5}) {
        RUN_SCRIPT("press MainMenu.OnShopBtnClick\n");
        const std::string name = "OfferBtn" + std::to_string(n);
        ASSERT_TRUE(click(name.c_str()));
        // Read straight after the click, with no frame run by the test in between, so the handler
        // itself must set the number: OfferBtn5 gives 5.
        EXPECT_EQ(MainMenu::rewardNum, n);
    }
}

}  // namespace
}  // namespace sw::test
