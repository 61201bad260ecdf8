// Draws the running scene: every live MeshRenderer with its world transform and material, lit by
// a sun with a shadow map and a sky-tinted ambient, under the sky gradient of render::skybox(),
// through the active camera. It walks the engine's lists of live renderers and cameras, never
// every object; objects outside the view are culled one by one, opaque ones laid into the depth
// buffer first and then lit front to back, each pixel once, and the sky last, where nothing else
// is. Materials name procedural patterns (see the fragment shader):
// checker, stripes, hazard, asphalt (a road: edge lines and a dashed centre line along z), grass,
// dirt, grid, arrows (chevrons along +z), wood, brick, metal, water, glow (unlit); the pattern
// scrolls with mainTextureOffset, one texture repeat every 4 m.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace sw {

class Engine;
class Camera;

// Shadows: none, a map sized to the window read with one filtered tap, or a map of twice that
// read with four.
enum class ShadowQuality { Off, Low, High };

// The side of the shadow map for a quality and a window height in pixels (0: none); in
// shadow_choice.cpp.
int shadowMapSize(ShadowQuality q, int height);

struct RenderStats {
    int drawCalls = 0;
    int objects = 0;  // live renderers seen
    int culled = 0;   // outside the view
    int triangles = 0;  // in the camera's pass
    bool haveCamera = false;
    // The main thread's time in the frame spent before talking to GL: finding what to draw,
    // culling and sorting it.
    double prepareMs = 0;
};

// The camera the game looks through: the live Camera with the highest depth; among equals the
// one created last. Null when none is live.
const Camera* activeCamera(const Engine& engine);

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the bound framebuffer of `width` x `height` pixels. `seconds` animates
    // particles and the backdrop.
    RenderStats draw(const Engine& engine, int width, int height, double seconds);

    // Reads these model files now (paths under the data folder); throws ModelError naming the
    // first missing or damaged one.
    void preloadModels(const std::vector<std::string>& files);

    void setShadows(ShadowQuality q) { shadows_ = q; }
    ShadowQuality shadows() const { return shadows_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ShadowQuality shadows_ = ShadowQuality::High;
};

}  // namespace sw
