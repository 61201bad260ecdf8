// Level records: the best time only ever improves, stars only ever rise, and a finished run
// stores them under its mode and the level actually played, timed by the level's own clock.
#include "progress/records.h"

#include "play_fixture.h"
#include "progress/keys.h"
#include "track/stars.h"

namespace sw::test {
namespace {

class Records : public PlayTest {};

TEST_F(Records, KeepTheFastestTimeAndTheMostStars) {
    struct Case {
        const char* what;
        int storedMs, storedStars;  // 0: nothing stored
        int runMs, runStars;
        bool record;
        int bestMs, bestStars;
    };
    const Case cases[] = {
        {"first finish", 0, 0, 41230, 2, true, 41230, 2},
        {"faster", 50000, 1, 41230, 1, true, 41230, 1},
        {"slower", 30000, 3, 41230, 1, false, 30000, 3},
        {"equal is no record", 41230, 2, 41230, 2, false, 41230, 2},
        {"slower with more stars", 30000, 1, 41230, 3, false, 30000, 3},
        {"a zero-length run records nothing", 0, 0, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string timeKey = keys::bestTimeKey(records::kClassic, 4);
        const std::string starKey = keys::bestStarsKey(records::kClassic, 4);
        prefs::deleteKey(timeKey);
        prefs::deleteKey(starKey);
        if (c.storedMs) prefs::setInt(timeKey, c.storedMs);
        if (c.storedStars) prefs::setInt(starKey, c.storedStars);

        records::Outcome out = records::store({records::kClassic, 4, c.runMs, c.runStars});
        EXPECT_EQ(out.newBestTime, c.record);
        EXPECT_EQ(out.bestMs, c.bestMs);
        EXPECT_EQ(out.bestStars, c.bestStars);
        EXPECT_EQ(prefs::getInt(timeKey), c.bestMs);
        EXPECT_EQ(prefs::getInt(starKey), c.bestStars);
        // The other mode's record of the same index is its own.
        EXPECT_FALSE(records::bestTime(records::kChallenging, 4));
    }
}

TEST(RecordTimes, ReadAsMinutesSecondsAndHundredths) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:00.00"},     {9, "0:00.00"},        {41230, "0:41.23"},
        {65300, "1:05.30"}, {3599999, "59:59.99"}, {-5, "0:00.00"},
    };
    for (auto [ms, text] : cases) EXPECT_EQ(records::formatTime(ms), text) << ms;
}

class RunRecords : public PlayTest {
  protected:
    // Drives `steps` fixed steps of Playing, then finishes and runs the celebration out.
    void finishAfter(int steps) {
        load();
        startDriving();
        for (int i = 0; i < steps; ++i) gp().FixedUpdate();
        gp().setState(GamePlay::game_state::Complete);
        gp().OnComplete();
        run(7.2);
    }
    static int stepsMs(int steps) {
        return static_cast<int>(std::lround(steps * gametime::fixedDeltaTime() * 1000.0));
    }
};

TEST_F(RunRecords, AFinishStoresItsTimeAndASlowerOneKeepsIt) {
    MainMenu::mode1 = true;
    MainMenu::levelNum = 2;
    finishAfter(1500);
    const std::string key = keys::bestTimeKey("classic", 2);
    EXPECT_EQ(prefs::getInt(key), stepsMs(1500));
    EXPECT_TRUE(gp().newRecord);

    finishAfter(1800);
    EXPECT_EQ(prefs::getInt(key), stepsMs(1500));
    EXPECT_FALSE(gp().newRecord);

    finishAfter(1200);
    EXPECT_EQ(prefs::getInt(key), stepsMs(1200));
    EXPECT_TRUE(gp().newRecord);
}

TEST_F(RunRecords, TheClockStopsOutsidePlaying) {
    MainMenu::mode1 = true;
    load();
    run(1);
    EXPECT_EQ(gp().runSteps, 0) << "the intro is not timed";
    startDriving();
    run(1);
    const int driving = gp().runSteps;
    EXPECT_GT(driving, 0);
    gp().OnPause();
    run(1);
    EXPECT_EQ(gp().runSteps, driving) << "a pause is not timed";
}

TEST_F(RunRecords, AreKeptUnderTheModeAndTheLevelPlayed) {
    struct Case {
        bool classic;
        int selected;
        const char* key;
    };
    const Case cases[] = {
        {true, 0, "best_ms_classic_0"},
        {false, 3, "best_ms_challenging_3"},
        // A selection past the scene's levels plays the last one, and records it.
        {true, 99, "best_ms_classic_14"},
        {false, -4, "best_ms_challenging_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MainMenu::mode1 = c.classic;
        MainMenu::mode2 = !c.classic;
        (c.classic ? MainMenu::levelNum : MainMenu::levelNum2) = c.selected;
        finishAfter(600);
        EXPECT_EQ(prefs::getInt(c.key), stepsMs(600));
    }
}

TEST_F(RunRecords, CountTheStarsPickedUpOfThoseOnTheLevel) {
    MainMenu::mode1 = true;
    Engine& e = session.engine();
    e.registerScene(kGameplayScene, [this](Engine& en) {
        scene = PlayScene{};
        buildPlayScene(en, scene, options);
        for (int i = 0; i < 3; ++i) {
            GameObject& star = en.create("Star" + std::to_string(i), scene.levels1[0]);
            // Away from the car, which rests at the origin.
            star.transform.setPosition({40.0f + 10.0f * static_cast<float>(i), 1, 60});
            star.add<BoxCollider>(glm::vec3{0}, glm::vec3{1}).isTrigger = true;
            en.create("PickupFx", star.id()).SetActive(false);
            star.add<StarTrigger>();
        }
        // A star of another level is not this level's.
        en.create("OtherStar", scene.levels1[1]).add<StarTrigger>();
    });
    load();
    startDriving();
    EXPECT_EQ(gp().starsTotal, 3);
    GameObject& level = *scene.levels1[0].get();
    enter(level.child(0), carCollider());
    enter(level.child(2), carCollider());
    run(1.5);  // the picked stars are gone from the scene by the finish
    gp().FixedUpdate();
    gp().setState(GamePlay::game_state::Complete);
    gp().OnComplete();
    run(7.2);
    EXPECT_EQ(gp().starsCollected, 2);
    EXPECT_EQ(prefs::getInt(keys::bestStarsKey("classic", 0)), 2);
}

}  // namespace
}  // namespace sw::test
