// Static triangle meshes as Bullet shapes. Their tree and internal-edge angles are most of a
// level's load, so a world builds them once per content (a level repeats its road pieces) and
// shares them between the colliders of the same triangles while any of them lives.
#pragma once

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sw {

// A btBvhTriangleMeshShape that generates its internal-edge angles with Bullet's own code
// (btGenerateInternalEdgeInfo) but answers that pass's box queries from the triangles' shared
// vertices instead of the tree. Bullet's pass asks, for each triangle, for every triangle in
// its box and only those sharing an edge with it change anything; they are handed over in the
// order the tree would report them, so the angles come out the same bit for bit. Outside the
// pass every query goes to Bullet's tree.
class EdgeMeshShape : public btBvhTriangleMeshShape {
  public:
    explicit EdgeMeshShape(btStridingMeshInterface* mesh);
    ~EdgeMeshShape() override;
    // Fills `map` and hands it to the shape, as btGenerateInternalEdgeInfo does.
    void generateEdges(btTriangleInfoMap& map);
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

  private:
    struct Pass;
    mutable Pass* pass_ = nullptr;  // only while generateEdges runs
};

struct StaticMesh {
    std::vector<glm::vec3> triangles;  // as built (scale applied): what a match compares
    btTriangleMesh mesh;
    btTriangleInfoMap edges;
    std::unique_ptr<EdgeMeshShape> shape;  // last: it goes before the mesh it reads
};

class StaticMeshes {
  public:
    // The shape of the first `count` vertices of `triangles` scaled by `scale`: one already
    // built for the same vertices if one lives, else a new one.
    std::shared_ptr<StaticMesh> get(const std::vector<glm::vec3>& triangles, std::size_t count,
                                    glm::vec3 scale);

    struct Request {
        const std::vector<glm::vec3>* triangles;
        std::size_t count;
        glm::vec3 scale;
    };
    // Builds the shapes of `requests` that no live one matches, several at a time on threads
    // of their own (each shape is built alone, so the result is the same however they run),
    // and keeps every one in `held`, so that get() finds them while `held` lives.
    void prepare(const std::vector<Request>& requests,
                 std::vector<std::shared_ptr<StaticMesh>>& held);

  private:
    struct Key {
        std::vector<glm::vec3> scaled;
        std::uint64_t hash = 0;
    };
    static Key keyOf(const std::vector<glm::vec3>& triangles, std::size_t count, glm::vec3 scale);
    std::shared_ptr<StaticMesh> find(const Key& key);
    static std::shared_ptr<StaticMesh> build(std::vector<glm::vec3> scaled);

    std::unordered_map<std::uint64_t, std::vector<std::weak_ptr<StaticMesh>>> byHash_;
};

}  // namespace sw
