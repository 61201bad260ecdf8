// The player's car as heard: an engine whose pitch and loudness follow the revs, tyres that
// squeal when they slide, wind that rises with speed, a scrape when the body drags along a wall
// and a thud on landing as hard as the landing. The window makes these from the car's state
// each frame, outside the game's timeline: the headless game has nothing to hear and its
// timeline stays the same.
#pragma once

#include <memory>

namespace sw {

class CarController;

// What the sounds need to know of the car this frame.
struct CarHearing {
    float speedKmh = 0;  // along the car, either way
    float topSpeedKmh = 160;
    float throttle = 0;         // 0..1
    float brake = 0;            // 0..1, the handbrake too
    float sideways = 0;         // m/s across the car, on the ground
    float verticalSpeed = 0;    // m/s, up positive
    float horizontalSpeed = 0;  // m/s
    bool grounded = false;      // any wheel on the ground
};

// Loudness 0..1 of each sound, and the engine's playback rate (1 = the clip as recorded).
struct CarSoundLevels {
    float enginePitch = 1, engine = 0, squeal = 0, wind = 0, scrape = 0;
    float thud = 0;  // a landing this frame, at this loudness; 0 none
};

// From frame to frame: the revs through the gears, how long the car has been in the air and
// how fast it was falling, how fast it was going.
class CarSoundModel {
  public:
    CarSoundLevels step(const CarHearing& car, float dt);
    float revs() const { return revs_; }  // 0 idle .. 1 the limiter

  private:
    float revs_ = 0.2f;
    float airborne_ = 0;
    float falling_ = 0;
    float lastHorizontal_ = 0;
    float scrape_ = 0;
    bool first_ = true;
};

CarHearing hear(const CarController& car);

class MixerBackend;

// Plays a CarSoundModel's levels on channels of its own. Without a mixer it does nothing.
class CarSounds {
  public:
    explicit CarSounds(MixerBackend& mixer);
    ~CarSounds();
    CarSounds(const CarSounds&) = delete;
    CarSounds& operator=(const CarSounds&) = delete;

    // `car` null (no level being driven) or `paused`: the car falls silent.
    void update(const CarController* car, bool paused, float dt);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw
