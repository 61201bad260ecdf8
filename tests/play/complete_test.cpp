// Finishing a level: the timed sequence, the cash reward, the unlock caps and the next-level rule.
#include "play_fixture.h"

namespace sw::test {
namespace {

// Fixture for the tests that finish a level. A test loads a level and starts driving itself, then
// calls finish(), and run() carries it through the timed sequence that follows.
class Completion : public PlayTest {
  protected:
    // The state has to be Complete before OnComplete() is called, because OnComplete() does not
    // start the finish sequence in any other state. The time is stored so that later events can be
    // measured from the finish.
    void finish() {
        gp().setState(GamePlay::game_state::Complete);
        gp().OnComplete();
        finishedAt = timeline().time();
    }
    double finishedAt = 0;  // timeline seconds
};

TEST_F(Completion, TimelineInRealSecondsAlsoWhenTheTimeScaleChanges) {
    // The scale changes only after the sequence has begun. At 0 a wait in game time would never
    // end, so that pass succeeds only if the waits count real seconds.
    for (float scale : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(scale);
        MainMenu::mode1 = true;
        load();
        startDriving();
        finish();
        session.engine().setTimeScale(scale);
        EXPECT_TRUE(gp().finishCam.activeSelf());
        EXPECT_TRUE(gp().victorySound.activeSelf());
        EXPECT_FALSE(gp().gamePlayPanel.activeSelf());
        EXPECT_FALSE(vehicles::activePlayerCamera()->gameObject().activeSelf());
        glm::vec3 cam = gp().finishCam->transform.position();
        EXPECT_EQ(cam, glm::vec3(3, 2, 120)) << "the finish camera stands at the Finish mark";

        // The run() calls add up from the finish: 0.95 s is just before the text and 1.05 s just
        // after it, which puts it at about 1 s. The next two reach 6.90 s and 7.10 s, on either
        // side of the 7 s mark where the effects replace the text.
        run(0.95);
        EXPECT_FALSE(gp().CompletedTxt.activeSelf());
        run(0.1);
        EXPECT_TRUE(gp().CompletedTxt.activeSelf());
        run(5.85);
        EXPECT_FALSE(gp().completeEffect.activeSelf());
        // Nothing is paid at 6.9 s, so the reward belongs to the 7 s step and not to the finish
        // itself.
        EXPECT_EQ(prefs::getInt("cash"), 0);
        run(0.2);
        EXPECT_TRUE(gp().completeEffect.activeSelf());
        EXPECT_FALSE(gp().CompletedTxt.activeSelf());
        EXPECT_TRUE(gp().StarsEffect.activeSelf());
        EXPECT_EQ(gp().rccCanvas->renderMode, RenderMode::ScreenSpaceCamera);
        EXPECT_TRUE(logged("event", "mode1_complete_level1"));
        EXPECT_EQ(gp().state, GamePlay::game_state::Complete);
        EXPECT_FALSE(car().canControl);
        // The interstitial is asked for at 4 s: the ad manager puts up its cover at once.
        std::string cover = AdsManager::Instance->AdLoadingCanvas->name + " shown";
        // Timeline times are absolute, so finishedAt is subtracted to get seconds since this
        // finish. The tolerance of 0.02 s is a little over one frame at 60 frames per second.
        EXPECT_NEAR(firstAt("panel", cover, finishedAt) - finishedAt, 4, 0.02);
        // Preferences outlive load(). Cash left from this pass would break the zero check at 6.9 s
        // in the next one.
        prefs::deleteKey("cash");
        prefs::deleteKey("levels");
    }
}

TEST_F(Completion, CashRewardIsShownAndPaid) {
    MainMenu::mode1 = true;
    for (int seed = 1; seed <= 6; ++seed) {
        // The reward is random. Fixed seeds give different draws that are the same on every run.
        random::seed(static_cast<std::uint64_t>(seed));
        // A balance above zero shows that the reward is added to it and does not replace it: a
        // shown 900 must leave 1150.
        prefs::setInt("cash", 250);
        load();
        startDriving();
        finish();
        run(7.1);
        const std::string& shown = gp().completeCashTxt->text;
        // Stops the test here, since std::stoi throws on an empty string.
        ASSERT_FALSE(shown.empty());
        int cash = std::stoi(shown);
        EXPECT_GE(cash, 700);
        EXPECT_LT(cash, 1500);
        // std::stoi ignores whatever follows the digits, so converting back proves that the label
        // holds the bare number with no sign, unit or leading zero.
        EXPECT_EQ(std::to_string(cash), shown);
        EXPECT_EQ(prefs::getInt("cash"), 250 + cash);
    }
}

TEST_F(Completion, OnCompleteWithoutTheCompleteStateOnlyLowersTheMusic) {
    MainMenu::mode1 = true;
    load();
    startDriving();
    gp().Music.SetActive(true);
    // The state is still Playing here. The music is lowered and the victory sound starts, but the
    // camera, the panels and the reward stay as they were.
    gp().OnComplete();
    EXPECT_TRUE(logged("audio", "Music volume 0.3"));
    EXPECT_TRUE(gp().victorySound.activeSelf());
    EXPECT_FALSE(gp().finishCam.activeSelf());
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    // Eight seconds is past the 7 s payout, so a sequence started by mistake would have shown
    // itself.
    run(8);
    EXPECT_FALSE(gp().completeEffect.activeSelf());
    EXPECT_EQ(prefs::getInt("cash"), 0);
}

// One finished level. The level is zero-based, and the stored values are the unlock preference of
// that mode before and after the finish.
struct UnlockCase {
    const char* name;
    bool mode1;
    int level;
    int storedBefore;
    int storedAfter;
};

class Unlock : public Completion, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
    const UnlockCase& c = GetParam();
    // Each mode keeps its progress under its own key, so the case reads and writes only the one
    // for its mode.
    const char* key = c.mode1 ? "levels" : "levels2";
    prefs::setInt(key, c.storedBefore);
    MainMenu::mode1 = c.mode1;
    MainMenu::mode2 = !c.mode1;
    (c.mode1 ? MainMenu::levelNum : MainMenu::levelNum2) = c.level;
    load();
    startDriving();
    finish();
    run(7.1);
    EXPECT_EQ(prefs::getInt(key), c.storedAfter);
    EXPECT_GT(prefs::getInt("cash"), 0) << "cash is paid either way";
}

// The stored value rises by one only when the finished level equals it and lies below the cap, 14
// for classic and 4 for challenge. Level 13 with 13 stored gives 14, while level 3 with 5 stored
// leaves 5. The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Caps, Unlock,
    ::testing::Values(UnlockCase{"classicFresh", true, 0, 0, 1},
                      UnlockCase{"classic13", true, 13, 13, 14},
                      UnlockCase{"classic14Stays", true, 14, 14, 14},
                      UnlockCase{"classicLowerLevel", true, 3, 5, 5},
                      UnlockCase{"challenge3", false, 3, 3, 4},
                      UnlockCase{"challenge4Capped", false, 4, 4, 4},
                      UnlockCase{"challengeLowerLevel", false, 1, 3, 3},
                      // A stored value past the range reads as the last level: nothing to unlock.
                      UnlockCase{"classicStoredTooHigh", true, 14, 40, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Completion, CompletedShowsTheResultPanel) {
    MainMenu::mode1 = true;
    load();
    startDriving();
    finish();
    // Runs past the 7 s step first, so that the effects are on and the canvas is in camera mode.
    // Without this the checks below would not show that completed() switches them back.
    run(7.1);
    gp().completed();
    EXPECT_TRUE(gp().completePanel.activeSelf());
    EXPECT_FALSE(gp().completeEffect.activeSelf());
    EXPECT_FALSE(gp().StarsEffect.activeSelf());
    EXPECT_EQ(gp().rccCanvas->renderMode, RenderMode::ScreenSpaceOverlay);
}

struct NextCase {
    const char* name;
    bool mode1, mode2;
    int index;
    const char* scene;  // nullptr: no load
    int indexAfter;
    bool isNext;
};

class Next : public PlayTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(Next, StraightOnAfterTheFirstTwoLevelsElseBackToTheLevelSelect) {
    const NextCase& c = GetParam();
    MainMenu::mode1 = c.mode1;
    MainMenu::mode2 = c.mode2;
    // Both indices start equal, and the check below reads the one that belongs to the mode of the
    // case.
    MainMenu::levelNum = MainMenu::levelNum2 = c.index;
    load();
    // The scene name is the same before and after a reload of the gameplay scene, so the serial is
    // what tells a new GamePlay object from the old one.
    std::uint64_t before = gp().serial();
    gp().OnNext();
    frames(2);  // the load at the end of this frame, the new level's set-up in the next
    int* index = c.mode2 ? &MainMenu::levelNum2 : &MainMenu::levelNum;
    EXPECT_EQ(*index, c.indexAfter);
    EXPECT_EQ(MainMenu::isNext, c.isNext);
    if (!c.scene) {
        EXPECT_EQ(gp().serial(), before) << "nothing was loaded";
        return;
    }
    EXPECT_EQ(session.engine().activeSceneName(), c.scene);
    // Wrapped in std::string so that the text is compared and not the pointers.
    if (std::string(c.scene) == kGameplayScene) {
        ASSERT_TRUE(GamePlay::instance);
        EXPECT_NE(gp().serial(), before) << "the level was loaded anew";
        // The index after the step picks the level root: classic0 moves from 0 to 1, so levels1[1]
        // must be active.
        auto& roots = c.mode2 ? scene.levels2 : scene.levels1;
        EXPECT_TRUE(roots[static_cast<std::size_t>(c.indexAfter)].activeSelf());
    }
}

// Indices 0 and 1 step on and reload the gameplay scene. From 2 upwards the index stays and isNext
// is set for the main menu, as with classic2 and challenge7. With neither mode on, nothing
// changes.
INSTANTIATE_TEST_SUITE_P(
    Rule, Next,
    ::testing::Values(NextCase{"classic0", true, false, 0, kGameplayScene, 1, false},
                      NextCase{"classic1", true, false, 1, kGameplayScene, 2, false},
                      NextCase{"classic2", true, false, 2, kMainMenuScene, 2, true},
                      NextCase{"challenge0", false, true, 0, kGameplayScene, 1, false},
                      NextCase{"challenge7", false, true, 7, kMainMenuScene, 7, true},
                      NextCase{"neither", false, false, 0, nullptr, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
