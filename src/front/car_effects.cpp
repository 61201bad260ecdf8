/*
 * Turns the car's state each frame into particles, rings and skid marks, and writes them as quads
 * into two meshes. Update ages the pools before it spawns anything and keeps a copy of the car,
 * which emit later reads for the shadow. Dust, sparks and flame spawn at a rate per second, while
 * landings and bursts spawn a whole batch at once. A burst needs no car and can be asked for
 * between updates.
 */
#include "front/car_effects.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr std::size_t kParticles = 1024;
constexpr std::size_t kRings = 8;

// Sliding sideways faster than this (m/s), or braking this hard above this speed, marks the road.
constexpr float kSlideMarks = 3.0f;
constexpr float kBrakeMarks = 0.6f, kBrakeMarksKmh = 25;

// Eases from 0 at a to 1 at b, flat at both ends; a and b must differ. For example smooth01(8, 70,
// 23.5) has t = 0.25 and gives about 0.16.
float smooth01(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A fully saturated colour from a position on the colour wheel, which wraps at 1: h = 0 gives (3,
// 1, 1) before the subtraction and clamp, then pure red; a third of the way round is green.
glm::vec3 hue(float h) {
    glm::vec3 k =
        glm::abs(glm::fract(glm::vec3(h) + glm::vec3(0, 2.0f / 3, 1.0f / 3)) * 6.0f - 3.0f);
    return glm::clamp(k - 1.0f, 0.0f, 1.0f);
}

// How many to spawn this frame at `rate` a second, carrying the fraction over.
int due(float& carry, float rate, float dt) {
    // At a rate of 110 and dt of 0.016 the carry reaches 1.76, so one spawns and 0.76 stays; the
    // next frame reaches 2.52 and spawns two. Dropping the fraction would make the rate depend on
    // the frame rate.
    carry += rate * dt;
    int n = static_cast<int>(carry);
    carry -= static_cast<float>(n);
    return n;
}

}  // namespace

CarEffects::CarEffects() : particles_(kParticles), rings_(kRings) {}

void CarEffects::clear() {
    particles_.clear();
    rings_.clear();
    skids_.clear();
    // Hides the shadow until the next update with a car, since car_ still holds the old one.
    haveCar_ = false;
}

void CarEffects::update(const CarView* car, float dt) {
    // The upper limit keeps a long stall from releasing a flood of particles: the flame, at 110 a
    // second, adds at most 11 to its carry in one frame.
    dt = std::clamp(dt, 0.0f, 0.1f);
    particles_.step(dt);
    rings_.step(dt);
    skids_.step(dt);
    haveCar_ = car != nullptr;
    if (!car) {
        for (int w = 0; w < SkidMarks::kWheels; ++w) skids_.lift(w);
        return;
    }
    // Copied before the pause check, so the shadow matches the car even on a frame where no time
    // passes. The pointer itself is not kept.
    car_ = *car;
    if (dt <= 0) return;  // paused: nothing new
    dust(*car, dt);
    sparks(*car, dt);
    flame(*car, dt);
    if (car->landing > 0) puff(*car);
    marks(*car);
}

void CarEffects::dust(const CarView& car, float dt) {
    if (!car.dusty) {
        // Dropping the fraction makes the next dusty stretch start from nothing.
        dustDue_ = 0;
        return;
    }
    // Speed gives up to 1 and sliding up to 0.6 more, so a car sliding on the spot still raises
    // dust. At the full 1.6 each grounded rear wheel asks for 64 particles a second.
    float amount = smooth01(8, 70, car.speedKmh) + 0.6f * smooth01(2, 7, std::abs(car.sideways));
    if (amount <= 0) return;
    for (const CarView::Wheel& w : car.wheels) {
        if (!w.grounded || !w.rear) continue;
        // The wheels share one carry, but each adds its own full share to it, so two grounded rear
        // wheels raise twice the dust of one.
        for (int i = due(dustDue_, 40 * amount, dt); i > 0; --i) {
            Particle p;
            p.position = w.contact + random_.inBall() * 0.25f;
            p.velocity = -car.velocity * 0.15f + glm::vec3(0, random_.range(0.6f, 1.6f), 0) +
                         random_.inBall() * 0.9f;
            p.life = random_.range(0.8f, 1.4f);
            p.size0 = random_.range(0.2f, 0.35f);
            p.size1 = random_.range(0.9f, 1.4f) * (0.6f + 0.4f * amount);
            glm::vec3 c = car.dustColor * random_.range(0.9f, 1.1f);
            p.color0 = glm::vec4(c, 0.7f);
            p.color1 = glm::vec4(c * 1.1f, 0);
            p.drag = 1.8f;
            particles_.spawn(p);
        }
    }
}

void CarEffects::sparks(const CarView& car, float dt) {
    if (car.scrape < 0.15f) {
        sparkDue_ = 0;
        return;
    }
    // The rate follows the scrape: 0.5 gives 130 sparks a second, about two a frame at 60 frames a
    // second.
    for (int i = due(sparkDue_, 260 * car.scrape, dt); i > 0; --i) {
        Particle p;
        p.position = car.scrapePoint + random_.inBall() * 0.15f;
        p.velocity = car.velocity * 0.6f + random_.inBall() * 4.0f + glm::vec3(0, 2.5f, 0);
        p.life = random_.range(0.25f, 0.5f);
        p.size0 = 0.07f;
        p.size1 = 0.03f;
        p.color0 = {1, 0.92f, 0.55f, 1};
        p.color1 = {1, 0.35f, 0.05f, 0};
        p.gravity = 9.8f;
        p.glow = true;
        particles_.spawn(p);
    }
}

void CarEffects::flame(const CarView& car, float dt) {
    if (!car.boosting) {
        flameDue_ = 0;
        return;
    }
    // The car faces +z in its own frame, as emit also assumes.
    glm::vec3 back = car.rotation * glm::vec3(0, 0, -1);
    for (int i = due(flameDue_, 110, dt); i > 0; --i) {
        Particle p;
        p.position = car.exhaust + random_.inBall() * 0.06f;
        // The flame trails the car: the car's own speed and a blast out of the pipe.
        p.velocity = car.velocity + back * random_.range(5, 8) + random_.inBall() * 0.6f;
        p.life = random_.range(0.14f, 0.22f);
        p.size0 = random_.range(0.22f, 0.3f);
        p.size1 = 0.06f;
        // Added over each other the sprites burn white at the pipe, orange further out.
        p.color0 = {1, 0.62f, 0.18f, 0.55f};
        p.color1 = {0.9f, 0.15f, 0.02f, 0.1f};
        p.glow = true;
        particles_.spawn(p);
    }
}

void CarEffects::puff(const CarView& car) {
    // From 12 to 36 particles by how hard the landing is; 0.5 gives 24, dealt out in turn as six
    // to each of the four wheels.
    int count = 12 + static_cast<int>(24 * std::clamp(car.landing, 0.0f, 1.0f));
    glm::vec3 c = car.dusty ? car.dustColor : glm::vec3(0.8f, 0.78f, 0.74f);
    for (int i = 0; i < count; ++i) {
        const CarView::Wheel& w = car.wheels[static_cast<std::size_t>(i) % car.wheels.size()];
        glm::vec3 out = random_.inBall();
        out.y = 0;
        // With its height removed the vector can be almost zero, and normalizing that would give
        // NaN positions, so a fixed direction stands in.
        if (glm::dot(out, out) < 1e-4f) out = {1, 0, 0};
        out = glm::normalize(out);
        Particle p;
        p.position = w.contact + out * 0.2f;
        p.velocity = out * random_.range(2, 4.5f) + glm::vec3(0, random_.range(0.3f, 1.2f), 0) +
                     car.velocity * 0.3f;
        p.life = random_.range(0.7f, 1.1f);
        p.size0 = random_.range(0.3f, 0.45f);
        p.size1 = random_.range(1.2f, 1.7f);
        p.color0 = glm::vec4(c, 0.75f);
        p.color1 = glm::vec4(c, 0);
        p.drag = 2.5f;
        particles_.spawn(p);
    }
}

void CarEffects::marks(const CarView& car) {
    // No mark from sliding up to 3 m/s, half strength at 5, full from 7.
    float slide = smooth01(kSlideMarks, kSlideMarks + 4, std::abs(car.sideways));
    // Braking marks start strong instead of easing in: 0.8 at the 0.6 threshold, rising to 1 at
    // full brake.
    float braking =
        car.brake >= kBrakeMarks && car.speedKmh > kBrakeMarksKmh ? 0.5f + 0.5f * car.brake : 0;
    glm::vec3 side = car.rotation * glm::vec3(1, 0, 0);
    for (std::size_t i = 0; i < car.wheels.size(); ++i) {
        const CarView::Wheel& w = car.wheels[i];
        // Rear tyres mark a slide; every tyre marks hard braking.
        float strength = std::max(w.rear ? slide : 0.0f, braking);
        int wheel = static_cast<int>(i);
        // Each wheel is either marked or lifted on every call, so a wheel that leaves the ground,
        // grips again or reaches dirt is always reported as lifted.
        if (w.grounded && strength > 0.05f && !car.dusty)
            skids_.mark(wheel, w.contact, car.groundNormal, side, strength);
        else
            skids_.lift(wheel);
    }
}

// Finish ignores the colour passed in: its particles take random hues and its ring a pale yellow.
// Pickup tints both with it, varying the particles a little in brightness.
void CarEffects::burst(BurstKind kind, glm::vec3 at, glm::vec3 color) {
    const bool finish = kind == BurstKind::Finish;
    const int count = finish ? 70 : 12;
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = at + random_.inBall() * (finish ? 1.5f : 0.3f);
        glm::vec3 dir = random_.inBall();
        p.velocity = finish ? dir * 5.0f + glm::vec3(0, random_.range(6, 10), 0)
                            : dir * 3.5f + glm::vec3(0, 1.5f, 0);
        p.gravity = finish ? 7 : 4;
        p.drag = 0.6f;
        p.life = finish ? random_.range(1.2f, 1.9f) : random_.range(0.45f, 0.75f);
        p.size0 = finish ? 0.2f : 0.13f;
        p.size1 = 0.04f;
        glm::vec3 c = finish ? hue(random_.unit()) : color * random_.range(0.85f, 1.15f);
        p.color0 = glm::vec4(c, 1);
        p.color1 = glm::vec4(c, 0.1f);
        p.glow = true;
        particles_.spawn(p);
    }
    Ring r;
    r.center = at;
    r.life = finish ? 0.8f : 0.45f;
    r.radius1 = finish ? 7 : 2.2f;
    r.width = finish ? 0.3f : 0.1f;
    r.color = glm::vec4(finish ? glm::vec3(1, 0.95f, 0.7f) : color, 0.9f);
    rings_.spawn(r);
}

void CarEffects::emit(glm::vec3 right, glm::vec3 up, EffectMesh& blended,
                      EffectMesh& glowing) const {
    // Ground first: the shadow and the marks lie under the dust.
    if (blob_ && haveCar_ && car_.ground) {
        // Measured along the ground's normal, so driving on a slope doesn't count as height. The
        // shadow is full up to 0.5, half faded at 2.75 and gone at 5.
        float height = glm::dot(car_.middle - car_.groundPoint, car_.groundNormal);
        float fade = 1 - smooth01(0.5f, 5.0f, height);
        if (fade > 0) {
            glm::vec3 n = car_.groundNormal;
            glm::vec3 f = car_.rotation * glm::vec3(0, 0, 1);
            // Lays the car's forward direction flat on the ground. A car standing on its nose
            // leaves almost nothing to normalize, hence the fallback.
            f = f - n * glm::dot(f, n);
            if (glm::dot(f, f) < 1e-6f) f = glm::vec3(0, 0, 1);
            f = glm::normalize(f);
            glm::vec3 s = glm::cross(n, f);
            // The footprint's middle dropped onto the ground plane: its offsets along f and s are
            // kept and its height is not. The 0.03 lift keeps the quad from flickering against the
            // road.
            glm::vec3 c = car_.groundPoint + n * 0.03f +
                          f * glm::dot(car_.middle - car_.groundPoint, f) +
                          s * glm::dot(car_.middle - car_.groundPoint, s);
            // Half extents, slightly larger than the car: the default 0.9 by 2.1 becomes 1.125 by
            // 2.31.
            glm::vec3 a = s * (car_.halfWidth * 1.25f), b = f * (car_.halfLength * 1.1f);
            glm::vec4 k(0, 0, 0, 0.55f * fade);
            blended.quad({c - a - b, k, {-1, -1}}, {c + a - b, k, {1, -1}}, {c + a + b, k, {1, 1}},
                         {c - a + b, k, {-1, 1}});
        }
    }
    skids_.emit(blended);
    particles_.emit(right, up, blended, glowing);
    rings_.emit(right, up, glowing);
}

}  // namespace sw
