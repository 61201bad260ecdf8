#include "track/moving_props.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/time.h"

namespace sw {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}  // namespace

void RotateObject::Update() {
    if (IsInUpdate) spin(gametime::deltaTime());
}

void RotateObject::FixedUpdate() {
    if (IsInFixedUpdate) spin(gametime::fixedDeltaTime());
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
    bool turned = false;
    auto turn = [&](bool on, glm::vec3 axis) {
        if (!on) return;
        if (turned) q = glm::normalize(q);
        q = q * glm::quat(halfCos_, axis * halfSin_);
        turned = true;
    };
    turn(Xaxis, {1, 0, 0});
    turn(Yaxis, {0, 1, 0});
    turn(Zaxis, {0, 0, 1});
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
