/*
 * Groups a level's props by model and ground cell, then draws the groups in view as instanced
 * copies. Each frame prepare comes first: it loads when the shown scenery changes and fills each
 * kind's camera and shadow picks. drawDepth, drawShadows and drawScene then read those picks, so a
 * draw without a fresh prepare repeats the last ones. The camera's pick serves both its depth and
 * its colour pass, and upload sends it once for the two. Scene programs are built on first use and
 * outlive a change of level.
 */
#include "front/scenery_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <unordered_map>

#include "content/world_level.h"
#include "front/frustum.h"
#include "front/model_library.h"
#include "front/shaders.h"
#include "front/vertex_layout.h"
#include "front/world_look.h"

namespace sw {
namespace {

// Props are culled in square cells of the ground this many metres a side.
constexpr float kClusterCell = 48;

// The instance matrix takes locations 4 to 7, one per column, and load binds them to match. vLight
// is mapped from -1..1 to 0..1 without dividing by w, so uLightVP has to be an orthographic
// projection.
const char* const kInstancedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aTint;
layout(location = 3) in vec3 aColor;
layout(location = 4) in mat4 aInstance;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalN;
out vec3 vBase;
out vec3 vLight;
invariant gl_Position;
void main() {
    vec4 w = aInstance * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // A prop is turned about y and scaled evenly: its own matrix carries the normals.
    vNormal = normalize(mat3(aInstance) * aNormal);
    vLocal = aPos;
    vLocalN = aNormal;
    vBase = aTint * aColor;  // a prop's colour is its model's own
    vLight = (uLightVP * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

// The camera's depth pre-pass: the same position as the scene shader, to the bit.
const char* const kInstancedViewDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aInstance;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    vec4 w = aInstance * vec4(aPos, 1.0);
    gl_Position = uViewProj * w;
}
)";

// Packs the cell's x into the high half and its z into the low half. The floor keeps cells even
// across zero: a prop at x 50, z -10 lies in cell (1, -1), where truncation would give z cell 0.
// The cast to unsigned stops a negative z from spreading its sign bits over x.
std::int64_t cellKey(glm::vec3 p) {
    auto x = static_cast<std::int64_t>(std::floor(p.x / kClusterCell));
    auto z = static_cast<std::int64_t>(std::floor(p.z / kClusterCell));
    return (x << 32) ^ static_cast<std::uint32_t>(z);
}

}  // namespace

// Compiles the two depth programs at once, so a GL context must be current here. The scene
// programs wait for programFor.
SceneryDraw::SceneryDraw(ModelLibrary& models)
    : models_(models),
      depth_(shaders::kDepthInstancedVertex, shaders::kDepthFragment, "scenery depth"),
      viewDepth_(kInstancedViewDepthVertex, shaders::kDepthFragment, "scenery view depth") {
    depthVP_ = depth_.loc("uLightVP");
    viewDepthVP_ = viewDepth_.loc("uViewProj");
}

SceneryDraw::~SceneryDraw() { release(); }

// Leaves every kind blank, with zero ids, which the deletes skip, so it can run before anything
// was loaded or twice in a row. Needs the GL context the buffers were made in.
void SceneryDraw::release() {
    for (Kind& k : kinds_) {
        for (Kind::Pass& p : k.passes) {
            if (p.instances) glDeleteBuffers(1, &p.instances);
            if (p.vao) glDeleteVertexArrays(1, &p.vao);
            p = {};
        }
        if (k.vbo) glDeleteBuffers(1, &k.vbo);
        // load grows the radius with max and appends to the matrices and clusters, so values left
        // over from the last level would mix with the new ones.
        k = {};
    }
    shown_ = nullptr;
}

// The filter must be 0, 1 or 2, as it picks one of six slots: glow with filter 2 uses slot 3 + 2 =
// 5.
SceneryDraw::Program& SceneryDraw::programFor(bool glow, int filter) {
    std::unique_ptr<Program>& slot = programs_[static_cast<std::size_t>((glow ? 3 : 0) + filter)];
    if (!slot) {
        slot = std::make_unique<Program>();
        slot->program = gl::Program(
            kInstancedVertex,
            shaders::sceneFragment(glow ? shaders::patternFor("glow") : 0, filter).c_str(),
            "scenery");
        const gl::Program& p = slot->program;
        auto L = [&p](const char* n) { return p.loc(n); };
        // Filled by position: the names must stay in the order of the fields of Program::u, or a
        // value goes to the wrong uniform.
        slot->u = {L("uViewProj"),  L("uLightVP"),     L("uColor"),    L("uMeters"),
                   L("uOffset"),    L("uSunDir"),      L("uSunColor"), L("uAmbientBase"),
                   L("uAmbientUp"), L("uCamPos"),      L("uFog"),      L("uFogColor"),
                   L("uShadow"),    L("uShadowTexel"), L("uTwoSided"), L("uNoise")};
    }
    return *slot;
}

// The kinds' models and the props' matrices, grouped by cluster; once per level shown.
void SceneryDraw::load(const std::vector<SceneryProp>& props) {
    release();
    // Holds pointers into props, used only within this call. Props whose kind is outside the table
    // are left out.
    std::array<std::vector<const SceneryProp*>, world::kSceneryKinds.size()> byKind;
    for (const SceneryProp& p : props)
        if (p.kind >= 0 && static_cast<std::size_t>(p.kind) < byKind.size())
            byKind[static_cast<std::size_t>(p.kind)].push_back(&p);

    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        if (byKind[k].empty()) continue;
        const std::string name = world::kSceneryKinds[k];
        const ModelNode* node = models_.node("models/scenery/" + name + ".gltf#" + name);
        // A kind without a usable model keeps vbo at 0, which prepare and the draws take as
        // nothing to draw.
        if (!node || node->triangles.empty()) continue;
        Kind& kind = kinds_[k];
        kind.glow = name == "lavapool";
        kind.count = static_cast<GLsizei>(node->triangles.size());
        for (const shapes::Vertex& v : node->triangles)
            kind.radius = std::max(kind.radius, glm::length(v.position));

        // Cluster by cell, in a fixed order so the same level always draws the same way.
        std::vector<const SceneryProp*>& list = byKind[k];
        // Sorting brings each cell's props together, so a cluster can be a plain range of the
        // list. Props of one cell keep their order in the level.
        std::stable_sort(list.begin(), list.end(), [](const SceneryProp* a, const SceneryProp* b) {
            return cellKey(a->position) < cellKey(b->position);
        });
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SceneryProp& p = *list[i];
            // A change of key opens a cluster at this index. Cells A, A, B give two clusters:
            // first 0 with count 2, then first 2 with count 1.
            if (i == 0 || cellKey(p.position) != cellKey(list[i - 1]->position))
                kind.clusters.push_back({glm::vec3(0), 0, i, 0});
            Cluster& c = kind.clusters.back();
            ++c.count;
            // A vertex is scaled first, then turned, then moved. The matrices are pushed in list
            // order, so a cluster's range fits both the list and the matrices.
            glm::mat4 m = glm::translate(glm::mat4(1), p.position);
            m = glm::rotate(m, p.yaw, glm::vec3(0, 1, 0));
            kind.matrices.push_back(glm::scale(m, glm::vec3(p.scale)));
        }
        for (Cluster& c : kind.clusters) {
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (std::size_t i = c.first; i < c.first + c.count; ++i) {
                lo = glm::min(lo, list[i]->position);
                hi = glm::max(hi, list[i]->position);
            }
            c.centre = 0.5f * (lo + hi);
            // The sphere must hold whole props, not just their origins. With props at x 0 and 40,
            // a model radius of 2 and scale 1.5, the centre is 20 and the radius 20 + 3 = 23.
            for (std::size_t i = c.first; i < c.first + c.count; ++i)
                c.radius = std::max(c.radius, glm::length(list[i]->position - c.centre) +
                                                  kind.radius * list[i]->scale);
        }

        glGenBuffers(1, &kind.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, kind.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(node->triangles.size() * sizeof(shapes::Vertex)),
                     node->triangles.data(), GL_STATIC_DRAW);
        const auto bytes = static_cast<GLsizeiptr>(kind.matrices.size() * sizeof(glm::mat4));
        // Each pass has its own buffer, so the camera's and the sun's picks can differ within a
        // frame. Both have room for every prop, so a pick can't outgrow them.
        for (Kind::Pass& pass : kind.passes) {
            pass.picked.reserve(kind.matrices.size());
            glGenVertexArrays(1, &pass.vao);
            glGenBuffers(1, &pass.instances);
            glBindVertexArray(pass.vao);
            glBindBuffer(GL_ARRAY_BUFFER, kind.vbo);
            gl::shapeVertexLayout();
            // The attribute pointers record the buffer bound when they are set, so the model's
            // layout must be set before this bind and the matrix columns after it.
            glBindBuffer(GL_ARRAY_BUFFER, pass.instances);
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            for (GLuint col = 0; col < 4; ++col) {
                glEnableVertexAttribArray(4 + col);
                glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                      reinterpret_cast<void*>(sizeof(glm::vec4) * col));
                // Advances the matrix once per copy rather than once per vertex.
                glVertexAttribDivisor(4 + col, 1);
            }
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Clusters are taken whole or not at all. If only the one with first 3 and count 2 is seen,
// matrices 3 and 4 are copied and shown is 2. Clearing keeps the reserved capacity, and dropping
// the uploaded flag makes the next draw send the new pick.
void SceneryDraw::pick(Kind::Pass& pass, const Kind& kind, const glm::mat4& vp) {
    pass.picked.clear();
    Frustum f(vp);
    for (const Cluster& c : kind.clusters)
        if (f.sees(c.centre, c.radius))
            pass.picked.insert(
                pass.picked.end(), kind.matrices.begin() + static_cast<std::ptrdiff_t>(c.first),
                kind.matrices.begin() + static_cast<std::ptrdiff_t>(c.first + c.count));
    pass.shown = pass.picked.size();
    pass.uploaded = false;
}

void SceneryDraw::prepare(const Engine& engine, const glm::mat4& viewProj,
                          const glm::mat4* lightVP) {
    const LevelWorld* w = LevelWorld::shown(engine);
    const std::vector<SceneryProp>* props = w ? w->scenery.get() : nullptr;
    // Without scenery the draws return 0, while the loaded kinds stay and are used again if the
    // same scenery comes back.
    active_ = props != nullptr;
    if (!active_) return;
    // Compares the address of the list, not its contents.
    if (props != shown_) {
        load(*props);
        shown_ = props;
    }
    for (Kind& k : kinds_) {
        if (!k.vbo) continue;
        pick(k.passes[kCameraPass], k, viewProj);
        // Glowing kinds cast no shadow. Zeroing the count matters, as an earlier frame's pick
        // would otherwise still be drawn into the map.
        if (lightVP && !k.glow)
            pick(k.passes[kShadowPass], k, *lightVP);
        else
            k.passes[kShadowPass].shown = 0;
    }
}

// This frame's picked matrices into the pass's buffer, once whichever draw comes first.
void SceneryDraw::upload(Kind::Pass& pass) {
    if (pass.uploaded) return;
    pass.uploaded = true;
    glBindBuffer(GL_ARRAY_BUFFER, pass.instances);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(pass.picked.size() * sizeof(glm::mat4)),
                    pass.picked.data());
}

// Takes the matrix that drawScene gets as frame.viewProj; with another one the two passes would
// disagree on depth.
int SceneryDraw::drawDepth(const glm::mat4& viewProj) {
    return drawDepthPass(kCameraPass, viewDepth_, viewDepthVP_, viewProj);
}

int SceneryDraw::drawShadows(const glm::mat4& lightVP) {
    return drawDepthPass(kShadowPass, depth_, depthVP_, lightVP);
}

int SceneryDraw::drawDepthPass(std::size_t which, const gl::Program& program, GLint vpAt,
                               const glm::mat4& vp) {
    if (!active_) return 0;
    int draws = 0;
    program.use();
    gl::uniform(vpAt, vp);
    for (Kind& k : kinds_) {
        Kind::Pass& pass = k.passes[which];
        // Kinds with nothing in view cost neither an upload nor a draw call.
        if (!k.vbo || pass.shown == 0) continue;
        upload(pass);
        glBindVertexArray(pass.vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, k.count, static_cast<GLsizei>(pass.shown));
        ++draws;
    }
    glBindVertexArray(0);
    return draws;
}

// Binds no textures itself: the caller must have the shadow map on unit 0 and the noise on unit 1.
// The picks come from prepare, not from frame.viewProj.
int SceneryDraw::drawScene(const SceneryFrame& frame, const WorldLook& look, int& triangles) {
    if (!active_) return 0;
    int draws = 0;
    for (Kind& k : kinds_) {
        Kind::Pass& pass = k.passes[kCameraPass];
        if (!k.vbo || pass.shown == 0) continue;
        Program& p = programFor(k.glow, frame.shadowFilter);
        p.program.use();
        gl::uniform(p.u.viewProj, frame.viewProj);
        gl::uniform(p.u.lightVP, frame.lightVP);
        gl::uniform(p.u.color, glm::vec4(1));
        gl::uniform(p.u.meters, glm::vec3(1));
        gl::uniform(p.u.offset, glm::vec2(0));
        gl::uniform(p.u.sunDir, look.sunDir);
        gl::uniform(p.u.sunColor, look.sunColor);
        gl::uniform(p.u.ambientBase, look.ambientBase);
        gl::uniform(p.u.ambientUp, look.ambientUp);
        gl::uniform(p.u.camPos, frame.eye);
        gl::uniform(p.u.fog, look.fogRamp);
        gl::uniform(p.u.fogColor, look.fogColor);
        gl::uniform(p.u.shadow, 0);
        gl::uniform(p.u.shadowTexel, frame.shadowTexel);
        gl::uniform(p.u.twoSided, 0);
        gl::uniform(p.u.noise, 1);
        upload(pass);
        glBindVertexArray(pass.vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, k.count, static_cast<GLsizei>(pass.shown));
        ++draws;
        // Adds to the caller's total: a model of 300 vertices shown 5 times adds 500.
        triangles += k.count / 3 * static_cast<int>(pass.shown);
    }
    glBindVertexArray(0);
    return draws;
}

}  // namespace sw
