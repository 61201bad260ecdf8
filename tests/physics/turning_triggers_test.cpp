#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "fixture.h"

namespace sw::test {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// A 10 m bar turning about its upright centre, like a spinning pickup, and a resting ball the
// bar's bounding sphere always holds.
struct TurningBar : World {
    GameObject& bar = box("bar", {0, 1, 0}, {10, 0.5f, 0.5f}, true);
    Recorder& gate = bar.add<Recorder>();
    GameObject& ball = sphere("ball", {0, 1, 3});
    float yaw = 0;  // radians

    GameObject& sphere(const std::string& name, glm::vec3 pos) {
        GameObject& o = engine->create(name);
        o.transform.setPosition(pos);
        o.add<SphereCollider>().radius = 0.5f;
        o.add<RigidBody>().useGravity = false;
        return o;
    }
    // Turns the bar by `degreesPerFrame` each frame.
    void spin(int n, float degreesPerFrame) {
        for (int i = 0; i < n; ++i) {
            yaw += degreesPerFrame * kPi / 180;
            bar.transform.setLocalRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
            frames(1);
        }
    }
};

TEST(TurningTriggers, ABarTurningInPlaceEntersOnlyWhereItReachesTheBall) {
    TurningBar w;
    // Where the bar turns onto the ball: 0.75 m (half its width plus the ball's radius) off a
    // line to a ball 3 m out, about 14.5 degrees either side of straight at it.
    const float reach = std::asin(0.75f / 3);
    std::vector<float> enteredAt;
    w.gate.onEnter = [&](Collider&) {
        // The bar's long axis is x; the ball sits along +z, a quarter turn from it.
        float off = std::remainder(w.yaw + kPi / 2, kPi);
        enteredAt.push_back(std::abs(off));
    };
    w.spin(240, 1.5f);  // one whole turn at 90 degrees a second
    // Both ends of the bar sweep over the ball once a turn.
    EXPECT_EQ(w.gate.enter, 2);
    EXPECT_EQ(w.gate.exit, 2);
    ASSERT_EQ(enteredAt.size(), 2u);
    for (float off : enteredAt) {
        EXPECT_LT(off, reach) << "entered before the bar reached the ball";
        EXPECT_GT(off, reach - 0.1f) << "entered late";
    }
}

// What happens to a bar that has been turning in place, with a second ball 20 m away.
struct AfterTurning {
    const char* name;
    std::function<void(TurningBar&)> act;
};

class TurnedTrigger : public ::testing::TestWithParam<AfterTurning> {};

TEST_P(TurnedTrigger, ReachesWhatItWasMovedOrGrownOnto) {
    TurningBar w;
    GameObject& far = w.sphere("far", {20, 1, 0});
    w.spin(30, 1.5f);
    w.bar.transform.setLocalRotation(glm::quat(1, 0, 0, 0));  // a last turn, back along x
    w.frames(2);
    ASSERT_EQ(w.gate.enter, 0);
    GetParam().act(w);
    w.frames(2);
    EXPECT_EQ(w.gate.log, (std::vector<std::string>{"enter " + far.name}));
}

// Turns made while nothing is near reach Bullet by the time something is.
struct TurnedAlone {
    const char* name;
    glm::vec3 ballAt;
    int enters;
};

class TurnedWhileAlone : public ::testing::TestWithParam<TurnedAlone> {};

TEST_P(TurnedWhileAlone, MeetsWhatComesAsItLiesNow) {
    TurningBar w;
    w.ball.transform.setPosition({0, 1, 40});
    w.frames(2);
    w.spin(60, 1.5f);  // a quarter turn: the bar now lies along z
    w.ball.transform.setPosition(GetParam().ballAt);
    w.frames(3);
    EXPECT_EQ(w.gate.enter, GetParam().enters);
}

INSTANTIATE_TEST_SUITE_P(
    TurningTriggers, TurnedWhileAlone,
    ::testing::Values(TurnedAlone{"WhereItLiesNow", {0, 1, 3}, 1},
                      TurnedAlone{"WhereItLayBefore", {3, 1, 0}, 0}),
    [](const ::testing::TestParamInfo<TurnedAlone>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TurningTriggers, TurnedTrigger,
    ::testing::Values(
        AfterTurning{"MovedOntoIt",
                     [](TurningBar& w) { w.bar.transform.setPosition({20, 1, 0}); }},
        AfterTurning{"GrownOverIt",
                     [](TurningBar& w) { w.bar.transform.setLocalScale({5, 1, 1}); }}),
    [](const ::testing::TestParamInfo<AfterTurning>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sw::test
