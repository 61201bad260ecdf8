// Every jump of every shipped level lands on the road with every car, whatever the approach:
// from 60 % of the racing line's speed at the lip, at the line's speed, and flat out from the
// bend before the run-up. Jumps are found in the built level, not named: a stretch of the racing
// line with no road under it that the road launches the car into (rising into the gap), so a
// gap a ferry or a bridge that appears crosses is no jump. A see-saw's plank, tipped up like a
// kicker until the car crosses its switch, must be level by the time any car gets there: its
// tipped stand-in is flown like a jump, and the car may drive across it instead of flying.
//
// One test per level. CI flies every jump with the slowest and the fastest car;
// STUNTWAY_JUMP_SWEEP=1 flies them with all seven cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "content/racing_line.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"

namespace sw {
namespace {

constexpr int kCars = 7;
constexpr float kSample = 0.5f;     // metres between looks under the line
constexpr float kMinGap = 3.0f;     // shorter holes are seams and lift shafts, not jumps
constexpr float kLipRise = 0.05f;   // the road rises at least this much per metre into a jump
constexpr float kBendTurn = 10.0f;  // degrees of turn that end a run-up, looking back
constexpr float kMaxRunUp = 300.0f;
constexpr float kSlowShare = 0.6f;  // the slowest approach, of the line's speed
constexpr float kBendShare = 1.2f;  // a player through the bend before the run-up, of the line's
constexpr float kSettle = 1.0f;     // seconds on the road after touching down

struct LevelSlot {
    bool classic;
    int slot;  // 0-based within the mode
};

std::string nameOf(const ::testing::TestParamInfo<LevelSlot>& info) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", info.param.classic ? "classic" : "challenging",
                  info.param.slot + 1);
    return buf;
}
void PrintTo(const LevelSlot& l, std::ostream* os) { *os << nameOf({l, 0}); }

std::vector<LevelSlot> allSlots() {
    std::vector<LevelSlot> out;
    for (int i = 0; i < 15; ++i) out.push_back({true, i});
    for (int i = 0; i < 10; ++i) out.push_back({false, i});
    return out;
}

bool sweep() {
    const char* v = std::getenv("STUNTWAY_JUMP_SWEEP");
    return v && std::string(v) == "1";
}

// A point of the racing line, resampled every kSample metres.
struct Sample {
    glm::vec3 at;
    float speed;  // km/h, 0 = no limit
    float dist;   // from the line's start
};

struct Jump {
    std::size_t lip;  // last sample with road under it
    std::size_t far;  // first sample with road again
    bool held;        // the near side is a held hazard's stand-in, which the car meets moving
};

enum class Approach { Slow, Line, FlatOut };
const char* approachName(Approach a) {
    return a == Approach::Slow ? "60 % of the line" : a == Approach::Line ? "the line" : "flat out";
}

// The level builder names a held hazard's stand-in after it with this ending.
bool onStillCopy(const RaycastHit& h) {
    if (!h.collider) return false;
    const std::string& n = h.collider->gameObject().name;
    return n.size() > 6 && n.compare(n.size() - 6, 6, "_Still") == 0;
}

bool ground(glm::vec3 p, float below, RaycastHit* hit = nullptr) {
    RaycastHit h;
    bool found = physics::raycast(p + glm::vec3(0, 1.0f, 0), glm::vec3(0, -1, 0), 1.0f + below, h);
    if (hit) *hit = h;
    return found;
}

float headingOf(glm::vec3 d) { return std::atan2(d.x, d.z) * 180.0f / 3.14159265f; }

class JumpLanding : public ::testing::TestWithParam<LevelSlot> {
  protected:
    // Loads the level with a car and skips the intro; true when the level is being played.
    bool load(const LevelSlot& l, int car) {
        std::string s = "prefs set currentPlayer " + std::to_string(car) + "\nlaunch\n";
        s += l.classic ? "set MainMenu.mode1 true\nset MainMenu.levelNum "
                       : "set MainMenu.mode2 true\nset MainMenu.levelNum2 ";
        s += std::to_string(l.slot) +
             "\nload \"gameplay 1\"\nwait 0.5\npress StartingCams.Skip\nexpect state Playing\n";
        RunResult r = runScript(parseScript(s, nameOf({l, 0})), session);
        EXPECT_EQ(r.exitCode, 0) << r.message;
        return r.exitCode == 0;
    }

    const RacingLine* line(const LevelSlot& l) {
        GamePlay* gp = GamePlay::instance.get();
        const auto& roots = l.classic ? gp->levels : gp->levels_2nd_Mode;
        GameObject* root = roots.at(static_cast<std::size_t>(l.slot)).get();
        return root ? root->get<RacingLine>() : nullptr;
    }

    void resample(const RacingLine& rl) {
        samples.clear();
        float dist = 0;
        for (std::size_t i = 0; i + 1 < rl.points.size(); ++i) {
            glm::vec3 a = rl.points[i], b = rl.points[i + 1];
            float len = glm::length(b - a);
            int n = std::max(1, static_cast<int>(std::ceil(len / kSample)));
            float sp = i < rl.speeds.size() ? rl.speeds[i] : 0.0f;
            if (i + 1 < rl.speeds.size() && rl.speeds[i + 1] > 0)
                sp = sp > 0 ? std::min(sp, rl.speeds[i + 1]) : rl.speeds[i + 1];
            for (int k = 0; k < n; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(n);
                samples.push_back({a + (b - a) * t, sp, dist + len * t});
            }
            dist += len;
        }
        samples.push_back({rl.points.back(), rl.speeds.empty() ? 0.0f : rl.speeds.back(), dist});
    }

    // Road within a couple of metres across the line at sample `i`, in the line's upright plane:
    // up a loop's wall and over its top, where nothing is under the line.
    bool roadAcross(std::size_t i) const {
        const glm::vec3 d =
            samples[std::min(i + 1, samples.size() - 1)].at - samples[i > 0 ? i - 1 : 0].at;
        glm::vec3 side = glm::cross(d, glm::vec3(0, 1, 0));
        if (glm::length(side) < 1e-4f) side = glm::vec3(1, 0, 0);  // straight up: any level side
        const glm::vec3 across = glm::normalize(glm::cross(glm::normalize(side), d));
        RaycastHit h;
        return physics::raycast(samples[i].at, across, 2.5f, h) ||
               physics::raycast(samples[i].at, -across, 2.5f, h);
    }

    // The line runs a little over the road: look a couple of metres under it.
    std::vector<Jump> findJumps() {
        std::vector<Jump> out;
        std::size_t i = 0;
        while (i < samples.size()) {
            if (ground(samples[i].at, 2.5f)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < samples.size() && !ground(samples[j].at, 2.5f)) ++j;
            if (i > 8 && j < samples.size() && samples[j].dist - samples[i - 1].dist >= kMinGap) {
                const std::size_t lip = i - 1;
                RaycastHit at, before;
                bool a = ground(samples[lip].at, 2.5f, &at);
                bool b = ground(samples[lip - 8].at, 2.5f, &before);
                float run = samples[lip].dist - samples[lip - 8].dist;
                // Road beside the line most of the way is a loop, not a hole.
                std::size_t walled = 0;
                for (std::size_t k = i; k < j; ++k) walled += roadAcross(k) ? 1 : 0;
                if (a && onStillCopy(at))
                    out.push_back({lip, j, true});
                else if (a && b && 2 * walled <= j - i &&
                         at.point.y - before.point.y >= kLipRise * run)
                    out.push_back({lip, j, false});
            }
            i = j;
        }
        return out;
    }

    // Where the run-up to the lip begins: back along the line to the bend before it.
    std::size_t runUpStart(std::size_t lip) const {
        float turned = 0;
        std::size_t k = lip;
        while (k >= 4 && samples[lip].dist - samples[k].dist < kMaxRunUp) {
            glm::vec3 d1 = samples[k].at - samples[k - 2].at, d2 = samples[k - 2].at - samples[k - 4].at;
            float t = headingOf(d1) - headingOf(d2);
            while (t > 180) t -= 360;
            while (t < -180) t += 360;
            turned += std::abs(t);
            if (turned > kBendTurn) break;
            k -= 2;
        }
        return k;
    }

    // Puts the car on the line at sample `k`, heading along it at `kmh`.
    void place(CarController& car, std::size_t k, float kmh) {
        std::size_t n = std::min(k + 4, samples.size() - 1);
        glm::vec3 dir = samples[n].at - samples[k].at;
        dir.y = 0;
        dir = glm::normalize(dir);
        GamePlay* gp = GamePlay::instance.get();
        car.transform().setParent({}, true);
        if (RigidBody* rb = car.rigid()) {
            rb->angularVelocity = glm::vec3(0);
            rb->velocity = glm::vec3(0);
        }
        car.transform().setPosition(samples[k].at - glm::vec3(0, 0.3f, 0));
        car.transform().setEulerAngles(glm::vec3(0, headingOf(dir), 0));
        if (RigidBody* rb = car.rigid()) rb->velocity = dir * (kmh / 3.6f);
        gp->TempPlayerPosition = samples[k].at - glm::vec3(0, 0.3f, 0);
        gp->TempPlayerRotation = glm::vec3(0, headingOf(dir), 0);
    }

    // Flies one jump; an empty text when the car landed on the road and stayed there.
    std::string fly(CarController& car, const Jump& j, Approach how) {
        const float lineKmh = samples[j.lip].speed > 0 ? samples[j.lip].speed : car.maxspeed;
        // Every approach starts at the bend before the run-up, so switches on the way (a gate
        // that drops) are driven over as a player would.
        const std::size_t from = runUpStart(j.lip);
        float entry, hold = 0;
        if (how == Approach::FlatOut) {
            float bend = samples[from].speed > 0 ? samples[from].speed * kBendShare : car.maxspeed;
            entry = std::min(bend, car.maxspeed);
        } else {
            // No car goes faster than its top speed, whatever the line asks.
            hold = std::min(how == Approach::Slow ? kSlowShare * lineKmh : lineKmh, car.maxspeed);
            entry = hold;
        }
        gametime::setTimeScale(1);
        place(car, from, entry);
        GamePlay::respamCount = 0;
        Autopilot pilot;
        std::vector<glm::vec3> pts;
        std::vector<float> speeds;
        for (std::size_t k = from; k < samples.size(); k += 4) {
            pts.push_back(samples[k].at);
            speeds.push_back(0);
        }
        pilot.setLine(pts, speeds);
        const glm::vec3 farEdge = samples[j.far].at;
        const glm::vec3 lipAt = samples[j.lip].at;
        glm::vec3 ahead = glm::normalize(farEdge - lipAt);
        bool airborne = false, down = false, pastLip = false;
        glm::vec3 was = car.transform().position();  // before a fall's respawn moves the car
        float settled = 0, lipKmh = 0;
        char buf[200];
        for (int frame = 0; frame < 60 * 60; ++frame) {
            pilot.drive(car, static_cast<float>(session.frameSeconds()));
            float steer = car.externalSteer();
            float v = car.speed;
            if (down) {
                car.setExternalInput(0, steer, 0);
            } else if (how == Approach::FlatOut || pastLip) {
                car.setExternalInput(how == Approach::FlatOut ? 1.0f : 0.0f, steer, 0);
            } else {
                float t = std::clamp((hold - v) * 0.25f + 0.3f, 0.0f, 1.0f);
                car.setExternalInput(v > hold + 2 ? 0.0f : t, steer, v > hold + 4 ? 0.5f : 0.0f);
            }
            session.advance(session.frameSeconds());
            glm::vec3 p = car.transform().position();
            if (!pastLip && glm::dot(p - lipAt, ahead) > 0) {
                pastLip = true;
                lipKmh = car.speed;
            }
            // A jump just before the finish: the car lands and drives over the line.
            if (down && GamePlay::instance->state == GamePlay::game_state::Complete) return "";
            if (GamePlay::respamCount > 0 || GamePlay::instance->state != GamePlay::game_state::Playing) {
                std::snprintf(buf, sizeof buf, "fell (at the lip %.0f km/h) near (%.1f, %.1f, %.1f)",
                              static_cast<double>(lipKmh), was.x, was.y, was.z);
                return buf;
            }
            was = p;
            if (pastLip && !car.anyWheelGrounded()) airborne = true;
            // Over a held plank that lay level: past the far edge without leaving the road.
            if (j.held && !airborne && !down && glm::dot(p - farEdge, ahead) > 2.0f) down = true;
            if (airborne && !down && car.anyWheelGrounded()) {
                if (glm::dot(p - farEdge, ahead) < -1.0f) {
                    std::snprintf(buf, sizeof buf, "came down short of the far edge at %.0f km/h",
                                  static_cast<double>(lipKmh));
                    return buf;
                }
                down = true;
            }
            if (down) {
                settled += static_cast<float>(session.frameSeconds()) * session.engine().timeScale();
                if (settled >= kSettle) {
                    if (car.transform().up().y < 0.7f) {
                        std::snprintf(buf, sizeof buf, "landed at %.0f km/h and turned over",
                                      static_cast<double>(lipKmh));
                        return buf;
                    }
                    return "";
                }
            }
        }
        std::snprintf(buf, sizeof buf, "never landed (at the lip %.0f km/h)", static_cast<double>(lipKmh));
        return buf;
    }

    Session session{{}};
    std::vector<Sample> samples;
};

TEST_P(JumpLanding, EveryCarLandsEveryJumpAtEveryApproach) {
    const LevelSlot l = GetParam();
    for (int car = 0; car < kCars; ++car) {
        if (!sweep() && car != 0 && car != kCars - 1) continue;
        if (!load(l, car)) return;
        const RacingLine* rl = line(l);
        ASSERT_TRUE(rl && rl->points.size() >= 2);
        resample(*rl);
        std::vector<Jump> jumps = findJumps();
        for (const Jump& j : jumps) {
            for (Approach how : {Approach::Slow, Approach::Line, Approach::FlatOut}) {
                // A run that finished the level needs it loaded again, and a held hazard must
                // meet the car from the start of its cycle.
                if ((j.held || GamePlay::instance->state != GamePlay::game_state::Playing) &&
                    !load(l, car))
                    return;
                CarController* c = vehicles::activePlayerVehicle().get();
                ASSERT_TRUE(c);
                std::string failed = fly(*c, j, how);
                const glm::vec3 at = samples[j.lip].at;
                EXPECT_EQ(failed, "") << "car " << car << ", jump at (" << at.x << ", " << at.y
                                      << ", " << at.z << ") " << samples[j.far].dist - samples[j.lip].dist
                                      << " m, approach " << approachName(how);
            }
        }
        if (car == 0) RecordProperty("jumps", static_cast<int>(jumps.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, JumpLanding, ::testing::ValuesIn(allSlots()), nameOf);

}  // namespace
}  // namespace sw
