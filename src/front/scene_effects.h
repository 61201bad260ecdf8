// The renderer's effects pass: reads the player's car and the scene's pickup and finish effects
// each frame into CarEffects, and draws what they make over the scene in two batches (laid over
// and glowing), one draw call each, from a vertex buffer made once.
#pragma once

#include <glm/glm.hpp>
#include <memory>

namespace sw {

class Engine;
class CarController;
struct CarView;

// The car's state for its effects; `scrape` and `landing` come from the caller.
CarView viewOf(const CarController& car);

class SceneEffects {
  public:
    SceneEffects();
    ~SceneEffects();
    SceneEffects(const SceneEffects&) = delete;
    SceneEffects& operator=(const SceneEffects&) = delete;

    // Once a frame before drawing; `seconds` is the renderer's clock, `shadowMap` whether the
    // sun casts shadows this frame (else the car gets its blob).
    void update(const Engine& engine, double seconds, bool shadowMap);
    // Into the bound framebuffer, after the scene, with its depth buffer. Returns draw calls.
    int draw(const glm::mat4& viewProj, glm::vec3 cameraRight, glm::vec3 cameraUp);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw
