// A driver for automated play: follows a racing line with pure-pursuit steering, keeps to the
// line's target speeds and slows for sharp turns, and picks the line up again after a respawn.
// In Offtrack mode it heads off the side of the course at full throttle, again after every
// respawn (for fall tests). Deterministic: the same line and car give the same inputs.
//
// The human setting drives as a player would: it keeps below the line's speeds and corners
// more gently, its hands follow what it saw a reaction time ago, and its steering wanders a
// little. The wander comes from its own seeded source, so the same seed is the same drive.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

namespace sw {

class CarController;

class Autopilot {
public:
    enum class Mode { Follow, Offtrack };

    // How a human-like driver differs from the autopilot's own line.
    struct Human {
        float reaction = 0.3f;       // seconds from seeing to the feet moving
        float steerReaction = 0.1f;  // and to the hands: steering is watched all the time
        float speedShare = 0.85f;    // of the line's speeds and of the top speed
        float gripShare = 0.8f;      // of the sideways grip the bends are planned with
        float brakeDecel = 4.0f;     // m/s^2 the braking is planned with
        float steerNoise = 0.04f;    // of full lock, the wander's largest
        float noiseHold = 0.25f;     // seconds between the wander's new aims
    };
    // Drive as `human` from now on, its wander seeded by `seed`; plain autopilot again with
    // clearHuman().
    void setHuman(std::uint64_t seed, const Human& human);
    void setHuman(std::uint64_t seed);
    void clearHuman();
    bool human() const { return human_; }

    // `speeds` holds a target speed per point in km/h (0 or missing = no limit). `ups` holds the
    // road's up at the points where the road carries the car steep or upside down (zero or
    // missing elsewhere): bends there are judged, and the aim taken, in the road's own plane.
    void setLine(std::vector<glm::vec3> points, std::vector<float> speeds = {},
                 std::vector<glm::vec3> ups = {});
    void setMode(Mode m);
    Mode mode() const { return mode_; }

    // Sets the car's scripted input for this frame.
    void drive(CarController& car, float dt);

    // Index of the line segment the car is on, and whether it has reached the end and stopped.
    int segment() const { return seg_; }
    bool finished() const { return finished_; }
    float targetSpeed() const { return target_; }  // km/h, last frame
    int respawnsSeen() const { return respawns_; }

private:
    struct Projection {
        int seg = 0;
        float t = 0;  // 0..1 along the segment
        float dist2 = 0;
    };
    Projection onSegment(glm::vec3 p, int s) const;
    Projection project(glm::vec3 p, int from, int to) const;
    glm::vec3 along(int seg, float t, float distance) const;
    bool carriedWithin(int seg, float distance) const;
    glm::vec2 unrolledAim(int seg, float t, float distance, glm::vec3 p, glm::quat rot) const;
    void limitsFor(float grip);
    float speedLimit(int seg, float here, float speedKmh) const;
    void reacquire(glm::vec3 p, glm::vec3 forward);
    void measureGaps();
    float wander(float dt);
    struct Hands {
        float throttle = 0, steer = 0, brake = 0;
    };
    Hands delayed(Hands now, float dt);
    float brakeDecel() const;

    struct Segment {
        glm::vec3 start{0};
        glm::vec3 span{0};  // to the next point
        float span2 = 0;
        float length = 0;
        // Half the gap to the segments a frame's search reaches past the next one, squared: a
        // car that near this segment is nearer to it than to any of those.
        float clear2 = 0;
    };

    std::vector<glm::vec3> pts_;
    std::vector<float> limits_;  // speed limit at each point, m/s
    std::vector<float> cum_;     // distance from the start to each point
    std::vector<float> curv_;    // bend at each point (0: straight enough to ignore)
    std::vector<glm::vec3> ups_;  // the road's up where it carries the car, else zero
    // Where any point has an up: the line's signed turn at each point about the road's up there
    // (about the vertical elsewhere), for unrolling the road ahead flat.
    std::vector<float> turn_;
    // The lower of each point's own limit and its bend's for the grip they were worked out
    // for, in m/s and squared (no limit: infinity).
    std::vector<float> pointLimit_, pointLimit2_;
    float limitGrip_ = std::numeric_limits<float>::quiet_NaN();
    std::vector<Segment> segs_;
    Mode mode_ = Mode::Follow;
    int seg_ = 0;
    bool started_ = false;
    bool finished_ = false;
    glm::vec3 last_{0};
    glm::vec3 offDir_{0};
    float target_ = 0;
    int respawns_ = 0;

    // The human setting. Decisions wait in a ring until their reaction time has passed.
    struct Decision {
        double at = 0;  // on clock_
        Hands hands;
    };
    bool human_ = false;
    Human style_;
    std::uint64_t rng_ = 0;
    double clock_ = 0;  // game seconds driven as a human: a long session stays exact
    float noiseFrom_ = 0, noiseTo_ = 0, noiseT_ = 0;
    std::array<Decision, 256> pending_{};
    std::size_t pendingHead_ = 0, pendingCount_ = 0;
    Hands hands_;
};

}  // namespace sw
