/*
 * Keeps short-lived sprites and rings in fixed arrays of slots and turns the live ones into
 * camera-facing triangles. A slot is live while its age is below its life, so step() retires it
 * just by ageing it and spawn() can overwrite it in place. emit() appends to the caller's meshes
 * without emptying them, so clearing between frames is the caller's job.
 */
#include "front/particles.h"

#include <algorithm>
#include <cmath>

namespace sw {

void EffectMesh::quad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c,
                      const EffectVertex& d) {
    // A quad goes in whole or not at all: with room for 10 vertices the first takes 6 and the
    // second is dropped, since growing would reallocate.
    if (vertices_.size() + 6 > vertices_.capacity()) return;
    for (const EffectVertex* v : {&a, &b, &c, &a, &c, &d}) vertices_.push_back(*v);
}

// At least one slot, because spawn() takes indices modulo the slot count.
ParticlePool::ParticlePool(std::size_t capacity) : slots_(std::max<std::size_t>(capacity, 1)) {}

void ParticlePool::spawn(const Particle& p) {
    const std::size_t n = slots_.size();
    std::size_t pick = next_;
    float mostSpent = -1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (next_ + k) % n;
        const Particle& s = slots_[i];
        if (!s.alive()) {
            pick = i;
            break;
        }
        // With no slot free, the largest share of life spent loses its place, not the greatest
        // age: 0.3 s of 0.4 (0.75) goes before 1 s of 2 (0.5).
        float spent = s.age / s.life;
        if (spent > mostSpent) {
            mostSpent = spent;
            pick = i;
        }
    }
    slots_[pick] = p;
    next_ = (pick + 1) % n;
}

void ParticlePool::step(float dt) {
    for (Particle& p : slots_) {
        if (!p.alive()) continue;
        p.age += dt;
        p.velocity.y -= p.gravity * dt;
        // Dividing keeps a long step from reversing the motion: drag 4 over 0.5 s leaves a third
        // of the speed, where 1 - drag * dt would give -1.
        p.velocity *= 1.0f / (1.0f + p.drag * dt);
        p.position += p.velocity * dt;
    }
}

void ParticlePool::clear() {
    for (Particle& p : slots_) p.age = p.life = 0;
}

std::size_t ParticlePool::live() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Particle& p) { return p.alive(); }));
}

void ParticlePool::emit(glm::vec3 right, glm::vec3 up, EffectMesh& blended,
                        EffectMesh& glowing) const {
    for (const Particle& p : slots_) {
        if (!p.alive()) continue;
        float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        float s = p.size0 + (p.size1 - p.size0) * t;
        glm::vec4 c = p.color0 + (p.color1 - p.color0) * t;
        glm::vec3 r = right * s, u = up * s;
        // Dust and smoke sit on the ground as they grow rather than sink into it.
        glm::vec3 at = p.glow ? p.position : p.position + glm::vec3(0, 0.8f * s, 0);
        EffectVertex a{at - r - u, c, {-1, -1}}, b{at + r - u, c, {1, -1}};
        // e lies opposite a, so the corners are passed as a, b, e, d to go round the quad.
        EffectVertex d{at - r + u, c, {-1, 1}}, e{at + r + u, c, {1, 1}};
        (p.glow ? glowing : blended).quad(a, b, e, d);
    }
}

void RingPool::spawn(const Ring& r) {
    // Dead slots rank at -1, below any live ring, and go first; otherwise the ring with the fewest
    // seconds left is replaced. An empty pool drops the ring.
    auto it = std::min_element(slots_.begin(), slots_.end(), [](const Ring& a, const Ring& b) {
        return (a.alive() ? a.life - a.age : -1.0f) < (b.alive() ? b.life - b.age : -1.0f);
    });
    if (it != slots_.end()) *it = r;
}

void RingPool::step(float dt) {
    for (Ring& r : slots_)
        if (r.alive()) r.age += dt;
}

void RingPool::clear() {
    for (Ring& r : slots_) r.age = r.life = 0;
}

void RingPool::emit(glm::vec3 right, glm::vec3 up, EffectMesh& glowing) const {
    constexpr int kSegments = 20;
    for (const Ring& r : slots_) {
        if (!r.alive()) continue;
        float t = std::clamp(r.age / r.life, 0.0f, 1.0f);
        // Fast at first, then slowing: halfway through its life a ring has made 0.75 of its
        // growth.
        float ease = 1 - (1 - t) * (1 - t);
        float radius = r.radius0 + (r.radius1 - r.radius0) * ease;
        glm::vec4 c = r.color;
        c.a *= 1 - t;
        float inner = std::max(radius - r.width, 0.0f), outer = radius + r.width;
        for (int i = 0; i < kSegments; ++i) {
            float a0 = 6.2831853f * static_cast<float>(i) / kSegments;
            float a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
            glm::vec3 d0 = right * std::cos(a0) + up * std::sin(a0);
            glm::vec3 d1 = right * std::cos(a1) + up * std::sin(a1);
            glowing.quad({r.center + d0 * inner, c, {}}, {r.center + d0 * outer, c, {}},
                         {r.center + d1 * outer, c, {}}, {r.center + d1 * inner, c, {}});
        }
    }
}

float EffectRandom::unit() {
    // xorshift32: enough for where a speck of dust goes.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
    return static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0x1000000);
}

// Draws points in the cube until one falls in the ball, which keeps the spread even; after eight
// misses it settles for the centre.
glm::vec3 EffectRandom::inBall() {
    for (int i = 0; i < 8; ++i) {
        glm::vec3 v(range(-1, 1), range(-1, 1), range(-1, 1));
        if (glm::dot(v, v) <= 1) return v;
    }
    return glm::vec3(0);
}

}  // namespace sw
