// The shipped levels with lifts: the car falls off a lift on its way down, respawns at the
// checkpoint before it, drives away at once and, with the lift put back at the top, rides it
// again to the next checkpoint. And on the classic lifts, a car that races over the top deck
// and off its end, before the lift has taken it, falls: it cannot land on the road below and
// skip the ride and the checkpoint after it.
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

struct LiftLevel {
    const char* name;
    bool classic;
    int slot;  // 0-based within the mode
};
void PrintTo(const LiftLevel& l, std::ostream* os) { *os << l.name; }

GameObject* findIn(GameObject& o, const std::string& name) {
    if (o.name == name) return &o;
    for (Obj c : o.transform.children())
        if (GameObject* k = c.get())
            if (GameObject* f = findIn(*k, name)) return f;
    return nullptr;
}

class LiftRespawn : public ::testing::TestWithParam<LiftLevel> {
  protected:
    void start(const LiftLevel& l) {
        std::string s = "launch\n";
        s += l.classic ? "set MainMenu.mode1 true\nset MainMenu.levelNum "
                       : "set MainMenu.mode2 true\nset MainMenu.levelNum2 ";
        s += std::to_string(l.slot) +
             "\nload \"gameplay 1\"\nwait 0.5\npress StartingCams.Skip\nexpect state Playing\n";
        RunResult r = runScript(parseScript(s, l.name), session);
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    GamePlay& gp() { return *GamePlay::instance.get(); }
    CarController& car() { return *vehicles::activePlayerVehicle().get(); }
    GameObject* levelObject(const LiftLevel& l, const std::string& name) {
        const auto& roots = l.classic ? gp().levels : gp().levels_2nd_Mode;
        GameObject* root = roots.at(static_cast<std::size_t>(l.slot)).get();
        return root ? findIn(*root, name) : nullptr;
    }
    // Frames until `done` holds or the seconds are up; true when it held.
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            session.frame();
            if (done()) return true;
        }
        return false;
    }
    std::string where() {
        const glm::vec3 p = car().transform().position();
        char buf[120];
        std::snprintf(buf, sizeof buf, "car at (%.1f, %.1f, %.1f), %.0f km/h, falls %d", p.x,
                      p.y, p.z, static_cast<double>(car().speed), GamePlay::respamCount);
        return buf;
    }

    Session session{{}};
};

TEST_P(LiftRespawn, FallFromTheLiftRespawnAndRideItAgain) {
    const LiftLevel& l = GetParam();
    start(l);
    GameObject* lift = levelObject(l, "Lift1");
    ASSERT_TRUE(lift);
    const float top = lift->transform.position().y;

    session.setDrive(DriveMode::Autopilot);
    ASSERT_TRUE(runUntil([&] { return lift->activeInHierarchy(); }, 200)) << where();
    ASSERT_TRUE(runUntil([&] { return lift->transform.position().y < top - 1; }, 10)) << where();
    session.setDrive(DriveMode::Offtrack);
    ASSERT_TRUE(runUntil([] { return GamePlay::respamCount == 1; }, 30)) << where();
    const glm::vec3 checkpoint = gp().TempPlayerPosition;

    EXPECT_FALSE(lift->activeSelf()) << "the lift is hidden again, its deck shown";
    EXPECT_EQ(lift->transform.position().y, top) << "and back at the top";
    EXPECT_FALSE(car().transform().parent());

    session.setDrive(DriveMode::Autopilot);
    runUntil([] { return false; }, 3);
    EXPECT_GT(car().speed, 10) << "drives away from the checkpoint: " << where();
    EXPECT_TRUE(runUntil([&] { return gp().TempPlayerPosition != checkpoint; }, 90))
        << "reaches the next checkpoint: " << where();
    EXPECT_EQ(GamePlay::respamCount, 1) << where();
    session.setDrive(DriveMode::Off);
}

class LiftShortcut : public LiftRespawn {};

TEST_P(LiftShortcut, DrivingOffTheTopDeckIsAFallNotAShortcut) {
    const LiftLevel& l = GetParam();
    start(l);
    GameObject* deck = levelObject(l, "Lift1_Deck");
    GameObject* lift = levelObject(l, "Lift1");
    ASSERT_TRUE(deck && lift);
    const float top = deck->transform.position().y;

    // On the straight before the lift, then flat out over the deck.
    session.setDrive(DriveMode::Autopilot);
    ASSERT_TRUE(runUntil([&] {
        return glm::distance(car().transform().position(), deck->transform.position()) < 45;
    }, 200)) << where();
    ASSERT_EQ(GamePlay::respamCount, 0) << where();
    // Up to a brisk 55 km/h, then coasting: off the deck's end onto the road below, were the
    // air over it not a fail volume.
    session.setDrive(DriveMode::Manual, 1, 0, 0);
    ASSERT_TRUE(runUntil([&] { return car().speed >= 55; }, 10)) << where();
    session.setDrive(DriveMode::Manual, 0, 0, 0);
    bool landedBelow = false;
    runUntil([&] {
        landedBelow = landedBelow || (car().anyWheelGrounded() &&
                                      car().transform().position().y < top - 5 &&
                                      GamePlay::respamCount == 0);
        return GamePlay::respamCount == 1;
    }, 15);
    EXPECT_FALSE(landedBelow) << "the car landed on the road below the lift: " << where();
    EXPECT_EQ(GamePlay::respamCount, 1) << where();
    EXPECT_GT(gp().TempPlayerPosition.y, top - 1) << "respawned at the checkpoint before the lift";
    session.setDrive(DriveMode::Off);
}

INSTANTIATE_TEST_SUITE_P(Classic, LiftShortcut,
                         ::testing::Values(LiftLevel{"classic11", true, 10},
                                           LiftLevel{"classic15", true, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Shipped, LiftRespawn,
                         ::testing::Values(LiftLevel{"classic11", true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
