// Static mesh shapes: the internal-edge angles come out exactly as Bullet's own generator makes
// them (on small meshes built to catch each way a neighbour search can go wrong, and on every
// mesh of the shipped levels), and a world shares a shape only between identical triangles.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/level_loader.h"
#include "content/register.h"
#include "physics/static_mesh.h"

namespace sw::test {
namespace {

using Triangles = std::vector<glm::vec3>;

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Both generators on the same triangles; every triangle's entry must match to the bit.
void expectBulletsAngles(const Triangles& tris, const std::string& what) {
    btTriangleMesh plainMesh;
    // Corners left over after the last whole triangle are ignored. The false keeps Bullet from
    // merging equal vertices, so neighbours have to be found by position, not by shared index.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        plainMesh.addTriangle(bt(tris[i]), bt(tris[i + 1]), bt(tris[i + 2]), false);
    btBvhTriangleMeshShape plain(&plainMesh, true);
    btTriangleInfoMap want;
    btGenerateInternalEdgeInfo(&plain, &want);

    StaticMeshes meshes;
    auto made = meshes.get(tris, tris.size(), glm::vec3(1));
    const btTriangleInfoMap& got = made->edges;
    // A failed ASSERT leaves only this helper, so the caller still goes on to its next mesh.
    ASSERT_EQ(got.size(), want.size()) << what;
    int mismatches = 0;
    const int count = static_cast<int>(tris.size() / 3);
    // The mesh has a single part, so Bullet's key for a triangle is simply its index. Stopping
    // after five mismatches keeps a badly wrong large mesh from flooding the output.
    for (int t = 0; t < count && mismatches < 5; ++t) {
        const btTriangleInfo* w = want.find(btHashInt(t));
        const btTriangleInfo* g = got.find(btHashInt(t));
        // Bullet makes an entry only for a triangle that shares an edge with another, so no entry
        // is a valid result as long as both maps lack it.
        ASSERT_EQ(w == nullptr, g == nullptr) << what << ": triangle " << t;
        if (!w) continue;
        // The angles are compared as bytes because == would take 0.0 and -0.0 as equal.
        const bool same = w->m_flags == g->m_flags &&
                          std::memcmp(&w->m_edgeV0V1Angle, &g->m_edgeV0V1Angle, sizeof(float)) == 0 &&
                          std::memcmp(&w->m_edgeV1V2Angle, &g->m_edgeV1V2Angle, sizeof(float)) == 0 &&
                          std::memcmp(&w->m_edgeV2V0Angle, &g->m_edgeV2V0Angle, sizeof(float)) == 0;
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << what << ": triangle " << t << " flags " << g->m_flags << " want "
                          << w->m_flags << ", angles " << g->m_edgeV0V1Angle << " "
                          << g->m_edgeV1V2Angle << " " << g->m_edgeV2V0Angle << " want "
                          << w->m_edgeV0V1Angle << " " << w->m_edgeV1V2Angle << " "
                          << w->m_edgeV2V0Angle;
        }
    }
    // Right angles are not enough: the shape must also point to the map stored beside it, since
    // Bullet reads edge data through the shape.
    EXPECT_EQ(made->shape->getTriangleInfoMap(), &made->edges) << what;
}

// A bumpy grid of quads, two triangles each, `n` by `n` cells of `cell` metres at `origin`.
Triangles grid(int n, float cell, glm::vec3 origin) {
    // Corners are repeated per triangle, six for each cell, so n = 3 gives 54 corners or 18
    // triangles. Height depends on the cell indices and not on metres, so larger cells make
    // gentler slopes. Cells that meet compute their common corners from the same indices, which
    // makes those corners equal.
    Triangles t;
    auto at = [&](int i, int j) {
        float h = 0.3f * std::sin(static_cast<float>(i) * 0.7f) * std::cos(static_cast<float>(j) * 0.4f);
        return origin + glm::vec3(static_cast<float>(i) * cell, h, static_cast<float>(j) * cell);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            t.insert(t.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            t.insert(t.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return t;
}

struct EdgeCase {
    const char* what;
    Triangles triangles;
};

std::vector<EdgeCase> edgeCases() {
    // All four lie in the plane y = 0, with c and d on opposite sides of the edge from a to b.
    // Most cases below fold, shift or repeat triangles around that edge.
    const glm::vec3 a{0, 0, 0}, b{2, 0, 0}, c{1, 0, 2}, d{1, 0, -2};
    // Bullet by default treats corners as equal when their squared distance is under 1e-8, that
    // is, closer than 1e-4. The shift of 5e-5 therefore still joins the triangles, while 3e-4
    // parts them. In the far grid, x near -2500 has float steps of about 2.4e-4, coarser than that
    // tolerance.
    std::vector<EdgeCase> cases = {
        {"two triangles folded along an edge", {a, b, c, b, a, glm::vec3(1, 1, -2)}},
        {"a flat pair", {a, b, c, b, a, d}},
        // Which neighbour writes an edge's angle last is Bullet's tree order.
        {"three triangles on one edge",
         {a, b, c, b, a, d, a, b, glm::vec3(1, 2, 0), b, a, glm::vec3(1, -2, 0.5f)}},
        {"a corner off by less than Bullet's tolerance",
         {a, b, c, b + glm::vec3(0, 5e-5f, 0), a, d}},
        {"a corner off by a little more than it", {a, b, c, b + glm::vec3(0, 3e-4f, 0), a, d}},
        {"a duplicated triangle", {a, b, c, a, b, c, b, a, d}},
        {"a triangle with no area beside a real one", {a, b, c, a, b, (a + b) * 0.5f}},
        {"corners on the sides of the search's cells",
         {glm::vec3(-0.0123f), glm::vec3(1.0f / 32 - 0.0123f, -0.0123f, -0.0123f),
          glm::vec3(-0.0123f, -0.0123f, 1.0f / 32 - 0.0123f),
          glm::vec3(1.0f / 32 - 0.0123f, -0.0123f, -0.0123f), glm::vec3(-0.0123f),
          glm::vec3(-0.0123f, 0.01f, -1.0f / 32)}},
        {"a small grid", grid(6, 0.5f, glm::vec3(0))},
        {"a large grid far from the origin", grid(40, 3.0f, glm::vec3(-2500, 40, 1800))},
    };
    return cases;
}

TEST(StaticMeshEdges, SmallMeshesGetBulletsOwnAngles) {
    for (const EdgeCase& c : edgeCases()) expectBulletsAngles(c.triangles, c.what);
}

TEST(StaticMeshEdges, EveryShippedMeshGetsBulletsOwnAngles) {
    registerGameClasses();
    const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
    // A set, so a level named in both lists is checked once.
    std::set<std::string> files(index.classic.begin(), index.classic.end());
    files.insert(index.challenging.begin(), index.challenging.end());
    int meshes = 0;
    for (const std::string& file : files)
        for (const level::ObjectDef& o : cachedLevel(levelsDir() / file)->objects) {
            if (o.collide == level::Collide::None) continue;
            if (o.shape == MeshShape::Mesh) {
                // The helper builds at scale 1, so this checks the triangles as the level stores
                // them, without any scale of the object.
                expectBulletsAngles(o.triangles, file + ": " + o.name);
                ++meshes;
            } else if (o.shape == MeshShape::Ramp) {
                expectBulletsAngles(level::rampTriangles(o.size), file + ": " + o.name);
            }
        }
    // Keeps the test from passing on an empty index or on levels without meshes. Ramps are checked
    // above but do not count here.
    EXPECT_GT(meshes, 0);
}

TEST(StaticMeshes, OnlyIdenticalTrianglesShareAShape) {
    StaticMeshes meshes;
    const Triangles tris = grid(3, 1.0f, glm::vec3(0));
    Triangles moved = tris;
    // Index 4 is the second corner of the second triangle. Only this copy moves, by 1 cm, so the
    // corner count stays the same and just the positions can tell the two meshes apart.
    moved[4].y += 0.01f;
    // Holding this pointer keeps the shape alive through the comparisons below.
    auto first = meshes.get(tris, tris.size(), glm::vec3(1));
    EXPECT_EQ(meshes.get(tris, tris.size(), glm::vec3(1)), first);
    EXPECT_NE(meshes.get(moved, moved.size(), glm::vec3(1)), first);
    EXPECT_NE(meshes.get(tris, tris.size(), glm::vec3(1, 2, 1)), first);
    // The second argument counts corners, not triangles: 51 of the 54 leaves off the last
    // triangle, and the same vector must then give another shape.
    EXPECT_NE(meshes.get(tris, tris.size() - 3, glm::vec3(1)), first);
    // Once no collider holds it, the next asks for a new one; the old one is gone.
    std::weak_ptr<StaticMesh> old = first;
    // This drops the last owner. The weak pointer expires only if the StaticMeshes object does not
    // own the shape itself.
    first.reset();
    EXPECT_TRUE(old.expired());
    auto again = meshes.get(tris, tris.size(), glm::vec3(1));
    ASSERT_NE(again, nullptr);
    // The contents are compared and not the address, because a new shape may be allocated where
    // the old one was.
    EXPECT_EQ(again->triangles, tris);
}

// A load builds its meshes together, on several threads: each comes out as the one built alone
// would, the same triangles asked twice give one shape, and a collider asking afterwards gets
// the prepared shape.
TEST(StaticMeshes, PreparedShapesAreTheOnesBuiltAlone) {
    std::vector<Triangles> meshes;
    // The sides run from 4 to 9 cells, so the meshes range from 32 to 162 triangles and no two are
    // the same.
    for (int i = 0; i < 6; ++i) meshes.push_back(grid(4 + i, 1.5f, glm::vec3(10.0f * i, 0, 0)));
    std::vector<StaticMeshes::Request> requests;
    // Each request points into meshes, so that vector must not grow or go away before prepare()
    // has run.
    for (const Triangles& m : meshes) requests.push_back({&m, m.size(), glm::vec3(1)});
    requests.push_back({&meshes[2], meshes[2].size(), glm::vec3(1)});
    StaticMeshes together;
    // Keeps the prepared shapes alive until the lookups below; without an owner they would expire
    // and get() would have to build new ones.
    std::vector<std::shared_ptr<StaticMesh>> held;
    together.prepare(requests, held);
    // Seven requests, one of them a repeat, must leave six shapes.
    EXPECT_EQ(held.size(), meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        auto got = together.get(meshes[i], meshes[i].size(), glm::vec3(1));
        // Finding the same pointer in held shows that get() returned a prepared shape and did not
        // build an equal one.
        EXPECT_NE(std::find(held.begin(), held.end(), got), held.end()) << i;
        // A fresh object for each mesh, so that the shape compared against cannot come from the
        // prepared ones.
        StaticMeshes alone;
        auto want = alone.get(meshes[i], meshes[i].size(), glm::vec3(1));
        ASSERT_EQ(got->edges.size(), want->edges.size()) << i;
        for (int t = 0; t < static_cast<int>(meshes[i].size() / 3); ++t) {
            const btTriangleInfo* g = got->edges.find(btHashInt(t));
            const btTriangleInfo* w = want->edges.find(btHashInt(t));
            ASSERT_EQ(g == nullptr, w == nullptr) << i << " " << t;
            if (!g) continue;
            EXPECT_TRUE(g->m_flags == w->m_flags && g->m_edgeV0V1Angle == w->m_edgeV0V1Angle &&
                        g->m_edgeV1V2Angle == w->m_edgeV1V2Angle &&
                        g->m_edgeV2V0Angle == w->m_edgeV2V0Angle)
                << i << " " << t;
        }
    }
}

}  // namespace
}  // namespace sw::test
