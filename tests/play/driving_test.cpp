// A real car on Bullet: held during the intro, a checkpoint and a fall off the end of the
// course taken through the physics' own trigger callbacks, and the finish holding the car.
#include "play_fixture.h"

namespace sw::test {
namespace {

class Driving : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        MainMenu::mode1 = true;
        load({.physics = true, .ground = false});
        Engine& e = session.engine();
        // A strip from z = -10 to z = 70, the fail volume far below it.
        GameObject& strip = e.create("Strip");
        strip.transform.setPosition({0, -0.5f, 30});
        strip.add<BoxCollider>(glm::vec3{0}, glm::vec3{14, 1, 80});
        GameObject& fail = e.create("FailVolume");
        fail.transform.setPosition({0, -30, 30});
        fail.add<BoxCollider>(glm::vec3{0}, glm::vec3{300, 6, 300}).isTrigger = true;
        fail.add<Level_Fail>();
        frames(30);  // the car settles on its springs
    }
    float z() { return car().transform().position().z; }
    void drive(float throttle) { session.setDrive(DriveMode::Manual, throttle); }
    // Frames until `done` holds, at most `seconds` of real time.
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
};

TEST_F(Driving, HeldUntilPlayingThenAFallRespawnsAtTheCheckpoint) {
    checkpoint("Checkpoint", {0, 1, 20}, {0, 0, 0});
    drive(1);
    run(2);
    EXPECT_NEAR(z(), 0, 0.3) << "no control before the intro hands over";

    startDriving();
    ASSERT_TRUE(runUntil([&] { return gp().TempPlayerPosition.z == 20; }, 8)) << "z " << z();
    EXPECT_EQ(count("audio", "BtnClickSource plays savepos"), 1u);

    ASSERT_TRUE(runUntil([&] { return GamePlay::respamCount == 1; }, 15)) << "z " << z();
    drive(0);
    EXPECT_FALSE(gp().livesImgs[0].activeSelf());
    glm::vec3 p = car().transform().position();
    EXPECT_NEAR(p.z, 20, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
    EXPECT_NEAR(glm::length(body().velocity), 0, 1e-4);

    // From there it falls onto the strip and stays on it.
    run(2);
    EXPECT_NEAR(z(), 20, 1.0);
    EXPECT_GT(car().transform().position().y, -0.5f);
    EXPECT_EQ(GamePlay::respamCount, 1);
    EXPECT_EQ(count("audio", "BtnClickSource plays savepos"), 1u)
        << "the taken checkpoint stays quiet";
}

TEST_F(Driving, FinishHoldsTheCarAndCompletesOnce) {
    GameObject& f = session.engine().create("FinishVolume");
    f.transform.setPosition({0, 1, 25});
    f.add<BoxCollider>(glm::vec3{0}, glm::vec3{14, 4, 6}).isTrigger = true;
    session.engine().create("FinishFx", f.id()).SetActive(false);
    f.add<CompleteTrigger>();
    startDriving();
    drive(1);
    ASSERT_TRUE(runUntil([&] { return gp().state == GamePlay::game_state::Complete; }, 10));
    EXPECT_FALSE(car().canControl);
    run(3);
    EXPECT_LT(z(), 34) << "the handbrake and drag hold the car near the finish";
    EXPECT_FLOAT_EQ(car().handbrakeInput, 1);
    EXPECT_FLOAT_EQ(body().drag, 15);
    EXPECT_LT(glm::length(body().velocity), 0.5f);
    run(4.5);
    EXPECT_TRUE(gp().completeEffect.activeSelf());
    EXPECT_EQ(countStarting("pref", "cash = "), 1u);
    EXPECT_EQ(prefs::getInt("levels"), 1);
}

}  // namespace
}  // namespace sw::test
