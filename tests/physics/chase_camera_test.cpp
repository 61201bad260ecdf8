#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "car_fixture.h"
#include "platform/time.h"

namespace sw::test {
namespace {

struct CameraWorld : CarWorld {
    GameObject& camObj = engine->create("chase camera");
    Camera& lens = camObj.add<Camera>();
    ChaseCamera& cam = camObj.add<ChaseCamera>();
    int nitro = 0;
    std::vector<bool> effects;
    bool complete = false;

    CameraWorld() : CarWorld(2) {
        auto& h = vehicles::hooks();
        h.playNitroClip = [this] { ++nitro; };
        h.setBoostEffect = [this](bool on) { effects.push_back(on); };
        h.levelComplete = [this] { return complete; };
        cam.target = Ref<CarController>{car, ctl};
    }
};

TEST(ChaseCamera, WithoutTargetItNeitherMovesNorTurns) {
    CameraWorld w;
    w.frames(30);
    w.cam.target = {};
    glm::vec3 p = w.camObj.transform.position();
    glm::quat q = w.camObj.transform.rotation();
    float distance = w.cam.TPSDistance;
    w.ctl->setExternalInput(1, 0.5f, 0);
    vehicles::BoostFlags::camFov = true;
    w.seconds(3);
    EXPECT_EQ(w.camObj.transform.position(), p);
    EXPECT_EQ(w.camObj.transform.rotation(), q);
    EXPECT_EQ(w.cam.TPSDistance, distance);
    EXPECT_EQ(w.nitro, 0);
    // Given a car again, it follows again.
    w.cam.target = vehicles::activePlayerVehicle();
    w.seconds(1);
    EXPECT_NE(w.camObj.transform.position(), p);
}

TEST(ChaseCamera, SitsBehindAndAboveTheCarLookingAtIt) {
    CameraWorld w;
    w.ctl->setExternalInput(1, 0, 0);
    w.seconds(3);
    glm::vec3 car = w.pos(), cam = w.camObj.transform.position();
    glm::vec3 toCar = car - cam;
    EXPECT_NEAR(std::abs(toCar.x), 0, 0.2);
    EXPECT_NEAR(toCar.z, w.cam.TPSDistance, 0.3);
    EXPECT_NEAR(cam.y - car.y, w.cam.TPSHeight, 0.3);
    // The car is in front of the lens and slightly below its axis.
    glm::vec3 f = w.camObj.transform.forward();
    float angle = std::acos(glm::dot(f, glm::normalize(toCar))) / 3.14159265f * 180;
    EXPECT_LT(angle, w.lens.fieldOfView / 2);
    // Side angle: 90 degrees looks at the car's flank from its right... or left, but sideways.
    w.cam.TPSYaw = 90;
    w.frames(2);
    glm::vec3 side = w.pos() - w.camObj.transform.position();
    EXPECT_NEAR(std::abs(side.x), w.cam.TPSDistance, 0.5);
}

TEST(ChaseCamera, BoostWidensOnceEasesOutAndUndoes) {
    CameraWorld w;
    w.frames(10);
    const float fov = w.cam.TPSMaxFOV, dist = w.cam.TPSDistance;
    EXPECT_FLOAT_EQ(w.cam.restingMaxFOV(), fov);
    EXPECT_FLOAT_EQ(w.cam.restingDistance(), dist);
    vehicles::BoostFlags::camFov = true;
    w.frames(1);
    EXPECT_FLOAT_EQ(w.cam.TPSMaxFOV, fov + 20);
    EXPECT_EQ(w.nitro, 1);
    EXPECT_EQ(w.effects, std::vector<bool>{true});
    // The distance eases out by at most 2 per second, to the resting value plus 4.
    w.frames(60);
    EXPECT_NEAR(w.cam.TPSDistance, dist + 2, 0.05);
    w.frames(120);
    EXPECT_FLOAT_EQ(w.cam.TPSDistance, dist + 4);
    EXPECT_FLOAT_EQ(w.cam.TPSMaxFOV, fov + 20) << "widened once";
    EXPECT_EQ(w.nitro, 1);
    vehicles::BoostFlags::camFov = false;
    w.frames(1);
    EXPECT_FLOAT_EQ(w.cam.TPSMaxFOV, fov);
    EXPECT_EQ(w.effects, (std::vector<bool>{true, false}));
    w.frames(60);
    EXPECT_NEAR(w.cam.TPSDistance, dist + 2, 0.05);
    // A completed level stops the easing where it is.
    w.complete = true;
    float held = w.cam.TPSDistance;
    w.frames(60);
    EXPECT_FLOAT_EQ(w.cam.TPSDistance, held);
}

TEST(ChaseCamera, FieldOfViewWidensWithSpeed) {
    CameraWorld w;
    w.frames(10);
    float still = w.lens.fieldOfView;
    EXPECT_NEAR(still, w.cam.TPSMinFOV, 0.5);
    w.ctl->setExternalInput(1, 0, 0);
    w.seconds(8);
    EXPECT_GT(w.lens.fieldOfView, still + 3);
    EXPECT_LE(w.lens.fieldOfView, w.cam.TPSMaxFOV);
}

TEST(ChaseCamera, TakesUpAChangedPitchAtTheNextFrame) {
    CameraWorld w;
    w.frames(10);
    for (float pitch : {30.0f, 8.0f, 0.0f, -5.0f, 8.0f}) {
        w.cam.TPSPitchAngle = pitch;
        w.frames(1);
        const float down = std::asin(-w.camObj.transform.forward().y) / 3.14159265f * 180;
        EXPECT_NEAR(down, pitch, 0.01f) << pitch;
    }
}

// The height eases with the rate and the scaled step of each frame, whatever they were before.
TEST(ChaseCamera, HeightFollowsAtTheRateAndStepOfEachFrame) {
    CameraWorld w;
    w.frames(60);
    w.rb->constraints = RigidbodyConstraints::FreezeAll;
    w.cam.heightRate = 0;
    w.frames(1);
    const float low = w.camObj.transform.position().y;
    w.tr().setPosition(w.pos() + glm::vec3(0, 2, 0));
    w.frames(10);
    EXPECT_FLOAT_EQ(w.camObj.transform.position().y, low) << "a rate of 0 holds the height";

    w.cam.heightRate = 5;
    gametime::setTimeScale(0);
    w.frames(10);
    EXPECT_FLOAT_EQ(w.camObj.transform.position().y, low) << "so does a paused game";

    gametime::setTimeScale(1);
    w.frames(1);
    EXPECT_NEAR(w.camObj.transform.position().y - low, 2 * (1 - std::exp(-5.0f / 60)), 1e-3f);
    w.cam.heightRate = 50;
    w.frames(60);
    EXPECT_NEAR(w.camObj.transform.position().y, low + 2, 1e-3f);
}

// Placed at once behind a still car, the camera has the pose of the full quaternion products:
// the yaw about up, then the pitch about its right, and the distance back along that yaw. A
// tilted car's heading is that of its whole forward axis laid flat.
TEST(ChaseCamera, PoseIsTheYawThenThePitchWithTheDistanceBehind) {
    constexpr float kDeg = 3.14159265358979323846f / 180.0f;
    struct Case {
        float carYaw, sideYaw, pitch, distance;
        float carPitch = 0, carRoll = 0;
    };
    const Case cases[] = {{0, 0, 8, 6.5f},         {0, 0, 0, 6.5f},        {90, 0, 8, 6.5f},
                          {180, 0, -5, 4},         {-135, 30, 20, 9},      {37.5f, -90, 45, 0},
                          {270, 180, 8, 6.5f},     {-0.001f, 0, 89, 12},   {12, 350, -30, 3},
                          {30, 0, 8, 6.5f, 25, -10}, {-100, 15, 8, 6.5f, -40, 60},
                          {180, 0, 8, 6.5f, 0, 90}};
    CameraWorld w;
    w.rb->constraints = RigidbodyConstraints::FreezeAll;
    for (const Case& c : cases) {
        w.tr().setEulerAngles({c.carPitch, c.carYaw, c.carRoll});
        w.cam.TPSYaw = c.sideYaw;
        w.cam.TPSPitchAngle = c.pitch;
        w.cam.TPSDistance = c.distance;
        w.cam.snap();
        w.frames(1);
        const glm::vec3 f = w.tr().forward(), car = w.pos();
        const float yaw = std::atan2(f.x, f.z) / kDeg + c.sideYaw;
        const glm::quat yawTurn = glm::angleAxis(yaw * kDeg, glm::vec3(0, 1, 0));
        const glm::quat pitchTurn = glm::angleAxis(c.pitch * kDeg, glm::vec3(1, 0, 0));
        // The distance eases back towards its resting value before the camera is placed.
        const glm::vec3 at = glm::vec3(car.x, car.y + w.cam.TPSHeight, car.z) -
                             yawTurn * glm::vec3(0, 0, w.cam.TPSDistance);
        EXPECT_EQ(w.camObj.transform.position(), at)
            << "car yaw " << c.carYaw << ", pitch " << c.pitch;
        EXPECT_EQ(w.camObj.transform.rotation(), glm::normalize(yawTurn * pitchTurn))
            << "car yaw " << c.carYaw << ", pitch " << c.pitch;
    }
}

// The car is read again whenever it has moved, also by something other than the physics.
TEST(ChaseCamera, FollowsACarMovedAndTurnedOutsideThePhysics) {
    CameraWorld w;
    w.rb->constraints = RigidbodyConstraints::FreezeAll;
    w.frames(60);
    w.tr().setPosition(w.pos() + glm::vec3(40, 0, 0));
    w.tr().setEulerAngles({0, 90, 0});
    w.seconds(3);
    // Behind a car that faces +x now: on its -x side, at the set distance.
    const glm::vec3 toCar = w.pos() - w.camObj.transform.position();
    EXPECT_NEAR(toCar.x, w.cam.TPSDistance, 0.05f);
    EXPECT_NEAR(toCar.z, 0, 0.05f);
    EXPECT_NEAR(w.camObj.transform.forward().x, std::cos(w.cam.TPSPitchAngle / 180 * 3.14159265f),
                0.01f);
}

}  // namespace
}  // namespace sw::test
