#include "track/camera_zones.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "play/gameplay.h"
#include "track/track_util.h"

namespace sw {
using track_detail::ease;
using track_detail::isPlayer;

namespace {
constexpr float kEaseIn = 7;
constexpr float kEaseOut = 5;
constexpr float kCameraSpotSpeed = 2;  // world units per scaled second
}  // namespace

void ChangeCameraAngle::Start() { record(); }

// The camera's resting values, taken once. A zone that starts before the chase camera is
// registered takes them in its first frame with a camera instead of easing towards zeros.
bool ChangeCameraAngle::record() {
    if (recorded_) return true;
    ChaseCamera* cam = vehicles::activePlayerCamera().get();
    if (!cam) return false;
    originalDis = cam->TPSDistance;
    originalHeight = cam->TPSHeight;
    originalAngle = cam->TPSPitchAngle;
    originalSide_ = cam->TPSYaw;
    tempDis = cam->TPSDistance + Distance;
    tempHeight = cam->TPSHeight + Height;
    recorded_ = true;
    return true;
}

void ChangeCameraAngle::Update() {
    if (!record()) return;
    ChaseCamera& cam = *vehicles::activePlayerCamera().get();
    const float dt = gametime::deltaTime();
    if (isTrigger) {
        cam.TPSDistance = ease(cam.TPSDistance, tempDis, kEaseIn, dt);
        if (isTopAngle)
            cam.TPSPitchAngle = ease(cam.TPSPitchAngle, Rotation, kEaseIn, dt);
        else
            cam.TPSYaw = ease(cam.TPSYaw, Rotation, kEaseIn, dt);
        cam.TPSHeight = ease(cam.TPSHeight, tempHeight, kEaseIn, dt);
        reverse = true;
    } else if (reverse) {
        // Back to every value recorded at start. The chase camera's own pull lands the
        // distance on its resting value long before the angle is back, so the easing back
        // ends only once all of them are home, and puts them there exactly.
        float& angle = isTopAngle ? cam.TPSPitchAngle : cam.TPSYaw;
        const float angleHome = isTopAngle ? originalAngle : originalSide_;
        cam.TPSDistance = ease(cam.TPSDistance, originalDis, kEaseOut, dt);
        angle = ease(angle, angleHome, kEaseOut, dt);
        cam.TPSHeight = ease(cam.TPSHeight, originalHeight, kEaseOut, dt);
        constexpr float kHome = 1e-3f;
        if (std::abs(cam.TPSDistance - originalDis) < kHome &&
            std::abs(cam.TPSHeight - originalHeight) < kHome &&
            std::abs(angle - angleHome) < kHome) {
            cam.TPSDistance = originalDis;
            cam.TPSHeight = originalHeight;
            angle = angleHome;
            reverse = false;
        }
    }
}

void ChangeCameraAngle::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other) || isTrigger) return;
    isTrigger = true;
    if (isTargetNull)
        if (auto* cam = vehicles::activePlayerCamera().get()) cam->target = {};
}

void ChangeCameraAngle::OnTriggerExit(Collider& other) {
    if (!isPlayer(other) || !isTrigger) return;
    isTrigger = false;
    if (!isTargetNull) return;
    auto* cam = vehicles::activePlayerCamera().get();
    GamePlay* gp = GamePlay::instance.get();
    if (cam && gp) cam->target = gp->_rcc;
}

void ChangeCameraAngle::describe(Describe<ChangeCameraAngle>& d) {
    d.field("Distance", &ChangeCameraAngle::Distance)
        .field("Rotation", &ChangeCameraAngle::Rotation)
        .field("Height", &ChangeCameraAngle::Height)
        .field("isTrigger", &ChangeCameraAngle::isTrigger)
        .field("reverse", &ChangeCameraAngle::reverse)
        .field("isTopAngle", &ChangeCameraAngle::isTopAngle)
        .field("isTargetNull", &ChangeCameraAngle::isTargetNull)
        .field("tempDis", &ChangeCameraAngle::tempDis)
        .field("tempHeight", &ChangeCameraAngle::tempHeight)
        .field("originalDis", &ChangeCameraAngle::originalDis)
        .field("originalHeight", &ChangeCameraAngle::originalHeight)
        .field("originalAngle", &ChangeCameraAngle::originalAngle);
}

void CameraTrigger::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    track_detail::noteFired(*this, *this);
    changePos = true;
}

void CameraTrigger::Update() {
    if (!changePos) return;
    // Level files cannot name the scene's chase camera; unset, it is the player's camera.
    ChaseCamera* cam = rccCam ? rccCam.get() : vehicles::activePlayerCamera().get();
    GameObject* spot = findWithTag("CamPos").get();
    if (!cam || !spot) return;
    // The chase camera would put itself back behind the car in this frame's late update.
    cam->yieldThisFrame();
    Transform& t = cam->transform();
    const glm::vec3 from = t.position();
    const glm::vec3 to = spot->transform.position();
    const glm::vec3 gap = to - from;
    const float dist = glm::length(gap);
    const float step = kCameraSpotSpeed * gametime::deltaTime();
    t.setPosition(dist <= step ? to : from + gap / dist * step);
}

void CameraTrigger::describe(Describe<CameraTrigger>& d) {
    d.field("rccCam", &CameraTrigger::rccCam)
        .field("rccCamera", &CameraTrigger::rccCamera)
        .field("changePos", &CameraTrigger::changePos);
}

void LookAtObj::Update() {
    GameObject* t = target.get();
    // An empty tag would match every untagged object.
    if (!t && !tag.empty()) {
        target = findWithTag(tag);
        t = target.get();
    }
    if (!t) return;
    Transform& self = transform();
    // The target's version is taken before the turn: a target parented under the looker moves
    // with it, and must be looked at again.
    Seen now{t->transform.version(), self.version(), t->id(), gameObject().id()};
    if (now == seen_) return;
    self.lookAt(t->transform.position(), {0, 1, 0});
    now.lookerVersion = self.version();
    seen_ = now;
}

void LookAtObj::describe(Describe<LookAtObj>& d) {
    d.field("target", &LookAtObj::target).field("tag", &LookAtObj::tag);
}

}  // namespace sw
