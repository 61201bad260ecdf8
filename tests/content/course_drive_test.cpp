// The test courses driven for real: Bullet, the shipped car and the autopilot on each course's
// racing line, from the hand-over to the finish without a fall; and a car driven off the side
// lands in a fail volume and comes back at a checkpoint.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "scene_fixture.h"

namespace sw::test {
namespace {

class CourseDriveTest : public GameplaySceneTest {
  protected:
    void handOver() {
        ASSERT_TRUE(gp().skipBtn->get<Button>()->click());
        ASSERT_EQ(gp().state, GamePlay::game_state::Playing);
    }
    // Runs until the state is `want` or the time is up; true when reached.
    bool runUntil(GamePlay::game_state want, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            session.frame();
            if (GamePlay::instance && GamePlay::instance->state == want) return true;
        }
        return false;
    }
};

TEST_F(CourseDriveTest, TheAutopilotFinishesEachTestCourseWithoutFalling) {
    struct Slot {
        bool mode1;
        int level;
    };
    for (Slot s : {Slot{true, 0}, Slot{true, 1}, Slot{false, 0}, Slot{false, 1}}) {
        SCOPED_TRACE((s.mode1 ? "classic " : "challenging ") + std::to_string(s.level));
        load(s.mode1, s.level);
        handOver();
        session.setDrive(DriveMode::Autopilot);
        EXPECT_TRUE(runUntil(GamePlay::game_state::Complete, 150));
        EXPECT_EQ(GamePlay::respamCount, 0) << "the car fell off the course";
        session.setDrive(DriveMode::Off);
    }
}

TEST_F(CourseDriveTest, DrivingOffTheSideEndsInAFailVolume) {
    load(true, 0);
    handOver();
    session.setDrive(DriveMode::Offtrack);
    for (int i = 0; i < 60 * 30 && GamePlay::respamCount == 0; ++i) session.frame();
    EXPECT_EQ(GamePlay::respamCount, 1);
    session.setDrive(DriveMode::Off);
}

}  // namespace
}  // namespace sw::test
