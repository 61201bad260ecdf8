// Props that ask for timing: ferries and sliding blocks that shuttle along a path, gates that
// open and close, swinging arms and pendulums, pistons, and see-saws and tilting platforms.
// Each runs on its own HazardCycle, counted in physics steps, so the same level gives the same
// motion on every run and a slow-motion volume slows it with everything else. Give a piece
// that the car should ride on or be pushed by a kinematic body: Bullet then knows how fast it
// moves.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object.h"
#include "platform/reflect.h"
#include "track/hazard_cycle.h"

namespace sw {

class TimedHazard : public Behaviour {
  public:
    float period = 4;       // see HazardCycle
    float pauseStart = 0;
    float pauseEnd = 0;
    float phase = 0;
    float outShare = 0.5f;

    void Start() override;
    void FixedUpdate() override;

    // Seconds of the cycle run so far, and where that puts the piece (0..1).
    double elapsed() const { return elapsed_; }
    float travel() const { return cycle().at(elapsed_); }
    HazardCycle cycle() const { return {period, pauseStart, pauseEnd, phase, outShare}; }

  protected:
    // Puts the piece where `s` (0..1 along its travel) says; called on start and every step.
    virtual void pose(float s) = 0;
    // The rest pose the piece was placed in, read once when it starts.
    glm::vec3 homePosition() const { return homePos_; }
    glm::quat homeRotation() const { return homeRot_; }

    template <class C>
    static void describeCycle(Describe<C>& d);

  private:
    double elapsed_ = 0;
    glm::vec3 homePos_{0};
    glm::quat homeRot_{1, 0, 0, 0};
};

// Back and forth along points, resting at the ends: from where it stands through each of
// `points` in turn, or to its own position + `offset` when there are none.
class PathMover : public TimedHazard {
  public:
    std::vector<Obj> points;
    glm::vec3 offset{0};

    // Room for a path of a few points, made as the level loads: a mover shown by a switch then
    // starts without taking memory mid-run.
    PathMover() {
        path_.reserve(kPathRoom);
        reach_.reserve(kPathRoom);
    }

    void Start() override;
    static void describe(Describe<PathMover>& d);

  protected:
    void pose(float s) override;

  private:
    static constexpr std::size_t kPathRoom = 8;
    std::vector<glm::vec3> path_;
    std::vector<float> reach_;  // distance from the start to each point of path_
};

// Slides open by `openOffset` (in its parent's space: [0, 4, 0] rises 4 m) and shut again;
// pauseStart is the time it stays shut, pauseEnd the time it stays open.
class CycleGate : public TimedHazard {
  public:
    glm::vec3 openOffset{0, 4, 0};

    static void describe(Describe<CycleGate>& d);

  protected:
    void pose(float s) override;
};

// Turns about a hinge through its own origin, from `fromAngle` to `toAngle` degrees about its
// own `axis`: a pendulum (-50 to 50, no rests) or a barrier arm that sweeps the road.
class SwingArm : public TimedHazard {
  public:
    glm::vec3 axis{0, 0, 1};
    float fromAngle = -45;
    float toAngle = 45;

    static void describe(Describe<SwingArm>& d);

  protected:
    void pose(float s) override;
};

// Pushes out by `stroke` (its own axes) in `outShare` of the moving time and draws back
// slowly: pauseStart is the time it stays drawn in, pauseEnd the time it stays out.
class Piston : public TimedHazard {
  public:
    glm::vec3 stroke{0, 0, 3};

    Piston() { outShare = 0.2f; }
    static void describe(Describe<Piston>& d);

  protected:
    void pose(float s) override;
};

// A deck that rocks about a hinge through its centre, from `fromAngle` to `toAngle` degrees
// about its own `axis` (x: tips front and back like a see-saw; z: tilts to the sides),
// resting at each end so the car can drive on while it is level with the road.
class TiltPlatform : public TimedHazard {
  public:
    glm::vec3 axis{1, 0, 0};
    float fromAngle = -12;
    float toAngle = 12;

    static void describe(Describe<TiltPlatform>& d);

  protected:
    void pose(float s) override;
};

}  // namespace sw
