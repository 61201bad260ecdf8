// Draws the frame's see-through things (the ghost car) as one translucent shell over the
// finished opaque scene: nearest part first, writing depth, so each pixel blends only the
// surface in front and never the parts behind it.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace sw {

struct WorldLook;

// One part to draw: its mesh (a vertex array of the renderer's layout), place and material.
struct GhostPart {
    GLuint vao = 0;
    GLsizei count = 0;  // vertices
    glm::mat4 model{1};
    glm::mat3 normalMat{1};
    glm::vec3 meters{1};  // the part's size in metres along its own axes
    glm::vec4 color{1};
    glm::vec2 offset{0};
    int pattern = 0;
    bool twoSided = false;
};

// What the frame is lit and seen by.
struct GhostFrame {
    glm::mat4 viewProj{1}, lightVP{1};
    glm::vec3 eye{0};
    int shadowFilter = 0;  // 0 none, 1 one tap, 2 four
    float shadowTexel = 1;
};

class GhostDraw {
  public:
    GhostDraw();
    ~GhostDraw();
    GhostDraw(const GhostDraw&) = delete;
    GhostDraw& operator=(const GhostDraw&) = delete;

    // Into the bound framebuffer after the sky, with the scene's depth and its textures bound
    // (the shadow map on unit 0, the noise on unit 1), culling back faces of clockwise fronts.
    // `parts` go nearest first. Returns the draws made and adds the triangles drawn.
    int draw(const std::vector<GhostPart>& parts, const GhostFrame& frame, const WorldLook& look,
             int& triangles);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw
