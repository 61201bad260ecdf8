// Position, rotation and scale relative to a parent object. Euler angles are in degrees, read
// back in 0..360, applied z first, then x, then y; +z is forward, +y up, +x right.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/handle.h"

namespace sw {

// Told when a watched transform's world pose goes stale, by the same change that marks it stale
// (a change to the transform or to one above it). A backend that keeps a copy of the pose
// (physics) then brings only what moved up to date.
class TransformWatcher {
  public:
    virtual void transformMoved(std::uint32_t token) = 0;

  protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    glm::vec3 localPosition() const { return localPos_; }
    glm::quat localRotation() const { return localRot_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p);
    void setLocalRotation(glm::quat q);
    void setLocalScale(glm::vec3 s);
    void setLocalPositionAndRotation(glm::vec3 p, glm::quat q);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    // World pose, worked out on the first read after a change here or above.
    glm::vec3 position() const { return world().position; }
    glm::quat rotation() const { return world().rotation; }
    glm::vec3 lossyScale() const { return world().scale; }
    glm::vec3 eulerAngles() const;
    void setPosition(glm::vec3 world);
    void setRotation(glm::quat world);
    void setEulerAngles(glm::vec3 degrees);
    void setPositionAndRotation(glm::vec3 world, glm::quat worldRotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // About the object's own axes: by `degrees` about `axis`, or by the unit quaternion `turn`
    // (a turn worked out once and applied step after step).
    void rotate(glm::vec3 axis, float degrees);
    void rotate(glm::quat turn);
    void translate(glm::vec3 localDelta);
    // Turn so that forward points at `target`, with `worldUp` as up.
    void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    // Re-parent; keepWorld keeps the world position, rotation and scale.
    void setParent(Obj parent, bool keepWorld = true);
    Obj parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Obj child(int i) const;  // null handle when out of range
    const std::vector<Obj>& children() const { return children_; }

    glm::mat4 localToWorld() const { return world().matrix; }
    // Bumped on every change of this transform or of an ancestor; lets backends (physics,
    // renderer) sync only what moved.
    std::uint64_t version() const { return version_; }
    GameObject* owner() const { return owner_; }

    // One watcher at a time, told `token` on every change; null stops it. The watcher lets go
    // before the transform goes.
    void setWatcher(TransformWatcher* w, std::uint32_t token) {
        watcher_ = w;
        watchToken_ = token;
    }
    TransformWatcher* watcher() const { return watcher_; }
    std::uint32_t watchToken() const { return watchToken_; }

private:
    friend class Engine;
    friend class GameObject;
    struct World {
        glm::mat4 matrix{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        // No scale here or above: the matrix is a rotation and a translation only.
        bool rigid = true;
    };
    const World& world() const;
    // A world point in the parent's space (the world itself without a parent).
    glm::vec3 toParentSpace(glm::vec3 world) const;
    // A change here: the world pose goes stale on this transform and everything below it.
    void touch();
    Transform* parentTransform() const;
    // The parent forgets this child; handles to a destroyed parent go stale by themselves.
    void leaveParent();

    GameObject* owner_;
    glm::vec3 localPos_{0.0f};
    glm::quat localRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Obj parent_;
    std::vector<Obj> children_;
    std::uint64_t version_ = 1;
    TransformWatcher* watcher_ = nullptr;
    std::uint32_t watchToken_ = 0;
    mutable bool stale_ = true;
    mutable World world_;
};

// Euler helpers shared by transforms, the level loader and the renderer.
glm::quat quatFromEuler(glm::vec3 degrees);
glm::vec3 eulerFromQuat(glm::quat q);  // each angle in [0, 360)

}  // namespace sw
