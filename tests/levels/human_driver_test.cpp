// The autopilot's human setting on the shipped levels: it finishes every level with the first
// car, more slowly than the autopilot, the same run for the same seed; and every challenging
// level's time limit leaves it 10 to 25 % of the limit to spare.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"

namespace sw {
namespace {

struct Level {
    bool classic;
    int slot;  // 0-based within the mode
};

std::string nameOf(const Level& l) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", l.classic ? "classic" : "challenging", l.slot + 1);
    return buf;
}
void PrintTo(const Level& l, std::ostream* os) { *os << nameOf(l); }

struct Drive {
    bool finished = false;
    int ms = 0;       // the run's time at the finish
    float limit = 0;  // challenging: the clock at the start
    float left = 0;   // and at the finish
    int falls = 0;
    std::string trail;  // where the car was each second, to compare runs and to tune courses
};

// `drive` is the script's drive line: "drive autopilot", "drive human 3"...
Drive drive(const Level& l, const std::string& how) {
    Session session{SessionOptions{}};
    std::string s = "prefs set currentPlayer 0\nlaunch\n";
    s += l.classic ? "set MainMenu.mode1 true\nset MainMenu.levelNum "
                   : "set MainMenu.mode2 true\nset MainMenu.levelNum2 ";
    s += std::to_string(l.slot) + "\nload \"gameplay 1\"\nwait 0.5\npress StartingCams.Skip\n" +
         "expect state Playing\n" + how + "\n";
    RunResult r = runScript(parseScript(s, nameOf(l)), session);
    Drive run;
    if (r.exitCode != 0) {
        run.trail = r.message;
        return run;
    }
    GamePlay& gp = *GamePlay::instance.get();
    run.limit = gp.time;
    for (int i = 0; i < 60 * 400 && gp.state != GamePlay::game_state::Complete; ++i) {
        session.frame();
        const CarController* c = vehicles::activePlayerVehicle().get();
        if (c && i % 60 == 0) {
            glm::vec3 p = c->transform().position();
            char buf[96];
            std::snprintf(buf, sizeof buf, "%d s (%.3f, %.3f, %.3f) %.2f km/h\n", i / 60, p.x, p.y,
                          p.z, static_cast<double>(c->speed));
            run.trail += buf;
        }
        if (gp.state == GamePlay::game_state::Fail) break;
    }
    run.finished = gp.state == GamePlay::game_state::Complete;
    run.ms = gp.runMs();
    run.left = gp.time;
    run.falls = GamePlay::respamCount;
    return run;
}

TEST(HumanDriver, SlowerThanTheAutopilotAndTheSameRunForTheSameSeed) {
    const Level level{true, 0};  // no clock to run out
    const Drive autopilot = drive(level, "drive autopilot");
    const Drive human = drive(level, "drive human 7");
    const Drive again = drive(level, "drive human 7");
    const Drive other = drive(level, "drive human 8");
    ASSERT_TRUE(autopilot.finished) << autopilot.trail;
    ASSERT_TRUE(human.finished) << human.trail;
    EXPECT_GT(human.ms, autopilot.ms * 21 / 20) << "at least 5 % slower";
    EXPECT_EQ(again.ms, human.ms);
    EXPECT_EQ(again.trail, human.trail);
    EXPECT_NE(other.trail, human.trail) << "the seed steers the wander";
}

std::vector<Level> allLevels() {
    std::vector<Level> out;
    for (int i = 0; i < 15; ++i) out.push_back({true, i});
    for (int i = 0; i < 10; ++i) out.push_back({false, i});
    return out;
}

class HumanFinish : public ::testing::TestWithParam<Level> {};

TEST_P(HumanFinish, FinishesInsideTheTimeLimitWithATenthToAQuarterToSpare) {
    const Level l = GetParam();
    const Drive run = drive(l, "drive human");
    ASSERT_TRUE(run.finished) << run.trail;
    RecordProperty("ms", run.ms);
    if (l.classic) return;
    ASSERT_GT(run.limit, 0);
    const float spare = run.left / run.limit;
    EXPECT_GE(spare, 0.10f) << run.ms << " ms of " << run.limit << " s, falls " << run.falls;
    EXPECT_LE(spare, 0.25f) << run.ms << " ms of " << run.limit << " s, falls " << run.falls;
}

INSTANTIATE_TEST_SUITE_P(Shipped, HumanFinish, ::testing::ValuesIn(allLevels()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace sw
