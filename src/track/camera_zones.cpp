#include "track/camera_zones.h"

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
    tempDis = cam->TPSDistance + Distance;
    tempHeight = cam->TPSHeight + Height;
    recorded_ = true;
    return true;
}

void ChangeCameraAngle::Update() {
    if (!record()) return;
    ChaseCamera& cam = *vehicles::activePlayerCamera().get();
    const float dt = gametime::deltaTime();
    if (cam.TPSDistance == originalDis) reverse = false;
    if (isTrigger) {
        cam.TPSDistance = ease(cam.TPSDistance, tempDis, kEaseIn, dt);
        if (isTopAngle)
            cam.TPSPitchAngle = ease(cam.TPSPitchAngle, Rotation, kEaseIn, dt);
        else
            cam.TPSYaw = ease(cam.TPSYaw, Rotation, kEaseIn, dt);
        cam.TPSHeight = ease(cam.TPSHeight, tempHeight, kEaseIn, dt);
        reverse = true;
    } else if (reverse) {
        cam.TPSDistance = ease(cam.TPSDistance, originalDis, kEaseOut, dt);
        // The pitch goes back to what it was; the side angle always to straight behind.
        if (isTopAngle)
            cam.TPSPitchAngle = ease(cam.TPSPitchAngle, originalAngle, kEaseOut, dt);
        else
            cam.TPSYaw = ease(cam.TPSYaw, 0.0f, kEaseOut, dt);
        cam.TPSHeight = ease(cam.TPSHeight, originalHeight, kEaseOut, dt);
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
    if (isPlayer(other)) changePos = true;
}

void CameraTrigger::Update() {
    if (!changePos) return;
    // Level files cannot name the scene's chase camera; unset, it is the player's camera.
    ChaseCamera* cam = rccCam ? rccCam.get() : vehicles::activePlayerCamera().get();
    GameObject* spot = findWithTag("CamPos").get();
    if (!cam || !spot) return;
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
