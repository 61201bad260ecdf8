// Bullet shapes for the platform's colliders, with the object's scale baked in.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <algorithm>
#include <cmath>

#include "physics/world_impl.h"

namespace sw {
namespace {
constexpr float kMinExtent = 1e-3f;
constexpr float kMargin = 0.04f;

float maxOf(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

// Bullet puts the convex side first and the mesh second in a manifold.
bool meshContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* convex, int /*part0*/,
                      int /*index0*/, const btCollisionObjectWrapper* mesh, int part1, int index1) {
    btAdjustInternalEdgeContacts(cp, mesh, convex, part1, index1);
    return false;
}
}  // namespace

void BulletWorld::Impl::adjustMeshEdges() { gContactAddedCallback = meshContactAdded; }

int BulletWorld::Impl::shapeFlags(const ColliderRec& r) {
    return r.mesh ? btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : 0;
}

void BulletWorld::Impl::makeShape(ColliderRec& r, glm::vec3 s, bool dynamic, glm::vec3& center) {
    Collider& c = *r.c;
    // Kept to the end: a mesh rebuilt at the same scale (a body's compound being rebuilt) finds
    // its shape still alive and takes it again.
    const std::shared_ptr<StaticMesh> before = std::move(r.mesh);
    r.shape.reset();
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        glm::vec3 half = glm::max(glm::abs(box->size) * s * 0.5f, glm::vec3(kMinExtent));
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // Thin boxes keep their extents: the margin sits inside the box.
        shape->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
        r.shape = std::move(shape);
        center = box->center * s;
        return;
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        r.shape = std::make_unique<btSphereShape>(std::max(kMinExtent, sphere->radius * maxOf(s)));
        center = sphere->center * s;
        return;
    }
    if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        int axis = std::clamp(cap->direction, 0, 2);
        float along = s[axis];
        float across = 0;
        for (int i = 0; i < 3; ++i)
            if (i != axis) across = std::max(across, s[i]);
        float radius = std::max(kMinExtent, cap->radius * across);
        float cylinder = std::max(0.0f, cap->height * along - 2 * radius);
        if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        center = cap->center * s;
        return;
    }
    if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        center = glm::vec3(0);
        std::size_t n = mesh->triangles.size() / 3 * 3;
        if (n == 0) {
            r.shape = std::make_unique<btCompoundShape>(false, 0);
            return;
        }
        if (dynamic) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (std::size_t i = 0; i < n; ++i)
                hull->addPoint(toBt(mesh->triangles[i] * s), false);
            hull->recalcLocalAabb();
            r.shape = std::move(hull);
            return;
        }
        r.mesh = meshes.get(mesh->triangles, n, s);
        r.shape = std::shared_ptr<btCollisionShape>(r.mesh, r.mesh->shape.get());
        return;
    }
    // An unknown collider kind collides as a small sphere rather than not at all.
    r.shape = std::make_unique<btSphereShape>(0.5f * maxOf(s));
    center = glm::vec3(0);
}

}  // namespace sw
