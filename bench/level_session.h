// A headless game session on a level of "gameplay 1", brought to the state the benchmarks
// measure: the intro skipped and the autopilot driving.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>

#include "app/session.h"

namespace sw::bench {

// The worlds the frame benchmarks measure: classic level 1 as shipped, and the stress level
// (bench/stress_level.h) in its place.
enum class World { Level, Stress };

class LevelSession {
  public:
    explicit LevelSession(World world);
    // `mode1`: a classic level, else a challenging one. `dataRoot`: the data folder the scene
    // is loaded from (empty: the shipped one).
    explicit LevelSession(int level = 0, bool mode1 = true, std::filesystem::path dataRoot = {});

    Session& session() { return session_; }
    // Loads the level afresh and starts driving (the same steps as the constructor).
    void restart();
    bool playing() const;
    bool complete() const;
    // Where the player's car is (the origin when there is none).
    glm::vec3 carPosition();
    // Runs frames until `seconds` of real time have passed or the level is no longer played.
    void warmUp(double seconds);
    // Runs the frames up to the world's first physics step since the launch, which builds the
    // level's bodies and colliders: a level is loaded when its car can drive.
    void firstPhysicsStep();

  private:
    Session session_;
    std::string setup_;
    std::filesystem::path dataRoot_;
};

// Plays `frames` gameplay frames of `world` the way the frame benchmarks measure them, without
// the benchmark library's timing loop: the same frames on every run, so that instruction counts
// compare exactly between two builds. `bare`: each frame is followed by the bare Bullet steps
// of the same frame time, as the bare-step benchmark times them.
void profileFrames(long frames, World world, bool bare = false);

// Runs `script` on `session`; throws with the runner's message when it does not succeed.
void runOrThrow(Session& session, const std::string& script, const std::string& name);

}  // namespace sw::bench
