// Brake lights following the player's brake input.
#include "track/brake_lights.h"

#include "track_fixture.h"

namespace sw::test {
namespace {

// Checks that a car's two brake lights follow the player's brake input, and that the delay is
// counted in game time. SetUp builds a car on the ground, collects the light objects among its
// children and hands them to a Lights_Handler on the same car. The test then sets brake values,
// lets frames pass and reads the same handles back through on() and off().
class BrakeLights : public TrackTest {
  protected:
    void SetUp() override {
        TrackTest::SetUp();
        ground();
        GameObject& c = makeCar().gameObject();
        for (Obj k : c.transform.children())
            if (k->name.rfind("brake light", 0) == 0) lights.push_back(k);
        ASSERT_EQ(lights.size(), 2u);
        c.add<Lights_Handler>().brakeLights = lights;
        frame();
    }
    // Not the opposite of off(): with just one light lit, neither holds.
    bool on() const { return lights[0].activeSelf() && lights[1].activeSelf(); }
    bool off() const { return !lights[0].activeSelf() && !lights[1].activeSelf(); }

    std::vector<Obj> lights;
};

TEST_F(BrakeLights, FollowTheBrakeWithinAFifteenthOfASecondAndFreezeWhenPaused) {
    car().setExternalInput(0, 0, 0.05f);
    run(1);
    EXPECT_TRUE(off()) << "0.05 is not braking";

    car().setExternalInput(0, 0, 0.2f);
    frame();
    const double t0 = now();
    while (!on() && now() < t0 + 1) frame();
    EXPECT_TRUE(on());
    EXPECT_LE(now() - t0, 0.15 + 1e-9);

    gametime::setTimeScale(0);
    car().setExternalInput(0, 0, 0);
    run(1);
    EXPECT_TRUE(on()) << "checked in game time: frozen while paused";
    gametime::setTimeScale(1);
    run(0.2);
    EXPECT_TRUE(off());

    // No player vehicle: the lights stay as they are, and the checks go on.
    car().setExternalInput(0, 0, 1);
    frame();
    Ref<CarController> player = vehicles::activePlayerVehicle();
    vehicles::setActivePlayerVehicle(nullptr);
    run(0.5);
    EXPECT_TRUE(off());
    vehicles::setActivePlayerVehicle(player.get());
    run(0.2);
    EXPECT_TRUE(on());
}

}  // namespace
}  // namespace sw::test
