#include "track/moving_props.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/time.h"

namespace sw {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// p * quat(c, s along axis 0 = x, 1 = y, 2 = z): glm's product less the terms that the turn's
// zero parts make zero, the rest summed in glm's order, so each part has glm's bits. Only a
// part that comes out zero could differ, in its sign; the tests find none from the poses a
// level starts with.
glm::quat turnedAbout(glm::quat p, int axis, float c, float s) {
    switch (axis) {
        case 0:
            return {p.w * c - p.x * s, p.w * s + p.x * c, p.y * c + p.z * s, p.z * c - p.y * s};
        case 1:
            return {p.w * c - p.y * s, p.x * c - p.z * s, p.w * s + p.y * c, p.z * c + p.x * s};
        default:
            return {p.w * c - p.z * s, p.x * c + p.y * s, p.y * c - p.x * s, p.w * s + p.z * c};
    }
}

}  // namespace

void RotateObject::Update() {
    if (IsInUpdate) spin(gametime::deltaTime());
}

void RotateObject::FixedUpdate() {
    if (IsInFixedUpdate) spin(gametime::fixedDeltaTime());
}

void RotateObject::OnValidate() {
    sitOut(FramePass::Update, !IsInUpdate);
    sitOut(FramePass::FixedUpdate, !IsInFixedUpdate);
}

// The turns of Transform::rotate about each axis (glm::angleAxis of the step), written to the
// transform once. It normalises what it is given, so each earlier turn is normalised here: the
// pose comes out the same.
void RotateObject::spin(float dt) {
    if (speed != stepSpeed_ || dt != stepDt_) {
        stepSpeed_ = speed;
        stepDt_ = dt;
        const float half = speed * dt * kDeg * 0.5f;
        halfSin_ = std::sin(half);
        halfCos_ = std::cos(half);
    }
    Transform& t = transform();
    glm::quat q = t.localRotation();
    const bool about[3] = {Xaxis, Yaxis, Zaxis};
    bool turned = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!about[axis]) continue;
        if (turned) q = glm::normalize(q);
        q = turnedAbout(q, axis, halfCos_, halfSin_);
        turned = true;
    }
    if (turned) t.setLocalRotation(q);
}

void RotateObject::describe(Describe<RotateObject>& d) {
    d.field("Xaxis", &RotateObject::Xaxis)
        .field("Yaxis", &RotateObject::Yaxis)
        .field("Zaxis", &RotateObject::Zaxis)
        .field("IsInUpdate", &RotateObject::IsInUpdate)
        .field("speed", &RotateObject::speed)
        .field("IsInFixedUpdate", &RotateObject::IsInFixedUpdate);
}

// z wins over x, and x over y.
void PlaneScript::Start() {
    axis_ = isZ ? 2 : isX ? 0 : isY ? 1 : -1;
    if (axis_ < 0) return;
    tempPos = transform().position()[axis_] + distance;
}

void PlaneScript::Update() {
    if (axis_ < 0) return;
    glm::vec3 p = transform().position();
    p[axis_] += (tempPos - p[axis_]) * std::clamp(gametime::deltaTime() * speed, 0.0f, 1.0f);
    transform().setPosition(p);
}

void PlaneScript::describe(Describe<PlaneScript>& d) {
    d.field("distance", &PlaneScript::distance)
        .field("speed", &PlaneScript::speed)
        .field("tempPos", &PlaneScript::tempPos)
        .field("isX", &PlaneScript::isX)
        .field("isY", &PlaneScript::isY)
        .field("isZ", &PlaneScript::isZ);
}

void ChangeOffset::Update() {
    if (!_mat) return;
    const float t = std::clamp(gametime::deltaTime() * speed, 0.0f, 1.0f);
    if (isX) _mat->mainTextureOffset.x += 0.1f * t;
    if (isy) _mat->mainTextureOffset.y += 0.1f * t;
}

void ChangeOffset::describe(Describe<ChangeOffset>& d) {
    d.field("_mat", &ChangeOffset::_mat)
        .field("isX", &ChangeOffset::isX)
        .field("isy", &ChangeOffset::isy)
        .field("speed", &ChangeOffset::speed);
}

}  // namespace sw
