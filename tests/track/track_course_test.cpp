// The track-objects course (data/levels/track_objects_test.json) in the real gameplay scene,
// driven from start to finish by the autopilot: every track behaviour placed from the level
// file does its part on the way.
#include <gtest/gtest.h>

#include <functional>

#include "course_fixture.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/timeline.h"
#include "track/boost_zones.h"
#include "track/camera_zones.h"

namespace sw::test {
namespace {

class TrackCourse : public CourseTest {
  protected:
    TrackCourse() : CourseTest("track_objects_test.json", "Track objects test", true) {}
};

// The loop stops at the finish or after 60 * 120 = 7200 frames, so a car that gets stuck ends up
// failing the ASSERT below instead of running for ever.
TEST_F(TrackCourse, AutopilotDrivesThroughEveryTrackObjectToTheFinish) {
    // Boosts, parenting and camera zones come and go during the drive, so each flag is latched on
    // the frame that shows it. Looking only after the finish would miss them.
    bool boosted = false, widened = false, parented = false, blind = false;
    float minScale = 1, maxPitch = 0, maxYaw = 0;
    ChaseCamera* cam = nullptr;
    const glm::vec3 planeStart = part("DemoPlane")->transform.position();
    for (int i = 0; i < 60 * 120 && gp().state != GamePlay::game_state::Complete; ++i) {
        session.frame();
        // Frames with no player vehicle registered are skipped before car() is used, but they
        // still count towards the 7200.
        if (!vehicles::activePlayerVehicle()) continue;
        cam = vehicles::activePlayerCamera().get();
        boosted = boosted || BoostTrigger::boost;
        widened = widened || BoostTrigger::camFov;
        parented = parented || car().transform().parent() == part("Platform");
        minScale = std::min(minScale, car().transform().localScale().x);
        // Camera angles are sampled only while the level is playing, so what the camera does in
        // other states cannot satisfy the zone checks. The maxima start at 0, so a negative yaw
        // would leave maxYaw as it was.
        if (gp().state == GamePlay::game_state::Playing && cam) {
            blind = blind || !cam->target;
            maxPitch = std::max(maxPitch, cam->TPSPitchAngle);
            maxYaw = std::max(maxYaw, cam->TPSYaw);
        }
    }
    ASSERT_EQ(gp().state, GamePlay::game_state::Complete) << "the car reached the finish";
    EXPECT_EQ(GamePlay::respamCount, 0) << "no fall on the way";
    EXPECT_NEAR(car().transform().position().z, 365, 4);

    EXPECT_TRUE(boosted && widened) << "boost pad";
    EXPECT_TRUE(timeline().contains("timescale", "0.5", true)) << "slow-motion volume";
    EXPECT_GT(maxPitch, 15) << "high camera zone";
    EXPECT_GT(maxYaw, 15) << "side camera zone";
    EXPECT_TRUE(blind) << "the side zone stops the camera following";
    ASSERT_TRUE(cam);
    EXPECT_TRUE(parented) << "platform";
    // Together with the flag above, this shows that the platform both took the car on and let it
    // go.
    EXPECT_FALSE(car().transform().parent());
    EXPECT_LT(minScale, 0.9f) << "shrink zone";
    EXPECT_EQ(car().transform().localScale(), glm::vec3(0.8f));

    EXPECT_FALSE(part("Star_0")) << "both stars picked up";
    EXPECT_FALSE(part("Star_1"));
    EXPECT_TRUE(part("GateLightL").activeSelf() && part("GateLightR").activeSelf()) << "activator";
    EXPECT_FALSE(part("Wall").activeSelf()) << "deactivator";
    EXPECT_FALSE(part("Boulder")) << "released, fell and removed by the fail volume below";
    EXPECT_FALSE(part("GoldBall")) << "the collector took the golden ball";
    EXPECT_TRUE(session.engine().findByName("CoinFx(Clone)"));

    // The dot product with the identity is the cosine of half the turn, so below 0.99 means turned
    // by more than about 16 degrees. The absolute value is needed because q and -q are the same
    // rotation.
    EXPECT_LT(std::abs(glm::dot(part("Windmill")->transform.rotation(), glm::quat(1, 0, 0, 0))),
              0.99f)
        << "rotating prop";
    EXPECT_NEAR(part("Slider")->transform.position().x, 20, 0.05) << "gliding prop";
    EXPECT_GT(render::findMaterial("track_objects_test:belt")->mainTextureOffset.y, 1)
        << "scrolling belt";
    const glm::vec3 toCar = car().transform().position() - part("Sign")->transform.position();
    // A dot product above 0.999 puts the sign's forward within about 2.6 degrees of the car.
    EXPECT_GT(glm::dot(glm::normalize(toCar), part("Sign")->transform.forward()), 0.999f)
        << "look-at sign";
    EXPECT_GT(glm::length(part("DemoPlane")->transform.position() - planeStart), 500)
        << "demo plane";

    // Once the finish hides the chase camera, the camera spot volume draws it in at 2 units/s.
    const glm::vec3 spot = part("CamSpot")->transform.position();
    const float before = glm::length(cam->transform().position() - spot);
    run(1);
    const float after = glm::length(cam->transform().position() - spot);
    // In one second the gap closes by 2 units, or by all of it if the camera began nearer: from
    // 1.5 away the expected change is 1.5.
    EXPECT_NEAR(before - after, std::min(before, 2.0f), 0.1f) << "camera spot";

    car().brakeInput = 1;
    run(0.2);
    EXPECT_TRUE(part("StopLampL").activeSelf() && part("StopLampR").activeSelf()) << "brake lights";
}

}  // namespace
}  // namespace sw::test
