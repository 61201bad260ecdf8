// Falls, respawns at the last checkpoint, the continue offer and the failed level.
#include "play_fixture.h"

namespace sw::test {
namespace {

// Away from the origin on all three axes, so a respawn here cannot be mistaken for the one at the
// origin when no checkpoint was taken.
constexpr glm::vec3 kCheckpointPos{4, 1, 30};
constexpr glm::vec3 kCheckpointEuler{0, 90, 0};

// Fixture that starts each test in classic level 0, already driving and with the checkpoint taken.
// Trigger entries are delivered by enter(), so a fall takes effect without waiting for the physics
// to move the car there.
class Falls : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        MainMenu::mode1 = true;
        MainMenu::levelNum = 0;
        load();
        startDriving();
        cp = checkpoint("Checkpoint", kCheckpointPos, kCheckpointEuler).id();
        fail = failVolume().id();
        frame();
        // Taking the checkpoint is what stores the respawn point. Without it the falls below would
        // end at the origin.
        enter(cp, carCollider());
    }
    // The car drives off somewhere and drops into the fail volume.
    void fall() {
        // Position, velocity and spin all differ from the respawn values, so expectAtCheckpoint()
        // passes only if the respawn has reset each of them.
        car().transform().setPosition({40, -55, 80});
        body().velocity = {3, -20, 12};
        body().angularVelocity = {1, 2, 0.5f};
        enter(fail, carCollider());
    }
    // Positions and the angle get a tolerance for rounding. The velocities must be exactly zero,
    // and no constraint may remain, or the car could not drive on freely.
    void expectAtCheckpoint() {
        glm::vec3 p = car().transform().position();
        EXPECT_NEAR(p.x, kCheckpointPos.x, 1e-4);
        EXPECT_NEAR(p.y, kCheckpointPos.y, 1e-4);
        EXPECT_NEAR(p.z, kCheckpointPos.z, 1e-4);
        EXPECT_NEAR(car().transform().eulerAngles().y, 90, 1e-3);
        EXPECT_EQ(body().velocity, glm::vec3(0));
        EXPECT_EQ(body().angularVelocity, glm::vec3(0));
        EXPECT_EQ(body().constraints, RigidbodyConstraints::None);
    }
    Obj cp, fail;
};

TEST_F(Falls, TwoRespawnsThenTheContinueOfferThenTheDrainedRingFails) {
    fall();
    expectAtCheckpoint();
    // The count goes up with each respawn and the icons go out in order, index 0 at the first and
    // index 1 at the second.
    EXPECT_EQ(GamePlay::respamCount, 1);
    EXPECT_FALSE(gp().livesImgs[0].activeSelf());
    EXPECT_TRUE(gp().livesImgs[1].activeSelf());
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    EXPECT_EQ(count("audio", "BtnClickSource plays click"), 1u);
    frames(10);

    fall();
    expectAtCheckpoint();
    EXPECT_EQ(GamePlay::respamCount, 2);
    EXPECT_FALSE(gp().livesImgs[1].activeSelf());
    frames(10);

    fall();
    // Taken right after the fall, so the one-second stop and the five-second ring are both
    // measured from the moment the offer appears.
    double shownAt = now();
    // Both respawns are used up, so the third fall leaves the count at 2 and opens the offer. The
    // state stays Playing until the ring runs out.
    EXPECT_EQ(GamePlay::respamCount, 2);
    EXPECT_TRUE(gp().continuePanel.activeSelf());
    EXPECT_FALSE(gp().gamePlayPanel.activeSelf());
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FALSE(vehicles::activePlayerCamera()->target) << "the camera lets the car fall away";
    EXPECT_NEAR(car().transform().position().y, -55, 1e-3)
        << "the continue offer does not move the car";

    // The checks fall at 0.9 s and 1.1 s after the offer, on either side of the one-second stop.
    run(0.9);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    run(0.2);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0) << "one second after the offer the game stops";

    // The ring drains in real time although the game is stopped.
    while (gp().state == GamePlay::game_state::Playing && now() - shownAt < 10) frame();
    // The 1.1 s already run count towards the five. The 10 s limit in the loop only keeps a ring
    // that never drains from hanging the test.
    EXPECT_NEAR(now() - shownAt, 5, 0.1);
    EXPECT_EQ(gp().state, GamePlay::game_state::Fail);
    EXPECT_TRUE(gp().failPanel.activeSelf());
    EXPECT_FALSE(gp().continuePanel.activeSelf());
    EXPECT_TRUE(logged("event", "mode1_failed_level1"));
    EXPECT_EQ(count("state", "Fail"), 1u);
    // The time scale is still 0, so the banner's delay has to run in real time as well.
    run(1.6);
    EXPECT_TRUE(gp().RectBG.activeSelf()) << "rectangle banner 1.5 s after the failure";
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0);
    EXPECT_FALSE(car().canControl);
}

TEST_F(Falls, ContinueByAWatchedVideoRespawnsAndKeepsTheCount) {
    // The first two falls use up the respawns and the third opens the offer.
    fall();
    fall();
    fall();
    // Past the one-second stop, so the video is asked for with the time scale at 0 and part of the
    // ring already drained.
    run(1.5);
    gp().WatchVideo();
    double askedAt = now();
    EXPECT_EQ(gp().state, GamePlay::game_state::Pause);
    // The video plays for 5 s; its reward reaches the continue panel through the ad manager.
    while (gp().state != GamePlay::game_state::Playing && now() - askedAt < 10) frame();
    EXPECT_NEAR(now() - askedAt, 5, 0.2);
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FALSE(gp().continuePanel.activeSelf());
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    expectAtCheckpoint();
    // The video brings the car back without giving a respawn back. The count stays at 2, which is
    // why the next fall leads straight to the offer.
    EXPECT_EQ(GamePlay::respamCount, 2);
    // The offer had cleared the camera's target, so the respawn must set it again.
    EXPECT_TRUE(vehicles::activePlayerCamera()->target);
    EXPECT_TRUE(car().canControl);

    run(1);
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing)
        << "the ring the offer left drained must not fail the level";
    EXPECT_FALSE(timeline().contains("event", "failed"));

    fall();
    EXPECT_TRUE(gp().continuePanel.activeSelf()) << "every later fall offers the continue again";
    EXPECT_GT(gp().continueImg->fillAmount, 0.9f) << "the ring starts full each time";
}

TEST_F(Falls, SkippedVideoLeavesTheOfferPausedAndTheRingFailsNothing) {
    // The outcome has to be chosen before WatchVideo() starts the video.
    session.setRewardedOutcome(RewardedOutcome::Skip);
    fall();
    fall();
    fall();
    run(1.5);
    gp().WatchVideo();
    // With the 1.5 s before it this makes 7.5 s since the offer, well past the 5 s the ring takes.
    run(6);
    EXPECT_EQ(gp().state, GamePlay::game_state::Pause);
    // The ring has gone on draining to empty during Pause, yet an empty ring fails the level only
    // while the state is Playing.
    EXPECT_LE(gp().continueImg->fillAmount, 0.005f);
    EXPECT_TRUE(gp().continuePanel.activeSelf());
    EXPECT_FALSE(gp().failPanel.activeSelf());
    EXPECT_TRUE(logged("toast", "On Rewarded Video Skipped"));

    // A later video watched to the end brings the car back without failing it at once.
    gp().UpdatePlayerPositionVideo();
    // The ring was empty when play resumed. One second of play shows that the old offer no longer
    // counts.
    run(1);
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FALSE(gp().failPanel.activeSelf());
}

// The respawn after a video moves the car as the normal one does, but it leaves the count and the
// icons alone and plays no click.
TEST_F(Falls, VideoRespawnHidesNoLifeIcon) {
    gp().UpdatePlayerPositionVideo();
    EXPECT_EQ(GamePlay::respamCount, 0);
    EXPECT_TRUE(gp().livesImgs[0].activeSelf());
    EXPECT_TRUE(gp().livesImgs[1].activeSelf());
    EXPECT_EQ(count("audio", "BtnClickSource plays click"), 0u);
    expectAtCheckpoint();
}

TEST_F(Falls, RespawnPastTheLastLifeOnlyClicks) {
    // Sets the count directly to its limit in place of two falls. The car is put away from the
    // checkpoint so that an unwanted move would show.
    GamePlay::respamCount = 2;
    car().transform().setPosition({9, 9, 9});
    gp().UpdatePlayerPosition();
    EXPECT_EQ(GamePlay::respamCount, 2);
    EXPECT_NEAR(car().transform().position().x, 9, 1e-4);
    EXPECT_EQ(count("audio", "BtnClickSource plays click"), 1u);
}

// Uses PlayTest and not Falls, whose SetUp() would already have taken a checkpoint.
TEST_F(PlayTest, FallBeforeAnyCheckpointRespawnsAtTheOrigin) {
    MainMenu::mode1 = true;
    load();
    startDriving();
    Obj fail = failVolume().id();
    frame();
    car().transform().setPosition({10, -50, 10});
    car().transform().setEulerAngles({10, 20, 30});
    enter(fail, carCollider());
    EXPECT_EQ(car().transform().position(), glm::vec3(0));
    // A quaternion and its negative are the same rotation, so w may be 1 or -1 when there is none.
    EXPECT_NEAR(std::abs(car().transform().rotation().w), 1, 1e-5) << "no rotation";
}

TEST_F(PlayTest, FailEventsNameTheModeAndLevel) {
    struct Case {
        bool mode1, mode2;
        int levelNum, levelNum2;
        const char* event;
    };
    // Event names count levels from 1, so index 6 gives level7. Each mode reads its own index,
    // mode 1 wins when both flags are set, and with neither set no event is sent.
    const Case cases[] = {{true, false, 6, 2, "mode1_failed_level7"},
                          {false, true, 6, 2, "mode2_failed_level3"},
                          {true, true, 0, 0, "mode1_failed_level1"},
                          {false, false, 3, 3, nullptr}};
    load();
    for (const Case& c : cases) {
        MainMenu::mode1 = c.mode1;
        MainMenu::mode2 = c.mode2;
        MainMenu::levelNum = c.levelNum;
        MainMenu::levelNum2 = c.levelNum2;
        // Clears what earlier cases logged. Otherwise their events would make the last case, which
        // expects none, fail.
        timeline().clear();
        gp().failEvents();
        frame();
        if (c.event)
            EXPECT_TRUE(logged("event", c.event)) << c.event;
        else
            EXPECT_FALSE(timeline().contains("event", "failed"));
    }
}

}  // namespace
}  // namespace sw::test
