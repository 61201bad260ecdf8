// Dark tyre marks laid on the ground while a wheel slides or brakes hard, fading away over some
// seconds. Each wheel draws a strip of segments; a fixed ring of segments is reused, the oldest
// first, so a long drift never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "front/particles.h"

namespace sw {

class SkidMarks {
  public:
    static constexpr int kWheels = 4;
    static constexpr float kFadeSeconds = 8;
    static constexpr float kStep = 0.35f;  // metres between the points of a strip

    explicit SkidMarks(std::size_t segments = 768);

    // Wheel `wheel` touches the ground at `point` (surface normal `normal`, the car's right
    // `side`) and marks it with `strength` 0..1. A wheel that stops marking ends its strip.
    void mark(int wheel, glm::vec3 point, glm::vec3 normal, glm::vec3 side, float strength);
    void lift(int wheel);
    void step(float dt);
    void clear();
    void emit(EffectMesh& blended) const;

    std::size_t live() const;
    std::size_t capacity() const { return segments_.size(); }

  private:
    struct Segment {
        glm::vec3 a0{0}, a1{0}, b0{0}, b1{0};  // left/right edge at the strip's two ends
        float strength = 0;
        float age = kFadeSeconds;
    };
    struct Trail {
        bool on = false;
        glm::vec3 point{0}, left{0}, right{0};
        float strength = 0;
    };
    std::vector<Segment> segments_;
    std::size_t next_ = 0;
    std::array<Trail, kWheels> trails_{};
};

}  // namespace sw
