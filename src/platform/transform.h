// Position, rotation and scale relative to a parent object. Euler angles are in degrees, read
// back in 0..360, applied z first, then x, then y; +z is forward, +y up, +x right.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/handle.h"

namespace sw {

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    glm::vec3 localPosition() const { return localPos_; }
    glm::quat localRotation() const { return localRot_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p);
    void setLocalRotation(glm::quat q);
    void setLocalScale(glm::vec3 s);
    // Both at once: one change for the subtree instead of two.
    void setLocalPositionAndRotation(glm::vec3 p, glm::quat q);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    // A root's world pose is its local one; a child's is kept once worked out, until a change
    // here or above makes it stale. Reads are most of what a frame does with transforms.
    glm::vec3 position() const {
        return !up_ ? localPos_ : (cached_ & kPosition) ? worldPos_ : keepPosition();
    }
    glm::quat rotation() const {
        return !up_ ? localRot_ : (cached_ & kRotation) ? worldRot_ : keepRotation();
    }
    glm::vec3 lossyScale() const {
        return !up_ ? localScale_ : (cached_ & kScale) ? worldScale_ : keepScale();
    }
    glm::vec3 eulerAngles() const;
    void setPosition(glm::vec3 world);
    void setRotation(glm::quat world);
    void setEulerAngles(glm::vec3 degrees);
    void setPositionAndRotation(glm::vec3 world, glm::quat worldRotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // About the object's own axes.
    void rotate(glm::vec3 axis, float degrees);
    void translate(glm::vec3 localDelta);
    // Turn so that forward points at `target`, with `worldUp` as up.
    void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    // Re-parent; keepWorld keeps the world position, rotation and scale.
    void setParent(Obj parent, bool keepWorld = true);
    Obj parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Obj child(int i) const;  // null handle when out of range
    const std::vector<Obj>& children() const { return children_; }

    glm::mat4 localToWorld() const { return worldMatrix(); }
    // Bumped on every change of this transform or of an ancestor; lets backends (physics,
    // renderer) sync only what moved.
    std::uint64_t version() const { return version_; }
    GameObject* owner() const { return owner_; }

private:
    friend class Engine;
    // World pose, worked out on first use after a change. A change leaves stale, here and all
    // the way down, only what depends on it: a move keeps the world rotations and scales, a
    // turn keeps the scales, a rescale keeps the rotations; and an object's own turn or
    // rescale keeps its own world position, which hangs only on what is above it.
    enum : std::uint8_t { kMatrix = 1, kRotation = 2, kScale = 4, kPosition = 8 };
    enum : std::uint8_t {
        kMoved = kMatrix | kPosition,
        kTurned = kMoved | kRotation,
        kRescaled = kMoved | kScale,
        kEverything = kTurned | kScale,
    };
    // `here` goes stale on this transform, `below` on all of its descendants.
    void touch(std::uint8_t here = kEverything, std::uint8_t below = kEverything);
    const glm::mat4& worldMatrix() const;
    // A child's world value worked out from its parent's, and kept.
    glm::vec3 keepPosition() const;
    glm::quat keepRotation() const;
    glm::vec3 keepScale() const;
    void adopt(Transform& child);
    void release(Transform& child);

    GameObject* owner_;
    glm::vec3 localPos_{0.0f};
    glm::quat localRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Obj parent_;
    std::vector<Obj> children_;
    // The same family by address, for the walks every change and world read make: adopt and
    // release keep them in step with the handles, and a transform going leaves both (its
    // destructor), so neither side ever points at one that is gone.
    Transform* up_ = nullptr;
    std::vector<Transform*> down_;  // children_[i] is down_[i]'s object
    std::uint64_t version_ = 1;
    mutable std::uint8_t cached_ = 0;  // which of the world values below are current
    mutable glm::vec3 worldPos_{0.0f};
    mutable glm::quat worldRot_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable glm::mat4 worldMatrix_{1.0f};
};

// Euler helpers shared by transforms, the level loader and the renderer.
glm::quat quatFromEuler(glm::vec3 degrees);
glm::vec3 eulerFromQuat(glm::quat q);  // each angle in [0, 360)

}  // namespace sw
