// Draws the ghost car (the parts whose material has the "ghost" look) as one see-through shell
// over the finished opaque scene: nearest part first, writing depth, so each pixel blends only
// the surface in front and never the parts behind it. The shell is lit per vertex and tinted,
// with a rim on the parts seen edge-on (shaders::kGhostVertex), and its wheels have fewer sides
// than a solid car's: the ghost costs a frame little more than the pixels it covers.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render.h"

namespace sw {

struct WorldLook;

// One part to draw: its shape, its mesh (a vertex array of the renderer's layout), place and
// colour.
struct GhostPart {
    MeshShape shape = MeshShape::Box;
    GLuint vao = 0;
    GLsizei count = 0;  // vertices
    glm::mat4 model{1};
    glm::mat3 normalMat{1};
    glm::vec4 color{1};
    bool twoSided = false;
};

class GhostDraw {
  public:
    // The material texture name that puts a part in the ghost's shell.
    static constexpr const char* kLook = "ghost";

    GhostDraw();
    ~GhostDraw();
    GhostDraw(const GhostDraw&) = delete;
    GhostDraw& operator=(const GhostDraw&) = delete;

    // Into the bound framebuffer after the sky, with the scene's depth, culling the back faces
    // of clockwise fronts. `parts` go nearest first. Returns the draws made and adds the
    // triangles drawn.
    int draw(const std::vector<GhostPart>& parts, const glm::mat4& viewProj, glm::vec3 eye,
             const WorldLook& look, int& triangles);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw
