/*
 * Stores each pose relative to its parent and derives the world pose on demand. Setters write
 * local values and call touch(), which marks the transform and its descendants stale; world()
 * rebuilds the cached pose on the next read, asking the parent for its own first. Setters that
 * take world values convert them to the parent's space before storing. Re-parenting reads the
 * world pose under the old parent and writes it back under the new one.
 */
#include "platform/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "platform/engine.h"
#include "platform/object.h"

namespace sw {
namespace {
// fmod keeps the sign, so -450 becomes -90 and then 270. A tiny negative such as -1e-9 rounds to
// exactly 360 when 360 is added; the last test turns that into 0.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

glm::quat quatFromEuler(glm::vec3 d) {
    glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(glm::quat q) {
    // R = Ry * Rx * Rz; glm matrices are m[column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float r12 = m[2][1];  // row 1, column 2
    // This matrix entry is -sin(x). Rounding can carry it just past 1, where asin would give NaN,
    // hence the clamp.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or 270 degrees, y and z turn about the same line and only their
        // combination can be read. z is set to 0 and y takes the whole turn: x 90, y 30, z 10
        // reads back as x 90, y 20, z 0.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

void Transform::leaveParent() {
    if (Transform* p = parentTransform()) std::erase(p->children_, owner_->id());
    parent_ = {};
}

Transform* Transform::parentTransform() const {
    GameObject* p = parent_.get();
    return p ? &p->transform : nullptr;
}

// Goes down the whole subtree even where it is already stale, because versions and watchers must
// register each change. The stale mark comes before the watcher call, so a pose read from there is
// already the new one.
void Transform::touch() {
    ++version_;
    stale_ = true;
    if (watcher_) watcher_->transformMoved(watchToken_);
    for (Obj c : children_)
        if (GameObject* o = c.get()) o->transform.touch();
}

const Transform::World& Transform::world() const {
    if (!stale_) return world_;
    const Transform* p = parentTransform();
    const World* up = p ? &p->world() : nullptr;
    const bool unscaled = localScale_ == glm::vec3(1.0f);
    if (up && !up->rigid) {
        // Scale above can shear what turns below it: only the matrix product holds that.
        glm::mat4 local = glm::scale(glm::translate(glm::mat4(1.0f), localPos_) *
                                         glm::mat4_cast(localRot_),
                                     localScale_);
        // Rotation and scale are plain products here, so under shear only the matrix and the
        // position are exact.
        world_ = {up->matrix * local, glm::vec3(up->matrix * glm::vec4(localPos_, 1.0f)),
                  up->rotation * localRot_, up->scale * localScale_, false};
    } else {
        // Without scale above, poses compose as a position and a rotation, and the matrix is
        // built from the result: translation * rotation * scale.
        world_.position = up ? up->position + up->rotation * localPos_ : localPos_;
        world_.rotation = up ? up->rotation * localRot_ : localRot_;
        world_.scale = localScale_;
        // A scaled object under a rigid parent still takes this short path, but passes false down,
        // so its children go through the matrix product.
        world_.rigid = unscaled;
        world_.matrix = glm::mat4_cast(world_.rotation);
        world_.matrix[3] = glm::vec4(world_.position, 1.0f);
        if (!unscaled) world_.matrix = glm::scale(world_.matrix, localScale_);
    }
    stale_ = false;
    return world_;
}

glm::vec3 Transform::toParentSpace(glm::vec3 world) const {
    const Transform* p = parentTransform();
    if (!p) return world;
    const World& up = p->world();
    // A rigid parent undoes with its rotation's conjugate; only scale needs the full inverse.
    if (up.rigid) return glm::conjugate(up.rotation) * (world - up.position);
    return glm::vec3(glm::inverse(up.matrix) * glm::vec4(world, 1.0f));
}

void Transform::setLocalPosition(glm::vec3 p) {
    localPos_ = p;
    touch();
}
void Transform::setLocalRotation(glm::quat q) {
    localRot_ = glm::normalize(q);
    touch();
}
void Transform::setLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
    localPos_ = p;
    localRot_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch();
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRot_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(quatFromEuler(d)); }

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

void Transform::setPosition(glm::vec3 world) {
    localPos_ = toParentSpace(world);
    touch();
}

void Transform::setRotation(glm::quat world) {
    const Transform* p = parentTransform();
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalising
    // keeps rounding from building up over repeated turns.
    localRot_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    touch();
}

void Transform::setEulerAngles(glm::vec3 d) { setRotation(quatFromEuler(d)); }

void Transform::setPositionAndRotation(glm::vec3 world, glm::quat worldRotation) {
    const Transform* p = parentTransform();
    localPos_ = toParentSpace(world);
    localRot_ = glm::normalize(p ? glm::inverse(p->rotation()) * worldRotation : worldRotation);
    touch();
}

void Transform::rotate(glm::vec3 axis, float degrees) {
    rotate(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void Transform::rotate(glm::quat turn) { setLocalRotation(localRot_ * turn); }

void Transform::translate(glm::vec3 localDelta) {
    // The delta is turned but not scaled: its length is in world units, whatever the scale here or
    // above.
    setPosition(position() + rotation() * localDelta);
}

namespace {
// The world rotation that points forward from `from` at `to` with `worldUp` as up; none when
// the two points are too close to tell a way.
std::optional<glm::quat> lookRotation(glm::vec3 from, glm::vec3 to, glm::vec3 worldUp) {
    if (glm::length(to - from) < 1e-6f) return std::nullopt;
    const glm::vec3 forward = glm::normalize(to - from);
    // Looking along the up direction itself, any right will do: take +x.
    if (glm::length(glm::cross(worldUp, forward)) < 1e-6f)
        worldUp = glm::cross(forward, glm::vec3(1, 0, 0));
    return glm::quatLookAtLH(forward, worldUp);  // +z is forward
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
    for (const Transform* a = np ? &np->transform : nullptr; a; a = a->parentTransform())
        if (a == this) return;
    if (owner_->destroying_) owner_->engine_->strayMarks_ = true;
    // Read before leaveParent(): once the link is cut, a stale pose would be rebuilt without the
    // old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    leaveParent();
    if (np) {
        parent_ = parent;
        np->transform.children_.push_back(owner_->id());
    }
    if (keepWorld) {
        glm::vec3 ps = np ? np->transform.lossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent of scale 4 gives local scale 0.5. An axis where the
        // parent's scale is 0 cannot be divided and takes the world figure as it is.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
        setRotation(wr);
        setPosition(wp);
    }
    // Without keepWorld the local values stay as they were, yet the new parent changes the world
    // pose, so it must be marked stale here.
    touch();
    owner_->refreshHierarchy(np ? np->activeInHierarchy() : true);
}

}  // namespace sw
