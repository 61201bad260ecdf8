// What a watched video grants: decided by the active scene and the panels showing when the
// reward arrives, first matching row only. Each row runs a real showing through the SDK.
#include "ads_fixture.h"
#include "platform/time.h"
#include "progress/keys.h"

namespace sw::test {
namespace {

// A table of rows drives most of the tests: each row gives the scene, the panels to switch on, the
// stored counters, the current selection and the expected result. play() sets that state up in a
// fresh launch and runs one video to its reward. The test body then compares the stored values and
// toasts, and a row can add its own check for effects that the table cannot express. The last test
// stands apart and builds a second level controller by hand, to show that a reachable object does
// not decide a reward unless its scene is active.
struct Progress {
    int cash = 100;
    int levels = 0;
    int levels2 = 0;
};

// play() copies these values into static fields and, where they exist, into the menu and store
// components. The defaults stand for no mode, the first level, no offer and no trial button.
struct Selection {
    bool mode1 = false;
    bool mode2 = false;
    int levelNum = 0;
    int levelNum2 = 0;
    int rewardNum = 0;
    bool freeCar = false;
    int storeNum = 0;
};

// Rows are filled by position, so inserting or moving a field shifts the meaning of the values in
// the tables below. Trailing fields may be left out and take their defaults; likewise {100} for a
// Progress means 100 cash with both level counters at zero.
struct Row {
    const char* name;
    const char* scene;
    std::vector<std::string> panels;  // shown when the video starts
    Progress before;
    Selection selection;
    Progress after;
    std::vector<std::string> toasts;
    bool rewardPanel = false;  // menu rows: the cash notice shows
    // Runs after the panels are on and just before the toasts and timeline are cleared, so it can
    // override anything set up earlier without its own traces being counted.
    std::function<void(AdsTest&)> arrange = nullptr;
    // Runs after the common comparisons. In menu rows, having one also switches off the default
    // check on the trial and the buy button, so the callback has to cover what matters there.
    std::function<void(AdsTest&)> check = nullptr;
};

constexpr const char* kUnlocked = "Next Level Unlocked";

// The car number 3 is the storeNum of the one row that uses this check, so the two must change
// together.
void freeTrialGranted(AdsTest& t) {
    EXPECT_TRUE(MainMenu::FreeTry);
    EXPECT_EQ(Store_Script::CarNum, 3);
    EXPECT_FALSE(t.menu.buyBtn.activeSelf());
    EXPECT_FALSE(t.menu.FreeTryBtn.activeSelf());
    EXPECT_TRUE(t.menu.startBtn.activeSelf());
}

// UpdateLevels on the panel: the locks over every level up to the new counter are gone.
std::function<void(AdsTest&)> locksHiddenUpTo(bool classic, int unlocked) {
    // The values are captured by copy because the returned function is called long after this one
    // has ended. With unlocked at 6, locks 0 to 5 must be hidden and those from 6 on still shown;
    // with 0, every lock must still be up.
    return [classic, unlocked](AdsTest& t) {
        const auto& locks = classic ? t.menu.classicLocks : t.menu.challengingLocks;
        for (int k = 0; k < static_cast<int>(locks.size()); ++k)
            EXPECT_EQ(locks[static_cast<std::size_t>(k)].activeSelf(), k >= unlocked) << k;
        // Repeated here because a row with its own check skips the common test of this flag.
        EXPECT_FALSE(MainMenu::FreeTry);
    };
}

// OnNext from a third level on goes back to the level select.
void backToLevelSelect(AdsTest& t) {
    EXPECT_TRUE(MainMenu::isNext);
    // The scene has already changed by this point because play() runs one more frame after the
    // video.
    EXPECT_EQ(t.engine->activeSceneName(), kMainMenuScene);
}

// OnNext after one of the first two levels moves on to the next one.
void onToNextLevel(AdsTest& t) {
    EXPECT_FALSE(MainMenu::isNext);
    // The row that uses this starts with levelNum 0, so moving on must leave 1.
    EXPECT_EQ(MainMenu::levelNum, 1);
    EXPECT_EQ(t.engine->activeSceneName(), kGameplayScene);
}

class RewardRoutingTest : public AdsTest {
  protected:
    // The order matters: the scene has to be entered before its panels and components can be
    // reached, and the toasts and timeline are cleared last, so that what remains afterwards comes
    // from the video and its reward.
    void play(const Row& row) {
        launchLoaded();
        prefs::setInt(keys::kCash, row.before.cash);
        prefs::setInt(keys::kLevels, row.before.levels);
        prefs::setInt(keys::kLevels2, row.before.levels2);
        // The boot row stays in the scene the launch leaves active. The name is turned into a
        // std::string because comparing two char pointers would compare addresses, not text.
        if (std::string(row.scene) != kBootScene) enter(row.scene);
        const Selection& s = row.selection;
        // These are statics that outlast a launch, so each one is written for every row, even with
        // its default; otherwise a row could inherit the selection of the one before it.
        MainMenu::mode1 = s.mode1;
        MainMenu::mode2 = s.mode2;
        MainMenu::levelNum = s.levelNum;
        MainMenu::levelNum2 = s.levelNum2;
        MainMenu::rewardNum = s.rewardNum;
        // Not every scene has a menu or store component, so both are looked up and skipped when
        // absent.
        if (auto* m = menu.menu.get()) m->FreeCar = s.freeCar;
        if (auto* st = menu.store.get()) st->num = s.storeNum;
        for (const auto& name : row.panels) {
            Obj p = engine->findByName(name);
            // A fatal assertion leaves only this helper, not the calling test: after a mistyped
            // panel name the row's comparisons still run and may report further failures.
            ASSERT_TRUE(p) << name;
            p.SetActive(true);
        }
        if (row.arrange) row.arrange(*this);
        toast::clear();
        timeline().clear();
        watchVideo();
        frame();  // a scene load asked for by the reward happens at the end of a frame
    }
};

TEST_F(RewardRoutingTest, FirstMatchingRowGrantsTheReward) {
    // Rows with two panels fix the order of precedence. With mainPanel and shopPanel both on and
    // offer 5 selected, cash goes from 100 to 1100, not to the 5100 that the shop alone would
    // give. The classic counter stops at 14 and the challenging one at 9. A failed level raises
    // its counter only when the level played equals it: at counter 7, level 7 gives 8 but level 3
    // leaves 7, although the unlock toast appears in both cases.
    const Row rows[] = {
        // ------------------------------------------------------------ main menu
        {"M1 main panel", kMainMenuScene, {"mainPanel"}, {100}, {}, {1100}, {}, true},
        {"M1 mode panel", kMainMenuScene, {"modePanel"}, {100}, {}, {1100}, {}, true},
        {"M1 wins over the shop opened on the main panel", kMainMenuScene,
         {"mainPanel", "shopPanel"}, {100}, {.rewardNum = 5}, {1100}, {}, true},
        {"M2 unlocks the next classic level", kMainMenuScene, {"levelsPanel"}, {100, 5, 2}, {},
         {100, 6, 2}, {kUnlocked}, false, nullptr, locksHiddenUpTo(true, 6)},
        {"M2 at 13 reaches the last level", kMainMenuScene, {"levelsPanel"}, {100, 13, 0}, {},
         {100, 14, 0}, {kUnlocked}, false, nullptr, locksHiddenUpTo(true, 14)},
        {"M2 at 14 changes nothing", kMainMenuScene, {"levelsPanel"}, {100, 14, 0}, {},
         {100, 14, 0}, {}, false, nullptr, locksHiddenUpTo(true, 0)},
        {"M2 wins over the shop", kMainMenuScene, {"levelsPanel", "shopPanel"}, {100, 1, 0},
         {.rewardNum = 5}, {100, 2, 0}, {kUnlocked}},
        {"M3 unlocks the next challenging level", kMainMenuScene, {"levelsPanel2"}, {100, 4, 8},
         {}, {100, 4, 9}, {kUnlocked}, false, nullptr,
         [](AdsTest& t) {
             // The challenging counter went from 8 to 9, so locks 0 to 8 on that panel must be
             // gone while the classic ones are all still up.
             locksHiddenUpTo(false, 9)(t);
             locksHiddenUpTo(true, 0)(t);  // the other panel is left alone
         }},
        {"M3 at 9 changes nothing", kMainMenuScene, {"levelsPanel2"}, {100, 4, 9}, {},
         {100, 4, 9}, {}},
        {"M4 shop over the store pays its offer", kMainMenuScene, {"storePanel", "shopPanel"},
         {100}, {.rewardNum = 5, .freeCar = true}, {5100}, {"5000 Cash Received"}},
        {"M4 with no offer chosen pays nothing", kMainMenuScene, {"shopPanel"}, {100},
         {.rewardNum = 0}, {100}, {"0 Cash Received"}},
        {"M5 free trial of the car on display", kMainMenuScene, {"storePanel"}, {100},
         {.freeCar = true, .storeNum = 3}, {100}, {}, false, nullptr, freeTrialGranted},
        {"M6 store without the trial button pays cash", kMainMenuScene, {"storePanel"}, {100},
         {.freeCar = false, .storeNum = 3}, {1100}, {}, true},
        {"M7 no rewarding panel", kMainMenuScene, {"settingPanel"}, {100, 3, 3},
         {.rewardNum = 5, .freeCar = true}, {100, 3, 3}, {}},
        // ------------------------------------------------------------ level
        {"G1 failed level at the counter unlocks", kGameplayScene, {"failPanel"}, {100, 7, 0},
         {.mode1 = true, .levelNum = 7}, {100, 8, 0}, {kUnlocked}, false, nullptr,
         backToLevelSelect},
        {"G1 failed level below the counter unlocks nothing", kGameplayScene, {"failPanel"},
         {100, 7, 0}, {.mode1 = true, .levelNum = 3}, {100, 7, 0}, {kUnlocked}, false, nullptr,
         backToLevelSelect},
        {"G1 last classic level", kGameplayScene, {"failPanel"}, {100, 14, 0},
         {.mode1 = true, .levelNum = 14}, {100, 14, 0}, {kUnlocked}},
        {"G1 first level goes on to the second", kGameplayScene, {"failPanel"}, {100, 0, 0},
         {.mode1 = true, .levelNum = 0}, {100, 1, 0}, {kUnlocked}, false, nullptr,
         onToNextLevel},
        {"G1 mode 2 at the counter", kGameplayScene, {"failPanel"}, {100, 0, 8},
         {.mode2 = true, .levelNum2 = 8}, {100, 0, 9}, {kUnlocked}},
        {"G1 mode 2 last level", kGameplayScene, {"failPanel"}, {100, 0, 9},
         {.mode2 = true, .levelNum2 = 9}, {100, 0, 9}, {kUnlocked}},
        {"G1 mode 1 reads only the classic counter", kGameplayScene, {"failPanel"}, {100, 2, 5},
         {.mode1 = true, .mode2 = true, .levelNum = 2, .levelNum2 = 5}, {100, 3, 5}, {kUnlocked}},
        {"G1 with no mode writes nothing", kGameplayScene, {"failPanel"}, {100, 2, 2}, {},
         {100, 2, 2}, {kUnlocked}},
        {"G1 wins over the celebration", kGameplayScene, {"failPanel", "completeEffect"},
         {100, 3, 0}, {.mode1 = true, .levelNum = 3}, {100, 4, 0}, {kUnlocked}},
        {"G2 celebration pays and shows the result", kGameplayScene, {"completeEffect"}, {100},
         {.mode1 = true}, {1100}, {"1000 Cash Received"}, false, nullptr,
         [](AdsTest& t) {
             // Besides paying, the reward swaps the celebration for the result panel, so both
             // sides of the swap are checked.
             EXPECT_TRUE(t.level.completePanel.activeSelf());
             EXPECT_FALSE(t.level.completeEffect.activeSelf());
         }},
        {"G3 continue puts the car back", kGameplayScene, {"continuePanel"}, {100},
         {.mode1 = true}, {100}, {}, false,
         [](AdsTest&) {
             // Both values are chosen to make the outcome visible: a non-zero count would show a
             // change in either direction, and a stopped clock proves that the reward itself sets
             // time running again.
             GamePlay::respamCount = 2;
             gametime::setTimeScale(0);
         },
         [](AdsTest& t) {
             EXPECT_EQ(GamePlay::respamCount, 2);  // no continue used up
             EXPECT_EQ(t.level.level->state, GamePlay::game_state::Playing);
             EXPECT_TRUE(t.level.gamePlayPanel.activeSelf());
             EXPECT_FALSE(t.level.continuePanel.activeSelf());
             EXPECT_EQ(gametime::timeScale(), 1.0f);
         }},
        {"G4 driving screen", kGameplayScene, {"gamePlayPanel"}, {100, 2, 2},
         {.mode1 = true, .levelNum = 2}, {100, 2, 2}, {}, false, nullptr,
         [](AdsTest& t) {
             // No panel that grants something is showing, so the level must neither end nor move
             // on.
             EXPECT_EQ(t.engine->activeSceneName(), kGameplayScene);
             EXPECT_FALSE(MainMenu::isNext);
         }},
        // ------------------------------------------------------------ elsewhere
        {"another scene grants nothing and says nothing", kElsewhere,
         {"mainPanel", "failPanel", "completeEffect"}, {100, 2, 2},
         {.mode1 = true, .levelNum = 2}, {100, 2, 2}, {}, false, nullptr,
         [](AdsTest& t) {
             // Panels from both the menu and the level are switched on in this row, so their being
             // visible is not enough without the matching active scene.
             EXPECT_FALSE(t.menu.rewardPanel.activeSelf());
             EXPECT_FALSE(MainMenu::isNext);
         }},
        {"the boot scene grants nothing", kBootScene, {}, {100, 2, 2},
         {.mode1 = true, .levelNum = 2}, {100, 2, 2}, {}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        play(row);
        // All three stored values are compared for every row, so a reward that pays correctly but
        // also touches another counter fails.
        EXPECT_EQ(prefs::getInt(keys::kCash), row.after.cash);
        EXPECT_EQ(prefs::getInt(keys::kLevels), row.after.levels);
        EXPECT_EQ(prefs::getInt(keys::kLevels2), row.after.levels2);
        EXPECT_EQ(toasts(), row.toasts);
        // The cash notice belongs to the menu, and the handle is tested first because the panel
        // may no longer exist after the reward.
        if (row.scene == std::string(kMainMenuScene) && menu.rewardPanel) {
            EXPECT_EQ(menu.rewardPanel.activeSelf(), row.rewardPanel);
            // Rows without a check of their own must not have started a free trial: the flag stays
            // off and the buy button stays visible. The trial row expects the opposite and brings
            // its own check.
            if (!row.check) {
                EXPECT_FALSE(MainMenu::FreeTry);
                EXPECT_TRUE(menu.buyBtn.activeSelf());
            }
        }
        if (row.check) row.check(*this);
    }
}

// The unlock counters are stored data: a value out of range is treated as the nearest valid
// one, so a damaged store can neither grow past the last level nor start below the first.
TEST_F(RewardRoutingTest, StoredCountersOutOfRangeAreClampedBeforeUnlocking) {
    // Clamping affects the decision, not the stored value: 40 counts as the last level, so nothing
    // is unlocked and 40 stays in the store. A counter of -3 counts as 0, and unlocking the next
    // level then writes 1.
    const Row rows[] = {
        {"classic counter above the last level", kMainMenuScene, {"levelsPanel"}, {100, 40, 0},
         {}, {100, 40, 0}, {}},
        {"classic counter below zero", kMainMenuScene, {"levelsPanel"}, {100, -3, 0}, {},
         {100, 1, 0}, {kUnlocked}},
        {"challenging counter above the last level", kMainMenuScene, {"levelsPanel2"},
         {100, 0, 12}, {}, {100, 0, 12}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        play(row);
        EXPECT_EQ(prefs::getInt(keys::kLevels), row.after.levels);
        EXPECT_EQ(prefs::getInt(keys::kLevels2), row.after.levels2);
        EXPECT_EQ(toasts(), row.toasts);
    }
}

// The routing asks the active scene first: a level controller that is still reachable while
// the menu is showing (slots are never cleared) must not decide a menu reward.
TEST_F(RewardRoutingTest, OnlyTheActiveScenesControllerIsAsked) {
    Obj strayFail;
    // The callback keeps a reference to strayFail and fills it when the menu scene is built, so
    // the handle is valid only after enter() below.
    extraMenuObjects = [&](Engine& e) {
        GameObject& fail = e.create("strayFailPanel");
        strayFail = fail.id();
        GameObject& controller = e.create("StrayGamePlay");
        controller.add<GamePlay>().failPanel = fail.id();
        controller.SetActive(false);
        // The slot is set by hand to mimic a controller left over from a level. Its fail panel is
        // left on, which is the state that would grant an unlock if this controller were asked.
        GamePlay::instance = controller.ref<GamePlay>();
    };
    launchLoaded();
    enter(kMainMenuScene);
    // These two conditions have to hold before the video runs. Without a reachable controller and
    // a showing fail panel, the checks at the end would pass without proving anything.
    ASSERT_TRUE(GamePlay::instance);
    ASSERT_TRUE(strayFail.activeSelf());
    MainMenu::mode1 = true;
    prefs::setInt(keys::kLevels, 0);
    toast::clear();
    watchVideo();
    EXPECT_EQ(prefs::getInt(keys::kLevels), 0);
    // The empty toast list is the strongest sign here, since a failed-level reward shows its toast
    // even when the counter does not move.
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(MainMenu::isNext);
}

}  // namespace
}  // namespace sw::test
