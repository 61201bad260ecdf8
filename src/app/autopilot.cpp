#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vehicle.h"

namespace sw {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
constexpr float kBrakeDecel = 5.0f;   // m/s^2 the autopilot plans with
constexpr float kStopShort = 1.5f;    // metres before the end of the line
constexpr int kSearchAhead = 8;       // segments past the current one a frame's search reaches
constexpr float kGapMargin = 0.25f;   // metres kept off the measured gaps for rounding
constexpr int kMaxGapSamples = 1000;  // per segment, so a stray huge one cannot stall loading
constexpr float kSteep = 0.5f;        // rise per run past which a stretch is not turned on

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// Whether a racing point gives the road's up (the road carries the car there).
bool carries(glm::vec3 up) { return glm::dot(up, up) > 1e-6f; }

// splitmix64: small, fast and the same everywhere, so a seed is the same wander on every build.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// -1..1
float signedUnit(std::uint64_t& state) {
    return static_cast<float>(nextRandom(state) >> 40) / static_cast<float>(1 << 23) - 1.0f;
}
}  // namespace

void Autopilot::setHuman(std::uint64_t seed) { setHuman(seed, Human{}); }

void Autopilot::setHuman(std::uint64_t seed, const Human& human) {
    human_ = true;
    style_ = human;
    rng_ = seed;
    clock_ = 0;
    noiseFrom_ = noiseTo_ = noiseT_ = 0;
    pendingHead_ = pendingCount_ = 0;
    hands_ = {};
    limitGrip_ = std::numeric_limits<float>::quiet_NaN();  // the bends' limits change
}

void Autopilot::clearHuman() {
    human_ = false;
    pendingHead_ = pendingCount_ = 0;
    limitGrip_ = std::numeric_limits<float>::quiet_NaN();
}

float Autopilot::brakeDecel() const { return human_ ? style_.brakeDecel : kBrakeDecel; }

// A wander that drifts from one aim to the next over `noiseHold` seconds, never jumping.
float Autopilot::wander(float dt) {
    if (style_.noiseHold <= 0 || style_.steerNoise <= 0) return 0;
    noiseT_ += dt / style_.noiseHold;
    while (noiseT_ >= 1) {
        noiseT_ -= 1;
        noiseFrom_ = noiseTo_;
        noiseTo_ = signedUnit(rng_) * style_.steerNoise;
    }
    return noiseFrom_ + (noiseTo_ - noiseFrom_) * noiseT_;
}

// What the hands do now: the decision made a reaction time ago (nothing yet before the first).
Autopilot::Hands Autopilot::delayed(Hands now, float dt) {
    clock_ += static_cast<double>(std::max(dt, 0.0f));
    if (pendingCount_ == pending_.size()) {  // a crawl of tiny steps: forget the oldest
        pendingHead_ = (pendingHead_ + 1) % pending_.size();
        --pendingCount_;
    }
    pending_[(pendingHead_ + pendingCount_) % pending_.size()] = {clock_, now};
    ++pendingCount_;
    const double feet = clock_ - static_cast<double>(style_.reaction);
    const double hands = clock_ - static_cast<double>(style_.steerReaction);
    const double oldest = std::min(feet, hands);
    // Keep the latest decision old enough for both, and everything newer.
    while (pendingCount_ >= 2 && pending_[(pendingHead_ + 1) % pending_.size()].at <= oldest) {
        pendingHead_ = (pendingHead_ + 1) % pending_.size();
        --pendingCount_;
    }
    auto latestBy = [&](double t, auto get) {
        float v = get(hands_);
        for (std::size_t i = 0; i < pendingCount_; ++i) {
            const Decision& d = pending_[(pendingHead_ + i) % pending_.size()];
            if (d.at > t) break;
            v = get(d.hands);
        }
        return v;
    };
    hands_.throttle = latestBy(feet, [](const Hands& h) { return h.throttle; });
    hands_.brake = latestBy(feet, [](const Hands& h) { return h.brake; });
    hands_.steer = latestBy(hands, [](const Hands& h) { return h.steer; });
    return hands_;
}

void Autopilot::setLine(std::vector<glm::vec3> points, std::vector<float> speeds,
                        std::vector<glm::vec3> ups) {
    pts_ = std::move(points);
    ups_ = std::move(ups);
    if (std::none_of(ups_.begin(), ups_.end(), carries)) ups_.clear();
    ups_.resize(ups_.empty() ? 0 : pts_.size(), glm::vec3(0));
    // In m/s, and no limit as the largest float, so that a min() passes it by.
    limits_ = std::move(speeds);
    limits_.resize(pts_.size(), 0.0f);
    for (float& l : limits_) l = l > 0 ? l / 3.6f : std::numeric_limits<float>::max();
    cum_.assign(pts_.size(), 0.0f);
    for (std::size_t i = 1; i < pts_.size(); ++i)
        cum_[i] = cum_[i - 1] + glm::length(pts_[i] - pts_[i - 1]);
    // The line's bends do not change while driving it: measure them once.
    curv_.assign(pts_.size(), 0.0f);
    turn_.assign(ups_.empty() ? 0 : pts_.size(), 0.0f);
    for (std::size_t i = 1; i + 1 < pts_.size(); ++i) {
        glm::vec3 e1 = pts_[i] - pts_[i - 1], e2 = pts_[i + 1] - pts_[i];
        if (!ups_.empty() && carries(ups_[i])) {
            // On a carried stretch only the turn across the road asks for grip: the road
            // itself holds the car round what it does along its up.
            glm::vec3 n = glm::normalize(ups_[i]);
            glm::vec3 a = e1 - n * glm::dot(e1, n), b = e2 - n * glm::dot(e2, n);
            if (glm::length(a) > 1e-3f && glm::length(b) > 1e-3f)
                turn_[i] = std::atan2(glm::dot(n, glm::cross(a, b)), glm::dot(a, b));
            float curvature = std::abs(turn_[i]) / (0.5f * (glm::length(e1) + glm::length(e2)));
            if (curvature > 1e-4f) curv_[i] = curvature;
            continue;
        }
        glm::vec2 d1 = flat(e1), d2 = flat(e2);
        float l1 = glm::length(d1), l2 = glm::length(d2);
        // Where the line climbs or falls steeply (up a loop, a pipe or a kicker's lip) the
        // road holds the car, and what the line does seen from above is no turn.
        bool steep = std::abs(e1.y) > kSteep * l1 || std::abs(e2.y) > kSteep * l2;
        if (!steep && l1 > 1e-3f && l2 > 1e-3f) {
            float c = std::clamp(glm::dot(d1, d2) / (l1 * l2), -1.0f, 1.0f);
            float angle = std::acos(c);
            float curvature = angle / (0.5f * (l1 + l2));
            if (curvature > 1e-4f) curv_[i] = curvature;
            if (!turn_.empty()) turn_[i] = d1.x * d2.y - d1.y * d2.x > 0 ? -angle : angle;
        }
    }
    segs_.clear();
    for (std::size_t i = 0; i + 1 < pts_.size(); ++i) {
        glm::vec3 span = pts_[i + 1] - pts_[i];
        float span2 = glm::dot(span, span);
        segs_.push_back({pts_[i], span, span2, std::sqrt(span2), 0.0f});
    }
    measureGaps();
    pointLimit_.assign(pts_.size(), 0.0f);
    pointLimit2_.assign(pts_.size(), 0.0f);
    limitGrip_ = std::numeric_limits<float>::quiet_NaN();
    seg_ = 0;
    started_ = false;
    finished_ = false;
}

// How near each segment the line comes back within a frame's search, past the next segment.
// Every point of a segment lies within half a sample step of a sample, so the nearest sample's
// distance less that half step is a lower bound of the gap.
void Autopilot::measureGaps() {
    const int count = static_cast<int>(segs_.size());
    for (int k = 0; k < count; ++k) {
        Segment& seg = segs_[static_cast<std::size_t>(k)];
        float len = seg.length;
        // Samples under a metre apart.
        int samples = len < kMaxGapSamples ? static_cast<int>(len) + 1 : kMaxGapSamples;
        float gap = std::numeric_limits<float>::infinity();
        for (int m = k + 2; m <= std::min(k + kSearchAhead + 1, count - 1); ++m) {
            for (int j = 0; j < samples; ++j) {
                float t = (static_cast<float>(j) + 0.5f) / static_cast<float>(samples);
                gap = std::min(gap, std::sqrt(onSegment(seg.start + seg.span * t, m).dist2));
            }
        }
        gap -= 0.5f * len / static_cast<float>(samples) + kGapMargin;
        seg.clear2 = gap > 0 ? 0.25f * gap * gap : 0.0f;
    }
}

void Autopilot::setMode(Mode m) {
    if (m != mode_) started_ = false;  // aim afresh from wherever the car is
    mode_ = m;
}

Autopilot::Projection Autopilot::onSegment(glm::vec3 p, int s) const {
    const Segment& seg = segs_[static_cast<std::size_t>(s)];
    float t = seg.span2 > 0 ? std::clamp(glm::dot(p - seg.start, seg.span) / seg.span2, 0.0f, 1.0f)
                            : 0.0f;
    glm::vec3 d = seg.start + seg.span * t - p;
    return {s, t, glm::dot(d, d)};
}

Autopilot::Projection Autopilot::project(glm::vec3 p, int from, int to) const {
    int last = static_cast<int>(pts_.size()) - 2;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, 0, last);
    Projection best;
    best.dist2 = std::numeric_limits<float>::max();
    for (int s = from; s <= to; ++s) {
        Projection on = onSegment(p, s);
        if (on.dist2 <= best.dist2) best = on;  // ties go to the later segment: progress
        // What is left lies past the nearest segment's neighbour, within reach of its gap: a car
        // nearer to it than half that gap is nearer to it than to any of the rest.
        if (s > best.seg && to - best.seg <= kSearchAhead + 1 &&
            best.dist2 < segs_[static_cast<std::size_t>(best.seg)].clear2)
            break;
    }
    return best;
}

glm::vec3 Autopilot::along(int seg, float t, float distance) const {
    auto s = static_cast<std::size_t>(seg);
    glm::vec3 at = segs_[s].start + segs_[s].span * t;
    float l = glm::length(pts_[s + 1] - at);  // what is left of the car's segment
    float left = distance;
    while (true) {
        if (l >= left) return at + (pts_[s + 1] - at) * (l > 0 ? left / l : 0.0f);
        left -= l;
        if (++s == segs_.size()) break;
        at = segs_[s].start;
        l = segs_[s].length;
    }
    // Past the end: keep aiming straight on, so the wheels stay straight while stopping.
    const Segment& last = segs_.back();
    return pts_.back() + (last.length > 0 ? last.span / last.length : glm::vec3(0, 0, 1)) * left;
}

// Whether the road ahead, from the car's segment to `distance` past the car, carries it
// anywhere: always false on a line without ups, so ordinary roads are driven as ever.
bool Autopilot::carriedWithin(int seg, float distance) const {
    if (ups_.empty()) return false;
    const float end = cum_[static_cast<std::size_t>(seg)] + distance;
    for (auto i = static_cast<std::size_t>(seg); i < pts_.size(); ++i) {
        if (carries(ups_[i])) return true;
        if (cum_[i] > end) break;
    }
    return false;
}

// The point `distance` along the line from the car's foot on it, with the road between laid
// out flat in the car's own plane (x right, y ahead): through a corkscrew the road rolls round
// the way it runs, and a point ahead taken straight through the air lies off to one side of
// where the road takes the car.
glm::vec2 Autopilot::unrolledAim(int seg, float t, float distance, glm::vec3 p,
                                 glm::quat rot) const {
    const glm::quat inv = glm::inverse(rot);
    auto s = static_cast<std::size_t>(seg);
    glm::vec3 foot = inv * (segs_[s].start + segs_[s].span * t - p);
    glm::vec2 at{foot.x, foot.z};
    glm::vec3 d = inv * segs_[s].span;
    glm::vec2 dir{d.x, d.z};
    float dl = glm::length(dir);
    dir = dl > 1e-4f ? dir / dl : glm::vec2(0, 1);
    float l = segs_[s].length * (1 - t);
    float left = distance;
    while (l < left) {
        at += dir * l;
        left -= l;
        if (++s == segs_.size()) break;  // past the end: straight on
        // Turning about the road's up is turning about the car's own up (y): right is +x.
        float c = std::cos(turn_[s]), sn = std::sin(turn_[s]);
        dir = {dir.x * c + dir.y * sn, -dir.x * sn + dir.y * c};
        l = segs_[s].length;
    }
    return at + dir * left;
}

void Autopilot::limitsFor(float grip) {
    if (grip == limitGrip_) return;
    limitGrip_ = grip;
    const float aLat = 2.4f * grip * (human_ ? style_.gripShare : 1.0f);
    const float share = human_ ? style_.speedShare : 1.0f;
    for (std::size_t i = 0; i < pts_.size(); ++i) {
        float vmax =
            limits_[i] == std::numeric_limits<float>::max() ? limits_[i] : limits_[i] * share;
        if (curv_[i] > 0) vmax = std::min(vmax, std::sqrt(aLat / curv_[i]));
        pointLimit_[i] = vmax;
        pointLimit2_[i] = vmax == std::numeric_limits<float>::max()
                              ? std::numeric_limits<float>::infinity()
                              : vmax * vmax;
    }
}

float Autopilot::speedLimit(int seg, float here, float speedKmh) const {
    const float v = speedKmh / 3.6f;
    const auto s0 = static_cast<std::size_t>(seg);
    // The stretch the car is on.
    float limit = std::min(pointLimit_[s0], pointLimit_[s0 + 1]);
    // The speeds from which the car can brake down to each limit ahead and to a stop before the
    // end, squared: the root of the lowest is the lowest of the roots.
    float toEnd = cum_.back() - here;
    const float decel = brakeDecel();
    float reach2 = 2 * decel * std::max(0.0f, toEnd - kStopShort);
    float horizon = v * v / (2 * decel) + 30.0f;
    for (std::size_t i = s0 + 1; i < pts_.size(); ++i) {
        float d = cum_[i] - here;
        if (d > horizon) break;
        reach2 = std::min(reach2, pointLimit2_[i] + 2 * decel * std::max(0.0f, d - 3));
    }
    limit = std::min(limit, std::sqrt(reach2));
    return limit * 3.6f;
}

void Autopilot::reacquire(glm::vec3 p, glm::vec3 forward) {
    Projection pr = project(p, 0, static_cast<int>(pts_.size()) - 2);
    seg_ = pr.seg;
    glm::vec3 tangent = pts_[static_cast<std::size_t>(seg_ + 1)] - pts_[static_cast<std::size_t>(seg_)];
    tangent.y = 0;
    if (glm::length(tangent) < 1e-3f) tangent = glm::vec3(forward.x, 0, forward.z);
    if (glm::length(tangent) < 1e-3f) tangent = glm::vec3(0, 0, 1);
    tangent = glm::normalize(tangent);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), tangent);
    offDir_ = glm::normalize(right * 2.0f + tangent);
}

void Autopilot::drive(CarController& car, float dt) {
    if (pts_.size() < 2) {
        car.setExternalInput(0, 0, 0, 0);
        return;
    }
    const Transform& tr = car.transform();
    glm::vec3 p = tr.position();
    glm::quat rot = tr.rotation();
    float v = std::abs(car.forwardSpeed());

    // A jump in position far beyond what the car could drive is a respawn.
    glm::vec3 moved = p - last_;
    float reach = v / 3.6f * std::max(dt, 1.0f / 30.0f) * 3.0f + 3.0f;
    if (!started_ || glm::dot(moved, moved) > reach * reach) {
        if (started_) ++respawns_;
        reacquire(p, tr.forward());
        pendingHead_ = pendingCount_ = 0;  // what was seen before the respawn is gone
        started_ = true;
        finished_ = false;
    }
    last_ = p;

    // Car geometry for the steering law.
    const auto& w = car.wheels;
    float wheelbase = std::abs(w[CarController::FL].position.z - w[CarController::RL].position.z) *
                      std::abs(tr.lossyScale().z);
    wheelbase = std::max(wheelbase, 1.0f);
    float top = std::max(1.0f, car.maxspeed);
    const float topShare = human_ && mode_ == Mode::Follow ? style_.speedShare : 1.0f;
    float steerLimit = car.steerAngle +
                       (car.highSpeedSteerAngle - car.steerAngle) * std::clamp(v / top, 0.0f, 1.0f);

    glm::vec3 aim;
    if (mode_ == Mode::Offtrack) {
        aim = p + offDir_ * 30.0f;
    } else {
        Projection pr = project(p, seg_ - 1, seg_ + kSearchAhead);
        seg_ = pr.seg;
        float lookAhead = std::clamp(5.0f + v / 3.6f * 0.55f, 6.0f, 28.0f);
        if (carriedWithin(seg_, lookAhead)) {
            glm::vec2 flatAim = unrolledAim(seg_, pr.t, lookAhead, p, rot);
            aim = p + rot * glm::vec3(flatAim.x, 0, flatAim.y);
        } else {
            aim = along(seg_, pr.t, lookAhead);
        }
        float here = cum_[static_cast<std::size_t>(seg_)] +
                     (cum_[static_cast<std::size_t>(seg_ + 1)] - cum_[static_cast<std::size_t>(seg_)]) * pr.t;
        limitsFor(car.grip);
        target_ = std::min(top * topShare, speedLimit(seg_, here, v));
        if (cum_.back() - here < kStopShort + 1.0f && v < 4.0f) finished_ = true;
    }

    glm::vec3 local = glm::inverse(rot) * (aim - p);
    float dist = std::max(1.0f, glm::length(glm::vec2(local.x, local.z)));
    float alpha = std::atan2(local.x, local.z);
    float delta = std::atan(2.0f * wheelbase * std::sin(alpha) / dist);
    float steer = std::clamp(delta / (std::max(1.0f, steerLimit) * kDeg), -1.0f, 1.0f);

    if (mode_ == Mode::Offtrack) {
        target_ = top;
        car.setExternalInput(1, steer, 0, 0);
        return;
    }
    float throttle = 0, brake = 0;
    float err = target_ - v;
    // A player a little over the speed lifts off rather than braking: with late feet, braking
    // at once would see-saw between the pedals.
    const float coast = human_ ? 8.0f : 2.0f;
    if (finished_) {
        throttle = 0;
    } else if (err > 3) {
        throttle = 1;
    } else if (err > -coast) {
        throttle = std::clamp(0.35f + err * 0.2f, 0.0f, 1.0f);
    } else if (v > 6) {
        // Braking at a crawl would engage reverse.
        brake = std::clamp(-err / 12.0f, 0.25f, 1.0f);
    }
    if (human_) {
        steer = std::clamp(steer + wander(dt), -1.0f, 1.0f);
        Hands h = delayed({throttle, steer, brake}, dt);
        throttle = h.throttle;
        steer = h.steer;
        brake = h.brake;
    }
    car.setExternalInput(throttle, steer, brake, 0);
}

}  // namespace sw
