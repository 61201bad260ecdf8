#include "physics/static_mesh.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace sw {

namespace {
// Threads building a load's meshes, the caller's included.
constexpr std::size_t kMaxThreads = 4;
}  // namespace

// What the edge pass needs to answer Bullet's queries without the tree: each triangle as the
// tree's callback reads it, where the tree's walk reports it and its box in the tree, and the
// triangles touching each small cell of space, to find a triangle's neighbours.
struct EdgeMeshShape::Pass {
    // Cells of 1/32 m, set off from round numbers (where course points often lie) so that a
    // corner is rarely near a side; one within kMargin of a side is looked for in the next cell
    // too. The margin is above the reach of the distance test below (2e-4 m, twice Bullet's
    // tolerance for a shared vertex).
    static constexpr double kCellsPerMetre = 32;
    static constexpr double kOffset = 0.0123;
    static constexpr double kMargin = 3e-4;
    static constexpr double kFarthest = 1e9;  // metres: beyond it the cells' numbers overflow

    // A corner of a triangle under the number of its cell. Two cells may get one number: that
    // only brings more triangles to the distance test.
    struct Corner {
        std::uint64_t cell;
        int triangle;
        bool operator<(const Corner& o) const { return cell < o.cell; }
    };
    static std::uint64_t cellNumber(std::int64_t x, std::int64_t y, std::int64_t z) {
        auto mix = [](std::uint64_t h, std::int64_t v) {
            h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return h;
        };
        return mix(mix(mix(0, x), y), z);
    }
    static std::int64_t cellOf(double c) {
        return static_cast<std::int64_t>(std::floor((c + kOffset) * kCellsPerMetre));
    }
    using Box = std::array<unsigned short, 6>;  // quantized min, then max

    const btQuantizedBvh* tree = nullptr;
    std::vector<std::array<btVector3, 3>> triangles;
    std::vector<int> rank;
    std::vector<Box> boxes;
    std::vector<Corner> corners;  // sorted by cell
    btScalar near2 = 0;           // squared distance under which two corners may be one
    int next = 0;                 // the triangle Bullet's next query is for
    bool lost = false;            // the queries stopped matching: the tree answers them
    std::vector<int> found;       // scratch of one query

    // False for a mesh the pass does not read as Bullet does; the tree answers every query.
    bool prepare(EdgeMeshShape& shape, const btTriangleInfoMap& map);
    // False when the query is not the one expected; the tree answers it.
    bool answer(btTriangleCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax);

  private:
    void addCellsOf(const btVector3& v);
};

bool EdgeMeshShape::Pass::prepare(EdgeMeshShape& shape, const btTriangleInfoMap& map) {
    btStridingMeshInterface& mesh = *shape.getMeshInterface();
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (mesh.getNumSubParts() != 1 || !bvh || !bvh->isQuantized()) return false;
    tree = bvh;

    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                          &indexBase, indexStride, faces, indexType, 0);
    const bool readable = vertexType == PHY_FLOAT && indexType == PHY_INTEGER;
    if (readable) {
        // As the tree's callback reads them: the stored floats times the mesh's scaling.
        const btVector3& scaling = mesh.getScaling();
        triangles.resize(static_cast<std::size_t>(faces));
        for (int t = 0; t < faces; ++t) {
            const auto* index =
                reinterpret_cast<const unsigned int*>(indexBase + t * indexStride);
            for (int j = 2; j >= 0; --j) {
                const auto* v =
                    reinterpret_cast<const float*>(vertexBase + index[j] * vertexStride);
                triangles[static_cast<std::size_t>(t)][static_cast<std::size_t>(j)] =
                    btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            }
        }
    }
    mesh.unLockReadOnlyVertexBase(0);
    if (!readable) return false;
    for (const auto& tri : triangles)
        for (const btVector3& v : tri)
            for (int k = 0; k < 3; ++k)
                if (!(std::abs(v[k]) < kFarthest)) return false;

    // The walk reports the leaves it reaches in the order they sit in the node array: the
    // root's escape index is the number of nodes in use.
    const auto& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return false;
    const int used = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (used < 1 || used > nodes.size()) return false;
    rank.assign(triangles.size(), -1);
    boxes.resize(triangles.size());
    int leaves = 0;
    for (int i = 0; i < used; ++i) {
        const btQuantizedBvhNode& node = nodes[i];
        if (!node.isLeafNode()) continue;
        const int t = node.getTriangleIndex();
        if (node.getPartId() != 0 || t < 0 || t >= faces) return false;
        auto& r = rank[static_cast<std::size_t>(t)];
        if (r >= 0) return false;
        r = leaves++;
        boxes[static_cast<std::size_t>(t)] = {node.m_quantizedAabbMin[0], node.m_quantizedAabbMin[1],
                                              node.m_quantizedAabbMin[2], node.m_quantizedAabbMax[0],
                                              node.m_quantizedAabbMax[1], node.m_quantizedAabbMax[2]};
    }
    if (leaves != faces) return false;

    corners.reserve(triangles.size() * 3);
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (const btVector3& v : triangles[t])
            corners.push_back({cellNumber(cellOf(v.x()), cellOf(v.y()), cellOf(v.z())),
                               static_cast<int>(t)});
    std::sort(corners.begin(), corners.end());
    // Looser than Bullet's test, so no pair it counts as shared is missed for rounding.
    near2 = 4 * map.m_equalVertexThreshold;
    return true;
}

void EdgeMeshShape::Pass::addCellsOf(const btVector3& v) {
    std::int64_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        const double c = static_cast<double>(v[k]);
        lo[k] = cellOf(c - kMargin);
        hi[k] = cellOf(c + kMargin);
    }
    for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
        for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
            for (std::int64_t z = lo[2]; z <= hi[2]; ++z) {
                const Corner key{cellNumber(x, y, z), 0};
                auto [from, to] = std::equal_range(corners.begin(), corners.end(), key);
                for (auto it = from; it != to; ++it) found.push_back(it->triangle);
            }
}

bool EdgeMeshShape::Pass::answer(btTriangleCallback& callback, const btVector3& aabbMin,
                                 const btVector3& aabbMax) {
    if (lost || next >= static_cast<int>(triangles.size())) {
        lost = true;
        return false;
    }
    const int a = next++;
    const auto& tri = triangles[static_cast<std::size_t>(a)];
    // Bullet's generator asks once per triangle, in order, for the box of its corners.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (const btVector3& v : tri) {
        lo.setMin(v);
        hi.setMax(v);
    }
    auto same = [](const btVector3& x, const btVector3& y) {
        return x.x() == y.x() && x.y() == y.y() && x.z() == y.z();
    };
    if (!same(lo, aabbMin) || !same(hi, aabbMax)) {
        lost = true;
        return false;
    }
    unsigned short qMin[3], qMax[3];
    tree->quantizeWithClamp(qMin, aabbMin, 0);
    tree->quantizeWithClamp(qMax, aabbMax, 1);

    // Neighbours: the triangles with a corner in the cells about this one's corners. Only
    // those with two corners on this one's change its angles, and each such corner is found
    // in the cells about the corner it lies on: a triangle found once is not one of them.
    found.clear();
    for (const btVector3& v : tri) addCellsOf(v);
    std::sort(found.begin(), found.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < found.size();) {
        std::size_t j = i + 1;
        while (j < found.size() && found[j] == found[i]) ++j;
        if (j - i >= 2 && found[i] != a) found[kept++] = found[i];
        i = j;
    }
    found.resize(kept);
    // Of those, the ones the tree would report (their boxes in the tree overlap the query's)
    // with two corners within reach of this one's...
    std::erase_if(found, [&](int b) {
        const Box& box = boxes[static_cast<std::size_t>(b)];
        if (!testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, &box[0], &box[3])) return true;
        const auto& other = triangles[static_cast<std::size_t>(b)];
        int shared = 0;
        for (const btVector3& p : tri)
            for (const btVector3& q : other)
                if ((p - q).length2() < near2 && ++shared == 2) return false;
        return true;
    });
    // ...in the order of the tree's walk.
    std::sort(found.begin(), found.end(), [&](int x, int y) {
        return rank[static_cast<std::size_t>(x)] < rank[static_cast<std::size_t>(y)];
    });
    for (int b : found) {
        btVector3 corners3[3] = {triangles[static_cast<std::size_t>(b)][0],
                                 triangles[static_cast<std::size_t>(b)][1],
                                 triangles[static_cast<std::size_t>(b)][2]};
        callback.processTriangle(corners3, 0, b);
    }
    return true;
}

EdgeMeshShape::EdgeMeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true) {}

EdgeMeshShape::~EdgeMeshShape() = default;

void EdgeMeshShape::generateEdges(btTriangleInfoMap& map) {
    Pass pass;
    struct Clear {
        Pass*& p;
        ~Clear() { p = nullptr; }
    } clear{pass_};
    if (pass.prepare(*this, map)) pass_ = &pass;
    btGenerateInternalEdgeInfo(this, &map);
}

void EdgeMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                        const btVector3& aabbMax) const {
    if (pass_ && callback && pass_->answer(*callback, aabbMin, aabbMax)) return;
    btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
}

StaticMeshes::Key StaticMeshes::keyOf(const std::vector<glm::vec3>& triangles, std::size_t count,
                                     glm::vec3 scale) {
    count = std::min(count, triangles.size()) / 3 * 3;
    Key key;
    key.scaled.resize(count);
    for (std::size_t i = 0; i < count; ++i) key.scaled[i] = triangles[i] * scale;
    key.hash = std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char*>(key.scaled.data()), count * sizeof(glm::vec3)));
    return key;
}

namespace {
bool sameTriangles(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0;
}
}  // namespace

std::shared_ptr<StaticMesh> StaticMeshes::find(const Key& key) {
    auto it = byHash_.find(key.hash);
    if (it == byHash_.end()) return nullptr;
    std::erase_if(it->second, [](const std::weak_ptr<StaticMesh>& w) { return w.expired(); });
    for (const auto& w : it->second)
        if (auto m = w.lock(); m && sameTriangles(m->triangles, key.scaled)) return m;
    return nullptr;
}

std::shared_ptr<StaticMesh> StaticMeshes::build(std::vector<glm::vec3> scaled) {
    auto m = std::make_shared<StaticMesh>();
    m->triangles = std::move(scaled);
    auto bt = [](glm::vec3 v) { return btVector3(v.x, v.y, v.z); };
    for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3)
        m->mesh.addTriangle(bt(m->triangles[i]), bt(m->triangles[i + 1]),
                            bt(m->triangles[i + 2]), false);
    m->shape = std::make_unique<EdgeMeshShape>(&m->mesh);
    m->shape->generateEdges(m->edges);
    return m;
}

std::shared_ptr<StaticMesh> StaticMeshes::get(const std::vector<glm::vec3>& triangles,
                                              std::size_t count, glm::vec3 scale) {
    Key key = keyOf(triangles, count, scale);
    if (auto m = find(key)) return m;
    const std::uint64_t hash = key.hash;
    auto m = build(std::move(key.scaled));
    byHash_[hash].push_back(m);
    return m;
}

void StaticMeshes::prepare(const std::vector<Request>& requests,
                           std::vector<std::shared_ptr<StaticMesh>>& held) {
    struct Job {
        Key key;
        std::shared_ptr<StaticMesh> made;
    };
    std::vector<Job> jobs;
    for (const Request& r : requests) {
        Key key = keyOf(*r.triangles, r.count, r.scale);
        if (key.scaled.empty()) continue;
        if (auto m = find(key)) {
            held.push_back(std::move(m));
            continue;
        }
        const bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
            return j.key.hash == key.hash && sameTriangles(j.key.scaled, key.scaled);
        });
        if (!queued) jobs.push_back({std::move(key), nullptr});
    }
    // The largest first, so that no thread is left with a large one at the end.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.key.scaled.size() > b.key.scaled.size();
    });
    std::atomic<std::size_t> next{0};
    std::exception_ptr failed;
    std::mutex failedLock;
    auto work = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            try {
                jobs[i].made = build(std::move(jobs[i].key.scaled));
            } catch (...) {
                std::lock_guard<std::mutex> hold(failedLock);
                if (!failed) failed = std::current_exception();
            }
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()),
                               kMaxThreads}) - (jobs.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the ones started and this one share the work.
    }
    work();
    for (std::thread& t : threads) t.join();
    if (failed) std::rethrow_exception(failed);
    for (Job& j : jobs) {
        byHash_[j.key.hash].push_back(j.made);
        held.push_back(std::move(j.made));
    }
}

}  // namespace sw
