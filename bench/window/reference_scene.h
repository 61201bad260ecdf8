// The yardstick the window benchmark holds the game's frames against: a plain forward pass of
// lit boxes on a ground plane under one sun, with one shadow map and a gradient sky, drawn by
// the same binary into the same window. It is given the game frame's object and triangle
// counts, so the two draw the same amount of geometry.
#pragma once

#include <memory>

namespace sw::bench {

class ReferenceScene {
  public:
    ReferenceScene();
    ~ReferenceScene();
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    // Draws `objects` boxes holding `triangles` triangles in all into the bound framebuffer.
    void draw(int width, int height, int objects, int triangles, bool shadows);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw::bench
