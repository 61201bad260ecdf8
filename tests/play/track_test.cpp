// Checkpoints, fail volumes and the finish volume, driven by their trigger callbacks.
#include "play_fixture.h"

namespace sw::test {
namespace {

// Tests place checkpoints, fail volumes and finish volumes in a running level and call their
// trigger callbacks through enter() and stay(), so no car has to be steered into them. The
// collider passed in decides who touched the volume: the player's car or a prop. A checkpoint
// writes its pose into GamePlay, and a fail volume later puts the car back there or offers a
// continue, depending on respamCount. New volumes get a frame before their first callback.
class Track : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        MainMenu::mode1 = true;
        load();
        startDriving();
    }
    // Taking a checkpoint swaps its two children, and both are checked so that half a swap does
    // not count as taken.
    static bool taken(GameObject& cp) {
        return cp.child(0).activeSelf() && !cp.child(1).activeSelf();
    }
    GameObject& prop(const char* name, const char* tag = "Untagged") {
        GameObject& p = session.engine().create(name);
        p.tag = tag;
        p.add<RigidBody>();
        p.add<BoxCollider>();
        // Far out to the side, so the prop meets the volumes only through the callbacks a test
        // sends.
        p.transform.setPosition({-500, 5, 0});
        return p;
    }
};

TEST_F(Track, CheckpointIsTakenOnceByThePlayerOnly) {
    GameObject& a = checkpoint("A", {1, 2, 3}, {0, 45, 0});
    GameObject& other = prop("Crate");
    frame();
    enter(a.id(), *other.get<Collider>());
    EXPECT_FALSE(taken(a)) << "only the player's car takes a checkpoint";
    EXPECT_EQ(gp().TempPlayerPosition, glm::vec3(0));

    enter(a.id(), carCollider());
    EXPECT_TRUE(taken(a));
    EXPECT_EQ(gp().TempPlayerPosition, glm::vec3(1, 2, 3));
    EXPECT_NEAR(gp().TempPlayerRotation.y, 45, 1e-3);
    EXPECT_EQ(count("audio", "BtnClickSource plays savepos"), 1u);

    // A marker value: without it, a second write of the same (1, 2, 3) would go unnoticed.
    gp().TempPlayerPosition = glm::vec3(7);
    enter(a.id(), carCollider());
    EXPECT_EQ(gp().TempPlayerPosition, glm::vec3(7))
        << "a taken checkpoint never sets the pose again";
    EXPECT_EQ(count("audio", "BtnClickSource plays savepos"), 1u);
}

TEST_F(Track, CheckpointsAreUnordered) {
    GameObject& a = checkpoint("A", {0, 1, 20}, {0, 0, 0});
    GameObject& b = checkpoint("B", {0, 1, 60}, {0, 180, 0});
    Obj fail = failVolume().id();
    frame();
    enter(a.id(), carCollider());
    enter(b.id(), carCollider());
    enter(fail, carCollider());
    // The respawn uses B, the checkpoint taken last, not A at z = 20.
    EXPECT_NEAR(car().transform().position().z, 60, 1e-4);
    // A is already taken, so entering it again must not pull the pose back from 60 to 20.
    enter(a.id(), carCollider());
    EXPECT_EQ(gp().TempPlayerPosition, glm::vec3(0, 1, 60));

    // Taking one further back for the first time after a later one does move the pose back.
    GameObject& c = checkpoint("C", {0, 1, 40}, {0, 0, 0});
    frame();
    enter(c.id(), carCollider());
    EXPECT_EQ(gp().TempPlayerPosition, glm::vec3(0, 1, 40));
}

TEST_F(Track, CheckpointWithSoundOffIsSilent) {
    // 1 means sound off; the checkpoint must still be taken and set the pose.
    prefs::setInt("sound", 1);
    GameObject& a = checkpoint("A", {5, 1, 5}, {0, 30, 0});
    frame();
    enter(a.id(), carCollider());
    EXPECT_TRUE(taken(a));
    EXPECT_EQ(gp().TempPlayerPosition, glm::vec3(5, 1, 5));
    EXPECT_FALSE(timeline().contains("audio", "plays"));
}

TEST_F(Track, FailVolumeRemovesAnythingButThePlayer) {
    Obj fail = failVolume().id();
    GameObject& crate = prop("Crate");
    GameObject& barrel = prop("Barrel", "Obstacle");
    // Handles rather than references, since both objects are destroyed by the next frame; a
    // handle's get() then gives null, while a reference would dangle.
    Obj crateId = crate.id(), barrelId = barrel.id();
    frame();
    enter(fail, *crate.get<Collider>());
    enter(fail, *barrel.get<Collider>());
    frame();
    EXPECT_FALSE(crateId.get());
    EXPECT_FALSE(barrelId.get());
    EXPECT_EQ(GamePlay::respamCount, 0);
    EXPECT_TRUE(gp().livesImgs[0].activeSelf());
    EXPECT_TRUE(car().gameObject().activeSelf());
}

TEST_F(Track, FailVolumeChoosesRespawnOrContinueByTheCount) {
    Obj fail = failVolume().id();
    frame();
    // Two respawns are free: the count goes 0 to 1, then 1 to 2. At 2 the continue is offered
    // instead and the count stays at 2.
    const std::pair<int, bool> table[] = {{0, false}, {1, false}, {2, true}};
    for (auto [countBefore, offersContinue] : table) {
        GamePlay::respamCount = countBefore;
        // Hides panels left by the previous row, so a visible continue panel comes from this
        // entry.
        gp().HidePanels();
        enter(fail, carCollider());
        EXPECT_EQ(gp().continuePanel.activeSelf(), offersContinue) << "count " << countBefore;
        EXPECT_EQ(GamePlay::respamCount, offersContinue ? 2 : countBefore + 1);
        EXPECT_EQ(gp().state, GamePlay::game_state::Playing)
            << "the volume does not change the state";
    }
}

TEST_F(Track, FinishHoldsTheCarEveryStepAndCompletesOnce) {
    GameObject& f = finishVolume();
    frame();
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        // These three lines undo what the previous step set, so each stay has to apply the
        // handbrake, the drag and the state again, even after the sequence has started.
        car().handbrakeInput = 0;
        body().drag = 0.01f;
        gp().state = GamePlay::game_state::Playing;
        stay(f.id(), carCollider());
        EXPECT_FLOAT_EQ(car().handbrakeInput, 1);
        EXPECT_FLOAT_EQ(body().drag, 15);
        EXPECT_EQ(gp().state, GamePlay::game_state::Complete);
        EXPECT_TRUE(f.child(0).activeSelf());
    }
    EXPECT_EQ(count("panel", "FinishCam shown"), 1u);
    // Long enough for the celebration to reach its end, where the reward is paid.
    run(7.2);
    EXPECT_TRUE(gp().completeEffect.activeSelf());
    EXPECT_EQ(countStarting("pref", "cash = "), 1u) << "the reward is paid once";
}

TEST_F(Track, FinishIgnoresOtherObjects) {
    GameObject& f = finishVolume();
    GameObject& crate = prop("Crate");
    frame();
    stay(f.id(), *crate.get<Collider>());
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FLOAT_EQ(car().handbrakeInput, 0);
    EXPECT_FALSE(f.child(0).activeSelf());
}

// Whether the sequence has started is kept per volume, not per level. Three stays in each volume
// give two rewards, one for each, while the shared camera is shown only once.
TEST_F(Track, TwoFinishVolumesEachStartTheSequenceOnce) {
    GameObject& f1 = finishVolume("Finish1");
    GameObject& f2 = finishVolume("Finish2");
    frame();
    for (int i = 0; i < 3; ++i) stay(f1.id(), carCollider());
    for (int i = 0; i < 3; ++i) stay(f2.id(), carCollider());
    EXPECT_TRUE(f1.child(0).activeSelf());
    EXPECT_TRUE(f2.child(0).activeSelf());
    EXPECT_EQ(count("panel", "FinishCam shown"), 1u)
        << "the second start finds the camera already up";
    run(7.2);
    EXPECT_EQ(countStarting("pref", "cash = "), 2u) << "each volume ran its own sequence";
}

}  // namespace
}  // namespace sw::test
