// What the player's car throws up as it drives: dust from the wheels on dirt and sand, sparks
// where the body scrapes, a flame from the exhaust while boosting, a puff on landing, skid marks
// when it slides or brakes hard, and a soft shadow under it when the shadow map is off. Pickups
// and the finish get their bursts here too. Made in the window from the car's state each frame,
// outside the game's timeline, from pools sized once.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "front/particles.h"
#include "front/skid_marks.h"

namespace sw {

// The car as the effects see it this frame, in world space.
struct CarView {
    glm::vec3 position{0};  // the car's origin, on the ground under it at rest
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 velocity{0};
    float speedKmh = 0;  // along the car, either way
    float sideways = 0;  // m/s across the car
    float brake = 0;     // 0..1, the handbrake too
    bool boosting = false;
    struct Wheel {
        glm::vec3 contact{0};  // where the tyre meets the ground
        bool grounded = false;
        bool rear = false;
    };
    std::array<Wheel, 4> wheels{};
    glm::vec3 exhaust{0};  // the tail pipe
    float halfWidth = 0.9f, halfLength = 2.1f;
    glm::vec3 middle{0};  // of the footprint, for the shadow
    // The ground straight below: whether there is any within reach, where, and what it is.
    bool ground = false;
    glm::vec3 groundPoint{0}, groundNormal{0, 1, 0};
    bool dusty = false;  // dirt or sand
    glm::vec3 dustColor{0.62f, 0.52f, 0.38f};
    float scrape = 0;  // 0..1, the body dragging along something
    glm::vec3 scrapePoint{0};
    float landing = 0;  // a landing this frame, 0..1 hard; 0 none
};

enum class BurstKind { Pickup, Finish };

class CarEffects {
  public:
    CarEffects();

    // One frame: `car` null when no car is being driven (its marks and dust still fade).
    void update(const CarView* car, float dt);
    void burst(BurstKind kind, glm::vec3 at, glm::vec3 color);
    // The shadow blob is drawn only while this holds (the shadow map is off).
    void setShadowBlob(bool on) { blob_ = on; }
    void clear();
    void emit(glm::vec3 right, glm::vec3 up, EffectMesh& blended, EffectMesh& glowing) const;

    const ParticlePool& particles() const { return particles_; }
    const RingPool& rings() const { return rings_; }
    const SkidMarks& skids() const { return skids_; }

  private:
    void dust(const CarView& car, float dt);
    void sparks(const CarView& car, float dt);
    void flame(const CarView& car, float dt);
    void puff(const CarView& car);
    void marks(const CarView& car);

    ParticlePool particles_;
    RingPool rings_;
    SkidMarks skids_;
    EffectRandom random_;
    float dustDue_ = 0, sparkDue_ = 0, flameDue_ = 0;
    bool blob_ = false;
    bool haveCar_ = false;
    CarView car_;
};

}  // namespace sw
