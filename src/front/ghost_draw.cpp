/*
 * Draws a list of mesh parts as a blended, depth-writing shell with one shader program.
 * Construction compiles the program, looks up its uniforms and uploads one wheel mesh, so it needs
 * a current GL context, as does destruction. A draw then sets the frame's uniforms once and each
 * part's own before its draw call. Parts shaped as wheels use the shared mesh here, the others the
 * vertex array they bring.
 */
#include "front/ghost_draw.h"

#include "front/gl_util.h"
#include "front/shaders.h"
#include "front/shapes.h"
#include "front/vertex_layout.h"
#include "front/world_look.h"

namespace sw {
namespace {

// A wheel of twelve sides: at a ghost's distance and tint it reads as round, with a third of the
// solid car's triangles.
constexpr int kWheelSlices = 12;

// Holds bare GL names and has no destructor, so whoever keeps one must delete them.
struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
};

Mesh upload(const shapes::Triangles& t) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(shapes::Vertex)),
                 t.data(), GL_STATIC_DRAW);
    // The attribute pointers record the buffer bound now, so both binds above must come first.
    gl::shapeVertexLayout();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m.count = static_cast<GLsizei>(t.size());
    return m;
}

}  // namespace

struct GhostDraw::Impl {
    gl::Program shell{shaders::kGhostVertex, shaders::kGhostFragment, "ghost"};
    struct {
        GLint model, normalMat, viewProj, color, sunDir, sunColor, skyZenith, skyHorizon, ground,
            ambient, camPos, fog, fogColor;
    } u{};
    Mesh wheel = upload(shapes::wheel(kWheelSlices));

    Impl() {
        auto L = [this](const char* n) { return shell.loc(n); };
        // Filled by position: this order must match the fields of u exactly.
        u = {L("uModel"),    L("uNormalMat"), L("uViewProj"),   L("uColor"),  L("uSunDir"),
             L("uSunColor"), L("uSkyZenith"), L("uSkyHorizon"), L("uGround"), L("uAmbient"),
             L("uCamPos"),   L("uFog"),       L("uFogColor")};
    }
    ~Impl() {
        glDeleteBuffers(1, &wheel.vbo);
        glDeleteVertexArrays(1, &wheel.vao);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

GhostDraw::GhostDraw() : impl_(std::make_unique<Impl>()) {}
GhostDraw::~GhostDraw() = default;

int GhostDraw::draw(const std::vector<GhostPart>& parts, const glm::mat4& viewProj, glm::vec3 eye,
                    const WorldLook& look, int& triangles) {
    if (parts.empty()) return 0;
    Impl& m = *impl_;
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    // Depth writes hide the parts behind: a farther part drawn later fails GL_LESS and is not
    // blended on top.
    glDepthMask(GL_TRUE);
    m.shell.use();
    gl::uniform(m.u.viewProj, viewProj);
    gl::uniform(m.u.camPos, eye);
    gl::uniform(m.u.sunDir, look.sunDir);
    gl::uniform(m.u.sunColor, look.sunColor);
    gl::uniform(m.u.skyZenith, look.zenith);
    gl::uniform(m.u.skyHorizon, look.horizon);
    gl::uniform(m.u.ground, look.ground);
    gl::uniform(m.u.ambient, look.ambient);
    gl::uniform(m.u.fog, look.fog);
    gl::uniform(m.u.fogColor, look.fogColor);
    for (const GhostPart& part : parts) {
        const bool wheel = part.shape == MeshShape::Wheel;
        gl::uniform(m.u.model, part.model);
        gl::uniform(m.u.normalMat, part.normalMat);
        gl::uniform(m.u.color, part.color);
        if (part.twoSided) glDisable(GL_CULL_FACE);
        glBindVertexArray(wheel ? m.wheel.vao : part.vao);
        const GLsizei count = wheel ? m.wheel.count : part.count;
        glDrawArrays(GL_TRIANGLES, 0, count);
        if (part.twoSided) glEnable(GL_CULL_FACE);
        // Three vertices to a triangle; the caller's total is added to, not reset.
        triangles += count / 3;
    }
    glBindVertexArray(0);
    // Leaves depth writes, blending and culling off; a later pass that writes or clears depth must
    // turn the mask on again.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    return static_cast<int>(parts.size());
}

}  // namespace sw
