#include "track/demo_plane.h"

#include "platform/input.h"
#include "platform/time.h"

namespace sw {

namespace {
constexpr float kPropSpin = 5000;  // degrees per second
constexpr float kFlySpeed = 40;    // world units per second
constexpr float kTurnRate = 200;   // degrees per second
constexpr float kFlapRate = 100;   // degrees per second, per move

const glm::vec3 kX{1, 0, 0};
const glm::vec3 kY{0, 1, 0};
const glm::vec3 kZ{0, 0, 1};

void turn(Obj o, glm::vec3 axis, float degrees) {
    if (GameObject* g = o.get()) g->transform.rotate(axis, degrees);
}

// The surface's angle about `axis` as the engine reports it, 0..360.
float angle(Obj o, int axis) {
    GameObject* g = o.get();
    return g ? g->transform.localEulerAngles()[axis] : 0.0f;
}

// A surface swings while it is within the band on its side of level: a down-move while at most
// 40 or at least the stop angle, an up-move while at least 322 or at most the stop angle. A
// held key pushes it to about 35 degrees; two released keys pull against each other near level.
// `tested` is the surface whose angle decides; `moved` turn with it.
template <class... Moved>
void downMove(Obj tested, int axis, float stop, float t, Moved... moved) {
    const float a = angle(tested, axis);
    if (a <= 40 || a >= stop) (turn(moved, axis == 0 ? kX : kY, -kFlapRate * t), ...);
}
template <class... Moved>
void upMove(Obj tested, int axis, float stop, float t, Moved... moved) {
    const float a = angle(tested, axis);
    if (a >= 322 || a <= stop) (turn(moved, axis == 0 ? kX : kY, kFlapRate * t), ...);
}
}  // namespace

void EdgePlaneControl::Update() {
    const float t = gametime::deltaTime();
    if (propRunning) {
        propOff.SetActive(false);
        propOn.SetActive(true);
        turn(propOn, kY, kPropSpin * t);
        if (GameObject* p = plane.get()) p->transform.translate({0, 0, kFlySpeed * t});
    } else {
        propOff.SetActive(true);
        propOn.SetActive(false);
    }
    pitch(t);
    roll(t);
    yaw(t);
    if (input::pressed(Key::S)) {
        smokeIsOn = !smokeIsOn;
        smoke.SetActive(smokeIsOn);
    }
}

// Back wings turn together; WingBR's angle decides for both.
void EdgePlaneControl::pitch(float t) {
    if (input::held(Key::Up)) {
        turn(plane, kX, kTurnRate * t);
        downMove(WingBR, 0, 325, t, WingBR, WingBL);
    } else {
        upMove(WingBR, 0, 1, t, WingBR, WingBL);
    }
    if (input::held(Key::Down)) {
        turn(plane, kX, -kTurnRate * t);
        upMove(WingBR, 0, 35, t, WingBR, WingBL);
    } else {
        downMove(WingBR, 0, 359, t, WingBR, WingBL);
    }
}

// Front wings swing to opposite sides, each judged on its own angle.
void EdgePlaneControl::roll(float t) {
    if (input::held(Key::Left)) {
        turn(plane, kZ, kTurnRate * t);
        downMove(WingFR, 0, 325, t, WingFR);
        upMove(WingFL, 0, 35, t, WingFL);
    } else {
        downMove(WingFL, 0, 359, t, WingFL);
        upMove(WingFR, 0, 1, t, WingFR);
    }
    if (input::held(Key::Right)) {
        turn(plane, kZ, -kTurnRate * t);
        downMove(WingFL, 0, 325, t, WingFL);
        upMove(WingFR, 0, 35, t, WingFR);
    } else {
        downMove(WingFR, 0, 359, t, WingFR);
        upMove(WingFL, 0, 1, t, WingFL);
    }
}

void EdgePlaneControl::yaw(float t) {
    if (input::held(Key::A)) {
        turn(plane, kY, -kTurnRate * t);
        upMove(tail, 1, 35, t, tail);
    } else {
        downMove(tail, 1, 359, t, tail);
    }
    if (input::held(Key::D)) {
        turn(plane, kY, kTurnRate * t);
        downMove(tail, 1, 325, t, tail);
    } else {
        upMove(tail, 1, 1, t, tail);
    }
}

void EdgePlaneControl::describe(Describe<EdgePlaneControl>& d) {
    d.field("propRunning", &EdgePlaneControl::propRunning)
        .field("smokeIsOn", &EdgePlaneControl::smokeIsOn)
        .field("propOff", &EdgePlaneControl::propOff)
        .field("propOn", &EdgePlaneControl::propOn)
        .field("smoke", &EdgePlaneControl::smoke)
        .field("WingFR", &EdgePlaneControl::WingFR)
        .field("WingFL", &EdgePlaneControl::WingFL)
        .field("WingBR", &EdgePlaneControl::WingBR)
        .field("WingBL", &EdgePlaneControl::WingBL)
        .field("tail", &EdgePlaneControl::tail)
        .field("plane", &EdgePlaneControl::plane);
}

}  // namespace sw
