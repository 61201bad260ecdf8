// Flip recovery: a car on its roof or side, nearly still, is set back on its wheels where it
// lies after a while of playing; moving, upright, paused or held up by a loop at speed, never.
#include <cmath>

#include "play/flip_recovery.h"
#include "play_fixture.h"

namespace sw::test {
namespace {
constexpr float kStep = Engine::kFixedStep;

TEST(FlipWatch, OnlyACarLyingUpsetAndStillIsSetBackAndOnlyAfterTheWait) {
    // The car's state for the first `firstSteps` steps, then for the rest of 5 s; when it is
    // set back (seconds from the start), or a negative number for never.
    struct Phase {
        glm::vec3 up, velocity, spin;
    };
    struct Case {
        const char* what;
        Phase first;
        int firstSteps;
        Phase then;
        float setBackAt;
    };
    const Phase roof{{0, -1, 0}, {0, 0, 0.3f}, {0.2f, 0, 0}};
    const Phase side{{0.98f, 0.2f, 0}, {0.4f, 0, 0}, {0, 0, 0}};
    const Phase upright{{0, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    const Phase slidingOnItsRoof{{0, -1, 0}, {0, 0, 4}, {0, 0, 0}};
    const Phase overALoop{{0, -1, 0}, {0, 0, 18}, {4, 0, 0}};
    const Phase spinningOnItsRoof{{0, -1, 0}, {0, 0, 0}, {0, 3, 0}};
    const Case cases[] = {
        {"on its roof", roof, 0, roof, flip::kSeconds},
        {"on its side", side, 0, side, flip::kSeconds},
        {"upside down but still moving", slidingOnItsRoof, 0, slidingOnItsRoof, -1},
        {"upright and still", upright, 0, upright, -1},
        {"over the top of a loop at speed", overALoop, 0, overALoop, -1},
        {"spinning on its roof", spinningOnItsRoof, 0, spinningOnItsRoof, -1},
        {"slides to a stop on its roof: the wait starts at the stop", slidingOnItsRoof, 50, roof,
         1 + flip::kSeconds},
        {"rolls back onto its wheels before the wait is over", roof, 100, upright, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float seconds = 0;
        float setBackAt = -1;
        for (int i = 0; i < 250 && setBackAt < 0; ++i) {
            const Phase& p = i < c.firstSteps ? c.first : c.then;
            if (flip::watch(seconds, p.up, p.velocity, p.spin, kStep))
                setBackAt = static_cast<float>(i + 1) * kStep;
        }
        EXPECT_NEAR(setBackAt, c.setBackAt, kStep / 2);
    }
}

TEST(FlipWatch, TheCarIsSetBackLevelAboveWhereItLayFacingItsWay) {
    const glm::vec3 at{5, 1, -3};
    struct Case {
        const char* what;
        float yaw, pitch, roll;  // degrees: turned about the world's up, then tipped in place
        float heading;
    };
    const Case cases[] = {
        {"on its roof, heading along +x", 90, 0, 180, 90},
        {"on its left side, heading along -z", 180, 0, 90, 180},
        {"on its nose, having driven along +z", 0, 90, 0, 0},
        {"on its tail, having come from -x", 90, -90, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::quat rot = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(glm::radians(c.pitch), glm::vec3(1, 0, 0)) *
                              glm::angleAxis(glm::radians(c.roll), glm::vec3(0, 0, 1));
        const flip::Pose pose = flip::upright(at, rot);
        EXPECT_EQ(pose.position, at + glm::vec3(0, flip::kLift, 0));
        EXPECT_NEAR(pose.euler.x, 0, 1e-4);
        EXPECT_NEAR(pose.euler.z, 0, 1e-4);
        EXPECT_NEAR(std::remainder(pose.euler.y - c.heading, 360.0f), 0, 0.5f);
    }
}

// A shipped car on a wide floor in the gameplay scene, playing.
class FlipRecovery : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        MainMenu::mode1 = true;
        load({.physics = true});
        startDriving();
        frames(30);  // the car settles on its springs
    }
    // Lays the car at rest at `euler` just over the floor, and lets it settle.
    void lay(glm::vec3 euler) {
        car().transform().setPosition({2, 1.2f, 6});
        car().transform().setEulerAngles(euler);
        body().velocity = body().angularVelocity = glm::vec3(0);
        frames(30);
    }
    float upY() { return (car().transform().rotation() * glm::vec3(0, 1, 0)).y; }
};

TEST_F(FlipRecovery, ACarOnItsRoofOrSideIsBackOnItsWheelsWithoutSpendingALife) {
    struct Case {
        const char* what;
        glm::vec3 euler;
        bool setBack;
    };
    const Case cases[] = {
        {"on its roof", {0, 30, 180}, true},
        {"on its side", {0, 30, 90}, true},
        {"upright and still", {0, 30, 0}, false},
    };
    const glm::vec3 checkpoint = gp().TempPlayerPosition;
    int recoveries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.euler);
        const glm::vec3 lay = car().transform().position();
        EXPECT_EQ(upY() < flip::kUpset, c.setBack) << "lies as the case says";
        run(flip::kSeconds - 0.8);
        EXPECT_EQ(gp().flipRecoveries, recoveries) << "not before the wait is over";
        run(1.5);
        if (c.setBack) ++recoveries;
        EXPECT_EQ(gp().flipRecoveries, recoveries);
        EXPECT_GT(upY(), 0.95f) << "on its wheels";
        glm::vec3 p = car().transform().position();
        EXPECT_LT(glm::length(glm::vec2(p.x - lay.x, p.z - lay.z)), 1.5f) << "where it lay";
        EXPECT_NEAR(std::remainder(car().transform().eulerAngles().y - 30, 360.0f), 0, 5)
            << "facing its way";
        EXPECT_LT(glm::length(body().velocity), 0.5f);
    }
    EXPECT_EQ(GamePlay::respamCount, 0);
    EXPECT_EQ(gp().TempPlayerPosition, checkpoint);
    EXPECT_EQ(count("toast", "Back on your wheels"), 2u);
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
}

TEST_F(FlipRecovery, PausedTheWaitStandsStillAndGoesOnAfterTheResume) {
    lay({0, 0, 180});
    run(1);
    const float waited = gp().flipSeconds;
    ASSERT_GT(waited, 0.5f);
    gp().OnPause();
    run(flip::kSeconds + 1);
    EXPECT_EQ(gp().flipRecoveries, 0);
    EXPECT_EQ(gp().flipSeconds, waited) << "the wait stands still";
    EXPECT_LT(upY(), flip::kUpset) << "still on its roof";
    gp().OnResume();
    run(flip::kSeconds - waited - 0.1);
    EXPECT_EQ(gp().flipRecoveries, 0);
    run(0.2);
    EXPECT_EQ(gp().flipRecoveries, 1);
    EXPECT_EQ(count("toast", "Back on your wheels"), 1u);
}

}  // namespace
}  // namespace sw::test
