/*
 * Opens the level panels of both modes by script and checks what stored progress makes of them:
 * open and locked tiles, records, the row's scroll offset, and the interstitial that follows an
 * opening. Progress, kept in the prefs levels and levels2, is the highest open level counted from
 * 0. A test stores it, launches with kReturningPlayer, then presses play and a mode; the table
 * tests launch anew for each case, so that no offset carries over from the one before.
 */
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/level_panels.h"
#include "platform/input.h"
#include "platform/prefs.h"

namespace sw::test {
namespace {

using LevelSelectTest = MenuTest;

// A lock belongs to the tile one past its own index: lockedImg[0] covers levels[1] and
// lockedImg[13] covers levels[14], while the first level has none. The next button stays off until
// a level is picked, even with only one to choose.
TEST_F(LevelSelectTest, FreshInstallOffersOnlyTheFirstLevel) {
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
frames 1
expect interactable Classic_LevelsPanel.levels[0]
expect not interactable Classic_LevelsPanel.levels[1]
expect not interactable Classic_LevelsPanel.levels[14]
expect active Classic_LevelsPanel.lockedImg[0]
expect active Classic_LevelsPanel.lockedImg[13]
expect value Classic_LevelsPanel.Content.x == 0
expect not interactable Classic_LevelsPanel.nextBtn
press Classic_LevelsPanel.levels[0]
expect interactable Classic_LevelsPanel.nextBtn
expect value MainMenu.levelNum == 0
expect active Classic_LevelsPanel.shines[0]
)");
}

TEST_F(LevelSelectTest, ProgressUnlocksButtonsAndRemovesLocks) {
    struct Case {
        const char* mode;  // handler that opens the panel
        const char* panel;
        const char* key;
        int p;
        int buttons;
    };
    // 14 and 9 are the last indices of their modes, so in those cases every button is open and no
    // lock is left.
    const Case cases[] = {{"Select_Mode1", "Classic_LevelsPanel", "levels", 3, 15},
                          {"Select_Mode1", "Classic_LevelsPanel", "levels", 14, 15},
                          {"Select_Mode2", "Challenging_LevelsPanel", "levels2", 6, 10},
                          {"Select_Mode2", "Challenging_LevelsPanel", "levels2", 9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " p=" + std::to_string(c.p));
        prefs::setInt(c.key, c.p);
        RUN_SCRIPT(kReturningPlayer);
        RUN_SCRIPT(std::string("press MainMenu.OnPlayBtnClick\npress MainMenu.") + c.mode +
                   "\nframes 1\n");
        std::string checks;
        // With p = 3, levels[3] is interactable and lockedImg[2] is gone, while levels[4] is not
        // and lockedImg[3] still shows.
        for (int i = 0; i < c.buttons; ++i) {
            const std::string at = std::string(c.panel) + ".levels[" + std::to_string(i) + "]";
            checks += (i <= c.p ? "expect interactable " : "expect not interactable ") + at + "\n";
            if (i > 0) {
                const std::string lock =
                    std::string(c.panel) + ".lockedImg[" + std::to_string(i - 1) + "]";
                checks += (i <= c.p ? "expect inactive " : "expect active ") + lock + "\n";
            }
        }
        RUN_SCRIPT(checks);
    }
}

// The offset moves in steps, not tile by tile: 0 up to progress 4, -750 from 5, -1150 from 8 and
// -1400 from 11. The classic cases sit on both edges of each step, so a threshold that is off by
// one fails.
TEST_F(LevelSelectTest, ContentScrollsToTheProgress) {
    struct Case {
        const char* mode;
        const char* panel;
        const char* key;
        int p;
        float x;
    };
    const Case cases[] = {
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 0, 0},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 4, 0},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 5, -750},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 7, -750},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 8, -1150},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 10, -1150},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 11, -1400},
        {"Select_Mode1", "Classic_LevelsPanel", "levels", 12, -1400},
        {"Select_Mode2", "Challenging_LevelsPanel", "levels2", 5, -750},
        {"Select_Mode2", "Challenging_LevelsPanel", "levels2", 9, -1150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " p=" + std::to_string(c.p));
        prefs::setInt(c.key, c.p);
        RUN_SCRIPT(kReturningPlayer);
        RUN_SCRIPT(std::string("press MainMenu.OnPlayBtnClick\npress MainMenu.") + c.mode +
                   "\nexpect value " + c.panel + ".Content.x == " + std::to_string(c.x) + "\n");
    }
}

TEST_F(LevelSelectTest, ArrowKeysScrollTheRowByATileWithinIt) {
    struct Case {
        const char* mode;
        const char* key;
        int p;
        std::vector<Key> presses;
        float x;
    };
    // One press moves the row by 150. Twelve would reach -1800 but stop at -1240; in the ten-tile
    // row six would reach -900 but stop at -490. The 750 between the two limits is the five tiles
    // fewer, at 150 each.
    const Case cases[] = {
        {"Select_Mode1", "levels", 0, {Key::Right}, -150},
        {"Select_Mode1", "levels", 0, {Key::Left}, 0},
        {"Select_Mode1", "levels", 0, {Key::Right, Key::Right, Key::Left}, -150},
        // The whole row and no further: the last tile's right edge meets the viewport's.
        {"Select_Mode1", "levels", 0, std::vector<Key>(12, Key::Right), -1240},
        // From an automatic offset past that range, only back.
        {"Select_Mode1", "levels", 11, {Key::Right}, -1400},
        {"Select_Mode1", "levels", 11, {Key::Left}, -1250},
        {"Select_Mode2", "levels2", 0, std::vector<Key>(6, Key::Right), -490},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " p=" + std::to_string(c.p) + " presses " +
                     std::to_string(c.presses.size()));
        prefs::setInt(c.key, c.p);
        RUN_SCRIPT(kReturningPlayer);
        RUN_SCRIPT(std::string("press MainMenu.OnPlayBtnClick\npress MainMenu.") + c.mode +
                   "\nframes 1\n");
        // A frame follows each tap, so the panel handles one key before the next arrives.
        for (Key k : c.presses) {
            input::tap(k);
            RUN_SCRIPT("frames 1\n");
        }
        // The two panel types do not convert to each other, so one branch is cast to the shared
        // base to give the conditional a common type.
        LevelsPanelBase* panel =
            std::string(c.mode) == "Select_Mode1"
                ? static_cast<LevelsPanelBase*>(Classic_LevelsPanel::instance.get())
                : Challenging_LevelsPanel::instance.get();
        ASSERT_TRUE(panel);
        EXPECT_FLOAT_EQ(panel->Content->transform.localPosition().x, c.x);
    }
}

// Records are stored in milliseconds by mode and 0-based level, and shown as minutes, seconds and
// hundredths: 41230 becomes 0:41.23 and 65300 becomes 1:05.30. A level without a record shows
// dashes and 0 stars.
TEST_F(LevelSelectTest, TilesShowTheLevelsNamesAndRecords) {
    prefs::setInt("levels", 3);
    prefs::setInt("best_ms_classic_0", 41230);
    prefs::setInt("best_stars_classic_0", 2);
    prefs::setInt("best_ms_challenging_1", 65300);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
frames 1
expect text Classic_LevelsPanel.bestTxt[0] == "0:41.23"
expect text Classic_LevelsPanel.starsTxt[0] == "2"
expect text Classic_LevelsPanel.bestTxt[1] == "--:--"
expect text Classic_LevelsPanel.starsTxt[1] == "0"
press MainMenu.Back_From_Levels
press MainMenu.Select_Mode2
expect text Challenging_LevelsPanel.bestTxt[0] == "--:--"
expect text Challenging_LevelsPanel.bestTxt[1] == "1:05.30"
)");
    // Each tile carries its level's name from the level file.
    Classic_LevelsPanel* p = Classic_LevelsPanel::instance.get();
    ASSERT_TRUE(p);
    // Stays empty when the tile has no child called Name, and the comparison below then fails.
    std::string name;
    for (Obj c : p->levels[0]->transform.children())
        if (c->name == "Name") name = c->get<Text>()->text;
    EXPECT_EQ(name, "Sunday Drive");
}

// Progress 13 and 14 set no offset of their own. The first opening at 12 puts the row at -1400,
// and raising the pref between openings in the same scene shows that it is left there.
TEST_F(LevelSelectTest, FromThirteenOnTheContentKeepsWhereItWas) {
    prefs::setInt("levels", 12);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
expect value Classic_LevelsPanel.Content.x == -1400
press MainMenu.Back_From_Levels
prefs set levels 13
press MainMenu.Select_Mode1
expect value Classic_LevelsPanel.Content.x == -1400
press MainMenu.Back_From_Levels
prefs set levels 14
press MainMenu.Select_Mode1
expect value Classic_LevelsPanel.Content.x == -1400
)");
    // A new menu scene starts the row at 0, and 13 leaves it there.
    prefs::setInt("levels", 13);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
expect value Classic_LevelsPanel.Content.x == 0
)");
}

TEST_F(LevelSelectTest, OpeningCoversThePanelAndAsksForOneInterstitialAfterASecond) {
    RUN_SCRIPT(kReturningPlayer);
    // Counted from the opening, the checks fall at 0.95 and 1.05 s, either side of the request at
    // 1 s, and at 2.85 and 3.05 s, either side of the cover's end at about 3 s. The last wait
    // gives a second request time to appear.
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode2
expect active Challenging_LevelsPanel.loading
expect inactive AdsManager.AdLoadingCanvas
wait 0.95
expect inactive AdsManager.AdLoadingCanvas
wait 0.1
expect active AdsManager.AdLoadingCanvas
wait 1.8
expect active Challenging_LevelsPanel.loading
wait 0.2
expect inactive Challenging_LevelsPanel.loading
wait 3
)");
    const auto shows = entries("panel", "AdLoadingCanvas shown");
    ASSERT_EQ(shows.size(), 1u);
    const double opened = timeOf("panel", "levelsPanel2 shown");
    // The tolerance is little more than one frame at 60 frames a second.
    EXPECT_NEAR(shows[0].time - opened, 1.0, 0.02);
}

TEST_F(LevelSelectTest, LeavingWithinTheFirstSecondRequestsNoInterstitial) {
    RUN_SCRIPT(kReturningPlayer);
    // The panel is left once by its back handler and once by the escape key, both half a second
    // in. Each wait of 3 s runs well past the moment when the request would have been made.
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
wait 0.5
press MainMenu.Back_From_Levels
wait 3
press MainMenu.Select_Mode1
expect active Classic_LevelsPanel.loading
wait 0.5
key escape
wait 3
expect inactive AdsManager.AdLoadingCanvas
)");
    // A canvas that had opened and closed again would pass the script's last check, so the
    // timeline is counted as well.
    EXPECT_EQ(count("panel", "AdLoadingCanvas shown"), 0u);
}

// With progress 2 the next level is index 3, whose lock is lockedImg[2]. The reward raises the
// pref to 3, and the panel has to follow while it is open, since nothing in the script reopens it.
TEST_F(LevelSelectTest, AVideoUnlockOpensTheNextLevelAtOnce) {
    prefs::setInt("levels", 2);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(R"(
press MainMenu.OnPlayBtnClick
press MainMenu.Select_Mode1
# the interstitial of the opening shows 2 s in and closes 2 s later
wait 4.5
expect active Classic_LevelsPanel.lockedImg[2]
press MainMenu.WatchVideo
wait until pref levels == 3 timeout 10
expect inactive Classic_LevelsPanel.lockedImg[2]
expect active Classic_LevelsPanel.lockedImg[3]
expect toast "Next Level Unlocked"
frames 1
expect interactable Classic_LevelsPanel.levels[3]
expect not interactable Classic_LevelsPanel.levels[4]
)");
}

TEST_F(LevelSelectTest, StoredProgressOutOfRangeIsClampedNotUsedAsAnIndex) {
    struct Case {
        int stored;
        int highest;
    };
    // Fifteen levels give the range 0..14: 99 is read as 14 and opens them all, -5 as 0 and opens
    // only the first.
    const Case cases[] = {{99, 14}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        timeline().clear();
        prefs::setInt("levels", c.stored);
        RUN_SCRIPT(kReturningPlayer);
        // The second waited takes the panel through about 60 frames. That gives the limit of four
        // log lines below its meaning, as one line per frame would go far beyond it.
        RUN_SCRIPT("press MainMenu.OnPlayBtnClick\npress MainMenu.Select_Mode1\nwait 1\n");
        // Fetched again for each case, because the launch has built a new menu with its own panel.
        Classic_LevelsPanel* p = Classic_LevelsPanel::instance.get();
        ASSERT_TRUE(p);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(p->levels[static_cast<std::size_t>(i)]->get<Button>()->interactable,
                      i <= c.highest)
                << i;
        const std::string line = "error: stored \"levels\" = " + std::to_string(c.stored) +
                                 " is out of range 0..14, using " + std::to_string(c.highest);
        // Logged when the value is first seen, not on every frame.
        EXPECT_GE(count("log", line), 1u);
        EXPECT_LE(count("log", line), 4u);
    }
}

}  // namespace
}  // namespace sw::test
