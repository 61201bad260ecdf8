#include "track/moving_props.h"

#include <algorithm>

#include "platform/time.h"
#include "track/track_util.h"

namespace sw {

void RotateObject::Update() {
    if (IsInUpdate) spin(gametime::deltaTime(), updateTurns_);
}

void RotateObject::FixedUpdate() {
    if (IsInFixedUpdate) spin(gametime::fixedDeltaTime(), fixedTurns_);
}

// Axis by axis, x then y then z, each turn its own product: a spin about one axis keeps the
// exact parts (zeros and their signs) of a turn about it alone.
void RotateObject::spin(float dt, Turns& turns) {
    const float degrees = speed * dt;
    const bool axes[3] = {Xaxis, Yaxis, Zaxis};
    for (int a = 0; a < 3; ++a)
        if (axes[a]) transform().rotate(turns.about(a, degrees));
}

const glm::quat& RotateObject::Turns::about(int axis, float degrees) {
    if (degrees != degrees_) {
        degrees_ = degrees;
        made_ = 0;
    }
    const unsigned bit = 1u << axis;
    if (!(made_ & bit)) {
        glm::vec3 unit(0);
        unit[axis] = 1;
        turns_[axis] = glm::angleAxis(glm::radians(degrees), unit);
        made_ |= bit;
    }
    return turns_[axis];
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
    start_ = transform().position();
    tempPos = start_[axis_] + distance;
    track_detail::noteFired(*this, *this);
}

// Shown again after a rearm, it glides again from where it started.
void PlaneScript::OnEnable() {
    if (axis_ >= 0) track_detail::noteFired(*this, *this);
}

void PlaneScript::rearm() {
    if (axis_ >= 0) transform().setPosition(start_);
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
