#include "platform/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "platform/engine.h"
#include "platform/object.h"

namespace sw {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

glm::quat quatFromEuler(glm::vec3 d) {
    glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(glm::quat q) {
    // R = Ry * Rx * Rz; glm matrices are m[column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float r12 = m[2][1];  // row 1, column 2
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

Transform::~Transform() {
    if (up_) up_->release(*this);
    for (Transform* c : down_) c->up_ = nullptr;
}

void Transform::adopt(Transform& child) {
    child.up_ = this;
    children_.push_back(child.owner_->id());
    down_.push_back(&child);
}

void Transform::release(Transform& child) {
    const auto i = std::find(down_.begin(), down_.end(), &child) - down_.begin();
    down_.erase(down_.begin() + i);
    children_.erase(children_.begin() + i);
    child.up_ = nullptr;
}

void Transform::touch(std::uint8_t here, std::uint8_t below) {
    ++version_;
    cached_ &= static_cast<std::uint8_t>(~here);
    for (Transform* c : down_) c->touch(below, below);
}

void Transform::setLocalPosition(glm::vec3 p) {
    localPos_ = p;
    touch(kMoved, kMoved);
}
void Transform::setLocalRotation(glm::quat q) {
    localRot_ = glm::normalize(q);
    touch(kMatrix | kRotation, kTurned);
}
void Transform::setLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
    localPos_ = p;
    localRot_ = glm::normalize(q);
    touch(kTurned, kTurned);
}
void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch(kMatrix | kScale, kRescaled);
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRot_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(quatFromEuler(d)); }

const glm::mat4& Transform::worldMatrix() const {
    if (cached_ & kMatrix) return worldMatrix_;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos_) * glm::mat4_cast(localRot_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    if (up_) m = up_->worldMatrix() * m;
    worldMatrix_ = m;
    cached_ |= kMatrix;
    return worldMatrix_;
}

glm::vec3 Transform::keepPosition() const {
    worldPos_ = glm::vec3(up_->worldMatrix() * glm::vec4(localPos_, 1.0f));
    cached_ |= kPosition;
    return worldPos_;
}

glm::quat Transform::keepRotation() const {
    worldRot_ = up_->rotation() * localRot_;
    cached_ |= kRotation;
    return worldRot_;
}

glm::vec3 Transform::keepScale() const {
    worldScale_ = up_->lossyScale() * localScale_;
    cached_ |= kScale;
    return worldScale_;
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

void Transform::setPosition(glm::vec3 world) {
    if (up_)
        localPos_ = glm::vec3(glm::inverse(up_->worldMatrix()) * glm::vec4(world, 1.0f));
    else
        localPos_ = world;
    touch(kMoved, kMoved);
}

void Transform::setRotation(glm::quat world) {
    if (up_)
        localRot_ = glm::normalize(glm::inverse(up_->rotation()) * world);
    else
        localRot_ = glm::normalize(world);
    touch(kMatrix | kRotation, kTurned);
}

void Transform::setEulerAngles(glm::vec3 d) { setRotation(quatFromEuler(d)); }

void Transform::setPositionAndRotation(glm::vec3 world, glm::quat worldRotation) {
    if (up_) {
        localPos_ = glm::vec3(glm::inverse(up_->worldMatrix()) * glm::vec4(world, 1.0f));
        localRot_ = glm::normalize(glm::inverse(up_->rotation()) * worldRotation);
    } else {
        localPos_ = world;
        localRot_ = glm::normalize(worldRotation);
    }
    touch(kTurned, kTurned);
}

void Transform::rotate(glm::vec3 axis, float degrees) {
    setLocalRotation(localRot_ * glm::angleAxis(degrees * kDeg, glm::normalize(axis)));
}

void Transform::translate(glm::vec3 localDelta) {
    setPosition(position() + rotation() * localDelta);
}

namespace {
// The world rotation that points forward from `from` at `to` with `worldUp` as up; none when
// the two points are too close to tell a way.
std::optional<glm::quat> lookRotation(glm::vec3 from, glm::vec3 to, glm::vec3 worldUp) {
    // Each length is taken once: glm's normalize is the vector over that same square root.
    glm::vec3 f = to - from;
    const float forwardLength = glm::length(f);
    if (forwardLength < 1e-6f) return std::nullopt;
    f *= 1.0f / forwardLength;
    glm::vec3 r = glm::cross(worldUp, f);
    float rightLength = glm::length(r);
    if (rightLength < 1e-6f) {
        r = glm::vec3(1, 0, 0);
        rightLength = 1;
    }
    r *= 1.0f / rightLength;
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));  // columns: right, up, forward
}
}  // namespace

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
    if (std::optional<glm::quat> q = lookRotation(position(), target, worldUp)) setRotation(*q);
}

Obj Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return {};
    return children_[static_cast<std::size_t>(i)];
}

void Transform::setParent(Obj parent, bool keepWorld) {
    if (parent == parent_) return;
    GameObject* np = parent.get();
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (const Transform* a = np ? &np->transform : nullptr; a; a = a->up_)
        if (a == this) return;
    if (owner_->destroying_) owner_->engine_->strayMarks_ = true;
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (up_) up_->release(*this);
    parent_ = {};
    if (np) {
        parent_ = parent;
        np->transform.adopt(*this);
    }
    if (keepWorld) {
        glm::vec3 ps = np ? np->transform.lossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
        setRotation(wr);
        setPosition(wp);
    }
    touch();
    owner_->refreshHierarchy(np ? np->activeInHierarchy() : true);
}

}  // namespace sw
