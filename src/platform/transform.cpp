#include "platform/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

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

const Transform* parentTransform(Obj parent) {
    if (parent.index == 0) return nullptr;  // a root: most reads of the level are of roots
    GameObject* p = parent.get();
    return p ? &p->transform : nullptr;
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

void Transform::touch(std::uint8_t stale) {
    ++version_;
    cached_ &= static_cast<std::uint8_t>(~stale);
    for (Obj c : children_)
        if (GameObject* o = c.get()) o->transform.touch(stale);
}

void Transform::setLocalPosition(glm::vec3 p) {
    localPos_ = p;
    touch(kMoved);
}
void Transform::setLocalRotation(glm::quat q) {
    localRot_ = glm::normalize(q);
    touch(kTurned);
}
void Transform::setLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
    localPos_ = p;
    localRot_ = glm::normalize(q);
    touch(kTurned);
}
void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch(kRescaled);
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRot_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(quatFromEuler(d)); }

const glm::mat4& Transform::worldMatrix() const {
    if (cached_ & kMatrix) return worldMatrix_;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos_) * glm::mat4_cast(localRot_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    if (const Transform* p = parentTransform(parent_)) m = p->worldMatrix() * m;
    worldMatrix_ = m;
    cached_ |= kMatrix;
    return worldMatrix_;
}

// A root's world pose is its local one and is never cached; a child's is cached, and a cached
// value is returned before the parent is even looked up.
glm::vec3 Transform::position() const {
    if (cached_ & kPosition) return worldPos_;
    const Transform* p = parentTransform(parent_);
    if (!p) return localPos_;
    worldPos_ = glm::vec3(p->worldMatrix() * glm::vec4(localPos_, 1.0f));
    cached_ |= kPosition;
    return worldPos_;
}

glm::quat Transform::rotation() const {
    if (cached_ & kRotation) return worldRot_;
    const Transform* p = parentTransform(parent_);
    if (!p) return localRot_;
    worldRot_ = p->rotation() * localRot_;
    cached_ |= kRotation;
    return worldRot_;
}

glm::vec3 Transform::lossyScale() const {
    if (cached_ & kScale) return worldScale_;
    const Transform* p = parentTransform(parent_);
    if (!p) return localScale_;
    worldScale_ = p->lossyScale() * localScale_;
    cached_ |= kScale;
    return worldScale_;
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

void Transform::setPosition(glm::vec3 world) {
    if (const Transform* p = parentTransform(parent_))
        localPos_ = glm::vec3(glm::inverse(p->worldMatrix()) * glm::vec4(world, 1.0f));
    else
        localPos_ = world;
    touch(kMoved);
}

void Transform::setRotation(glm::quat world) {
    if (const Transform* p = parentTransform(parent_))
        localRot_ = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        localRot_ = glm::normalize(world);
    touch(kTurned);
}

void Transform::setEulerAngles(glm::vec3 d) { setRotation(quatFromEuler(d)); }

void Transform::setPositionAndRotation(glm::vec3 world, glm::quat worldRotation) {
    if (const Transform* p = parentTransform(parent_)) {
        localPos_ = glm::vec3(glm::inverse(p->worldMatrix()) * glm::vec4(world, 1.0f));
        localRot_ = glm::normalize(glm::inverse(p->rotation()) * worldRotation);
    } else {
        localPos_ = world;
        localRot_ = glm::normalize(worldRotation);
    }
    touch(kTurned);
}

void Transform::rotate(glm::vec3 axis, float degrees) {
    setLocalRotation(localRot_ * glm::angleAxis(degrees * kDeg, glm::normalize(axis)));
}

void Transform::translate(glm::vec3 localDelta) {
    setPosition(position() + rotation() * localDelta);
}

std::optional<glm::quat> lookRotation(glm::vec3 from, glm::vec3 to, glm::vec3 worldUp) {
    glm::vec3 f = to - from;
    if (glm::length(f) < 1e-6f) return std::nullopt;
    f = glm::normalize(f);
    glm::vec3 r = glm::cross(worldUp, f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));  // columns: right, up, forward
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
    if (std::optional<glm::quat> q = lookRotation(position(), target, worldUp)) setRotation(*q);
}

Obj Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return {};
    return children_[static_cast<std::size_t>(i)];
}

void Transform::setParent(Obj parent, bool keepWorld) {
    if (parent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (Obj a = parent; GameObject* o = a.get(); a = o->transform.parent_)
        if (o == owner_) return;
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (GameObject* old = parent_.get()) {
        auto& v = old->transform.children_;
        v.erase(std::remove(v.begin(), v.end(), owner_->id()), v.end());
    }
    parent_ = {};
    GameObject* np = parent.get();
    if (np) {
        parent_ = parent;
        np->transform.children_.push_back(owner_->id());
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
