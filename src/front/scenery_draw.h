// Draws the shown world's scenery: one instanced draw per kind of prop for the camera and one
// for the sun's shadow map, each with only the clusters of props its view can see. The props'
// matrices are worked out once when a level's scenery first shows; a frame only picks clusters
// and copies their matrices into buffers sized up front, so drawing allocates nothing.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "content/world_data.h"
#include "front/gl_util.h"

namespace sw {

class Engine;
class ModelLibrary;
struct SceneryProp;
struct WorldLook;

// What the frame's scene programs are lit by, for the props' own programs.
struct SceneryFrame {
    glm::mat4 viewProj{1}, lightVP{1};
    glm::vec3 eye{0};
    int shadowFilter = 0;  // 0 none, 1 one tap, 2 four
    float shadowTexel = 1;
};

class SceneryDraw {
  public:
    explicit SceneryDraw(ModelLibrary& models);
    ~SceneryDraw();
    SceneryDraw(const SceneryDraw&) = delete;
    SceneryDraw& operator=(const SceneryDraw&) = delete;

    // Picks the clusters the camera (and, with shadows, the sun's map) sees; before any pass.
    void prepare(const Engine& engine, const glm::mat4& viewProj, const glm::mat4* lightVP);
    // The camera's depth only, before its colour pass; returns the draws made.
    int drawDepth(const glm::mat4& viewProj);
    // Into the bound shadow map; returns the draws made.
    int drawShadows(const glm::mat4& lightVP);
    // Into the camera's pass, after the opaque objects and before the sky; returns the draws
    // made and adds the triangles drawn.
    int drawScene(const SceneryFrame& frame, const WorldLook& look, int& triangles);

  private:
    struct Cluster {
        glm::vec3 centre{0};
        float radius = 0;
        std::size_t first = 0, count = 0;
    };
    struct Kind {
        GLuint vbo = 0, vertices = 0;
        GLsizei count = 0;  // vertices of the model
        float radius = 0;   // the model's, about its origin
        bool glow = false;
        std::vector<glm::mat4> matrices;  // every prop of the kind, cluster by cluster
        std::vector<Cluster> clusters;
        // Per pass: the VAO, the instance buffer, the matrices picked this frame.
        struct Pass {
            GLuint vao = 0, instances = 0;
            std::vector<glm::mat4> picked;  // capacity: every prop
            std::size_t shown = 0;
            bool uploaded = false;  // picked went into instances this frame
        };
        std::array<Pass, 2> passes;  // kCameraPass, kShadowPass
    };
    static constexpr std::size_t kCameraPass = 0, kShadowPass = 1;
    struct Program {
        gl::Program program;
        struct {
            GLint viewProj, lightVP, color, meters, offset, sunDir, sunColor, ambientBase,
                ambientUp, camPos, fog, fogColor, shadow, shadowTexel, twoSided, noise;
        } u{};
    };

    void load(const std::vector<SceneryProp>& props);
    void release();
    void pick(Kind::Pass& pass, const Kind& kind, const glm::mat4& vp);
    Program& programFor(bool glow, int filter);
    void upload(Kind::Pass& pass);
    // Depth only, every kind's picked copies of pass `which`, with `program` placing them by
    // `vp` (its uniform at `vpAt`); returns the draws made.
    int drawDepthPass(std::size_t which, const gl::Program& program, GLint vpAt,
                      const glm::mat4& vp);

    ModelLibrary& models_;
    const void* shown_ = nullptr;  // the scenery the kinds hold
    bool active_ = false;
    std::array<Kind, world::kSceneryKinds.size()> kinds_;
    gl::Program depth_, viewDepth_;
    GLint depthVP_ = -1, viewDepthVP_ = -1;
    std::array<std::unique_ptr<Program>, 6> programs_;  // by glow * 3 + filter
};

}  // namespace sw
