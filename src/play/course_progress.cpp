#include "play/course_progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

namespace {
// Metres a distance worked out in floats may be off by, on courses a few kilometres across:
// a stretch is passed over only when it is clearly further than the nearest spot so far.
constexpr float kSlack = 0.5f;
}  // namespace

CourseLine::CourseLine(const std::vector<glm::vec3>& line) {
    if (line.size() < 2) return;
    segments_.reserve(line.size() - 1);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec3 a = line[i - 1], ab = line[i] - a;
        const float len2 = glm::dot(ab, ab);
        const float len = std::sqrt(len2);
        segments_.push_back({a, ab, len2, len, total_});
        total_ += len;
    }
    for (std::size_t first = 0; first < segments_.size(); first += kStretch) {
        const std::size_t end = std::min(first + kStretch, segments_.size());
        glm::vec3 lo = line[first], hi = line[first];
        for (std::size_t p = first; p <= end; ++p) {
            lo = glm::min(lo, line[p]);
            hi = glm::max(hi, line[p]);
        }
        const glm::vec3 centre = (lo + hi) * 0.5f;
        float radius = 0;
        for (std::size_t p = first; p <= end; ++p)
            radius = std::max(radius, glm::length(line[p] - centre));
        stretches_.push_back({centre, radius, first, end});
    }
}

float CourseLine::nearestOn(const Segment& g, glm::vec3 at) {
    return g.len2 > 0 ? std::clamp(glm::dot(at - g.a, g.ab) / g.len2, 0.0f, 1.0f) : 0.0f;
}

void CourseLine::search(const Stretch& s, glm::vec3 at, float& bestDist, std::size_t& best) const {
    for (std::size_t i = s.first; i < s.end; ++i) {
        const Segment& g = segments_[i];
        const float t = nearestOn(g, at);
        const glm::vec3 d = g.a + g.ab * t - at;
        const float dist = glm::dot(d, d);
        if (dist < bestDist || (dist == bestDist && i < best)) {
            bestDist = dist;
            best = i;
        }
    }
}

float CourseLine::progress(glm::vec3 at) const {
    if (segments_.empty()) return 0;
    float bestDist = std::numeric_limits<float>::max();
    std::size_t best = segments_.size();
    // The stretch of the last answer first: the car has moved little since, and the nearest
    // spot found there leaves most of the others out.
    search(stretches_[lastStretch_], at, bestDist, best);
    for (std::size_t k = 0; k < stretches_.size(); ++k) {
        if (k == lastStretch_) continue;
        const Stretch& s = stretches_[k];
        const float outside = glm::length(at - s.centre) - s.radius;
        if (outside > 0 && outside > std::sqrt(bestDist) + kSlack) continue;
        search(s, at, bestDist, best);
    }
    if (best == segments_.size()) return 0;  // no distance compares: `at` is not a number
    lastStretch_ = best / kStretch;
    const Segment& g = segments_[best];
    const float along = g.from + nearestOn(g, at) * g.len;
    return total_ > 0 ? std::clamp(along / total_, 0.0f, 1.0f) : 0.0f;
}

float courseProgress(const std::vector<glm::vec3>& line, glm::vec3 at) {
    return CourseLine(line).progress(at);
}

}  // namespace sw
