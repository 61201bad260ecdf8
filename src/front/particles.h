// Short-lived sprites the window adds over the scene (dust, sparks, flame, puffs, bursts) and the
// rings of a pickup. Both pools are sized once: spawning into a full pool takes the place of
// the oldest, so nothing is allocated while driving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace sw {

// A vertex of the effects' triangles: world position, colour with alpha, and where it lies on a
// round sprite (-1..1 each way; 0, 0 everywhere for a solid shape).
struct EffectVertex {
    glm::vec3 position{0};
    glm::vec4 color{1};
    glm::vec2 sprite{0};
};

// Triangles to draw in one blend mode, kept between frames so that filling them allocates
// nothing once they have reached their size.
class EffectMesh {
  public:
    explicit EffectMesh(std::size_t capacity) { vertices_.reserve(capacity); }
    void clear() { vertices_.clear(); }
    // A quad a-b-c-d; dropped when the mesh is full.
    void quad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c,
              const EffectVertex& d);
    const std::vector<EffectVertex>& vertices() const { return vertices_; }
    std::size_t capacity() const { return vertices_.capacity(); }

  private:
    std::vector<EffectVertex> vertices_;
};

struct Particle {
    glm::vec3 position{0}, velocity{0};
    float age = 0, life = 0;           // seconds; dead once age >= life
    float size0 = 0.1f, size1 = 0.1f;  // half-width at birth and at death, metres
    glm::vec4 color0{1}, color1{1};    // at birth and at death
    float gravity = 0;                 // m/s^2 downwards
    float drag = 0;                    // 1/s
    bool glow = false;                 // added to what is behind (flame, sparks) or laid over it
    bool alive() const { return age < life; }
};

class ParticlePool {
  public:
    explicit ParticlePool(std::size_t capacity);
    // Takes a free slot, else the one nearest its end.
    void spawn(const Particle& p);
    void step(float dt);
    void clear();
    std::size_t live() const;
    std::size_t capacity() const { return slots_.size(); }
    const std::vector<Particle>& slots() const { return slots_; }
    // Camera-facing quads of the live particles, into `blended` or `glowing`.
    void emit(glm::vec3 right, glm::vec3 up, EffectMesh& blended, EffectMesh& glowing) const;

  private:
    std::vector<Particle> slots_;
    std::size_t next_ = 0;  // where the search for a free slot starts
};

// An expanding ring facing the camera, as a star is picked up.
struct Ring {
    glm::vec3 center{0};
    float age = 0, life = 0;
    float radius0 = 0.3f, radius1 = 2;
    float width = 0.12f;
    glm::vec4 color{1};
    bool alive() const { return age < life; }
};

class RingPool {
  public:
    explicit RingPool(std::size_t capacity) : slots_(capacity) {}
    void spawn(const Ring& r);
    void step(float dt);
    void clear();
    void emit(glm::vec3 right, glm::vec3 up, EffectMesh& glowing) const;
    const std::vector<Ring>& slots() const { return slots_; }

  private:
    std::vector<Ring> slots_;
};

// Small deterministic random numbers for the effects (never the game's own draws, which the
// timeline depends on).
class EffectRandom {
  public:
    explicit EffectRandom(std::uint32_t seed = 0x9e3779b9u) : state_(seed) {}
    float unit();  // 0..1
    float range(float a, float b) { return a + (b - a) * unit(); }
    glm::vec3 inBall();  // in the unit ball

  private:
    std::uint32_t state_;
};

}  // namespace sw
