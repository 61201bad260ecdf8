// Boost pads and slow-motion volumes with the real car controller and chase camera.
#include "track/boost_zones.h"

#include "track_fixture.h"

namespace sw::test {
namespace {

class BoostZones : public TrackTest {
  protected:
    void SetUp() override {
        TrackTest::SetUp();
        cam = &driveOnGround();
        car().setExternalInput(0, 0, 0);
        run(0.5);  // settle on the springs
        // The resting values are taken once the car is still and no pad has been touched; every
        // later check is relative to them.
        base = car().maxspeed;
        restingFov = cam->TPSMaxFOV;
        restingDistance = cam->TPSDistance;
    }
    // The pad lies at z 200, well away from the waiting car, so a boost starts only when a test
    // calls enter().
    BoostTrigger& pad(const char* name, bool canCam, float length = 2) {
        BoostTrigger& p = volume<BoostTrigger>(name, {0, 1, 200});
        p.canCam = canCam;
        p.stopBoost_time = length;
        return p;
    }
    bool effectShown() { return gp().boostEffect.activeSelf(); }

    ChaseCamera* cam = nullptr;
    float base = 0, restingFov = 0, restingDistance = 0;
};

TEST_F(BoostZones, PadForcesFullThrottleAndRaisedTopSpeedForItsRealTime) {
    BoostTrigger& p = pad("Pad", false);
    EXPECT_FLOAT_EQ(p.stopBoost_time, 2);
    frame();
    // At half speed a boost counted in game time would last four real seconds and fail the check
    // at two.
    gametime::setTimeScale(0.5f);  // the boost runs in real time whatever the game speed
    const double t0 = now();
    enter(p, carCollider());
    EXPECT_TRUE(BoostTrigger::boost);
    EXPECT_FALSE(BoostTrigger::camFov);
    EXPECT_TRUE(car().permanentGas);

    // Stops a little short of two seconds, so that a frame crossing the deadline does not fail the
    // checks inside the loop.
    while (now() < t0 + 1.95) {
        frame();
        ASSERT_TRUE(BoostTrigger::boost) << "at " << now() - t0;
        ASSERT_FLOAT_EQ(car().throttleInput, 1) << "the driver gives no throttle, the pad does";
        ASSERT_FLOAT_EQ(car().maxspeed, base + 30);
    }
    while (now() < t0 + 2.0 + 1e-9) frame();
    EXPECT_FALSE(BoostTrigger::boost);
    EXPECT_FALSE(car().permanentGas);
    // The throttle and top speed are looked at one frame after the flag clears, which gives the
    // car an update in which to drop them.
    frame();
    EXPECT_FLOAT_EQ(car().throttleInput, 0);
    EXPECT_FLOAT_EQ(car().maxspeed, base);

    // Without canCam the camera, effect and nitro sound are left alone throughout.
    EXPECT_FLOAT_EQ(cam->TPSMaxFOV, restingFov);
    EXPECT_FALSE(effectShown());
    EXPECT_EQ(count("audio", "NitroSource plays nitro"), 0u);
}

TEST_F(BoostZones, SecondPadNeitherExtendsNorStacks) {
    BoostTrigger& a = pad("PadA", false);
    BoostTrigger& b = pad("PadB", false);
    frame();
    const double t0 = now();
    enter(a, carCollider());
    // The second pad is entered at one second, so its own routine runs until three, a second after
    // the shared flag has been cleared.
    run(1);
    enter(b, carCollider());
    frame();
    EXPECT_FLOAT_EQ(car().maxspeed, base + 30) << "raised once, not twice";
    while (now() < t0 + 2.0 + 1e-9) frame();
    EXPECT_FALSE(BoostTrigger::boost) << "the first boost to end clears the flag for both";
    frame();
    EXPECT_FLOAT_EQ(car().maxspeed, base);
    EXPECT_FLOAT_EQ(car().throttleInput, 0);
    // Goes on to 3.5 seconds, past the end of the second routine, to catch a top speed lowered
    // twice or a flag set again.
    run(1.5);  // the second routine ends too; nothing comes back
    EXPECT_FALSE(BoostTrigger::boost);
    EXPECT_FLOAT_EQ(car().maxspeed, base);
}

TEST_F(BoostZones, CameraPadWidensShowsEffectAndPlaysNitroOnce) {
    BoostTrigger& p = pad("CamPad", true);
    frame();
    const double t0 = now();
    enter(p, carCollider());
    EXPECT_TRUE(BoostTrigger::camFov);
    frame();
    EXPECT_FLOAT_EQ(cam->TPSMaxFOV, restingFov + 20);
    EXPECT_TRUE(effectShown());
    while (now() < t0 + 1.95) frame();
    EXPECT_FLOAT_EQ(cam->TPSMaxFOV, restingFov + 20) << "widened once, not every frame";
    EXPECT_EQ(count("audio", "NitroSource plays nitro"), 1u);
    // The distance eases outwards and does not jump, so near the end of the boost it is only
    // bounded, between 3 and 4 beyond rest.
    EXPECT_GT(cam->TPSDistance, restingDistance + 3);
    EXPECT_LE(cam->TPSDistance, restingDistance + 4);

    while (now() < t0 + 2.0 + 1e-9) frame();
    EXPECT_FALSE(BoostTrigger::camFov);
    frame();
    EXPECT_FLOAT_EQ(cam->TPSMaxFOV, restingFov);
    EXPECT_FALSE(effectShown());
    // Leaves time for the distance to ease back. The field of view, by contrast, was already at
    // rest one frame after the end.
    run(2.5);
    EXPECT_FLOAT_EQ(cam->TPSDistance, restingDistance);
    EXPECT_EQ(count("audio", "NitroSource plays nitro"), 1u);
}

TEST_F(BoostZones, AfterTheFinishTheCameraStopsEasingItsDistance) {
    BoostTrigger& p = pad("CamPad", true, 3);
    frame();
    enter(p, carCollider());
    run(0.5);
    gp().setState(GamePlay::game_state::Complete);
    frame();
    const float held = cam->TPSDistance;
    // Makes sure the finish came while the distance was already changing; otherwise a camera that
    // never moved would pass.
    EXPECT_GT(held, restingDistance);
    run(1);
    EXPECT_FLOAT_EQ(cam->TPSDistance, held);
    // By now 4.5 seconds have gone by since the pad, more than its length of 3.
    run(3);  // the boost ends; the distance still stays
    EXPECT_FALSE(BoostTrigger::camFov);
    EXPECT_FLOAT_EQ(cam->TPSDistance, held);
}

TEST_F(BoostZones, DrivingOntoAPadStartsTheBoost) {
    volume<BoostTrigger>("RoadPad", {0, 1, 12}, {6, 3, 2});
    frame();
    // The driver gives 0.6, so the throttle of 1 read at the end can only come from the boost.
    car().setExternalInput(0.6f, 0, 0);
    // The limit of 600 frames ends the test if the car never reaches the pad.
    for (int i = 0; i < 600 && !BoostTrigger::boost; ++i) frame();
    EXPECT_TRUE(BoostTrigger::boost);
    EXPECT_GT(car().transform().position().z, 8);
    EXPECT_FLOAT_EQ(car().throttleInput, 1);
}

struct SlowCase {
    const char* name;
    GamePlay::game_state stateAtEnd;
    float scaleAtEnd;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SlowCase; without it a failure would print the struct as raw bytes.
void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from a test class, so the parameter comes from the bare interface;
// TestWithParam would add a second Test base.
class SlowMotion : public BoostZones, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotion, NormalSpeedReturnsAfterThreeRealSecondsOnlyInPlay) {
    const SlowCase& c = GetParam();
    TimeTrigger& v = volume<TimeTrigger>("Slow", {0, 1, 200});
    v.time_scale = 0.5f;
    frame();
    const double t0 = now();
    enter(v, carCollider());
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0.5f);
    run(1);
    // The state changes after one second, in the middle of the slow motion, yet the scale must
    // hold until three. The state found at that point decides: 1 in play, still 0.5 after a finish
    // or a failure.
    gp().setState(c.stateAtEnd);
    while (now() < t0 + 2.95) frame();
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0.5f) << "three seconds of real time, not of game time";
    while (now() < t0 + 3.0 + 1e-9) frame();
    EXPECT_FLOAT_EQ(gametime::timeScale(), c.scaleAtEnd);
}

INSTANTIATE_TEST_SUITE_P(States, SlowMotion,
                         ::testing::Values(SlowCase{"Playing", GamePlay::game_state::Playing, 1},
                                           SlowCase{"Complete", GamePlay::game_state::Complete,
                                                    0.5f},
                                           SlowCase{"Fail", GamePlay::game_state::Fail, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostZones, PauseAndResumeEndSlowMotionEarly) {
    TimeTrigger& v = volume<TimeTrigger>("Slow", {0, 1, 200});
    v.time_scale = 0.5f;
    frame();
    enter(v, carCollider());
    run(1);
    gp().OnPause();
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0);
    run(0.5);
    // Resuming sets normal speed, not the 0.5 that was in force before the pause.
    gp().OnResume();
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    // Counted after the resume has made its own change. The run that follows reaches 3.5 seconds,
    // past the routine's end at three, so a repeated reset to 1 would raise the count.
    const std::size_t changes = count("timescale", "1");
    run(2);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    EXPECT_EQ(count("timescale", "1"), changes) << "the routine's end changes nothing";
}

}  // namespace
}  // namespace sw::test
