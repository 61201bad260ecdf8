#include "play/course_progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

float courseProgress(const std::vector<glm::vec3>& line, glm::vec3 at) {
    if (line.size() < 2) return 0;
    float total = 0, along = 0, bestDist = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec3 a = line[i - 1], ab = line[i] - a;
        const float len2 = glm::dot(ab, ab);
        const float len = std::sqrt(len2);
        const float t = len2 > 0 ? std::clamp(glm::dot(at - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 d = a + ab * t - at;
        const float dist = glm::dot(d, d);
        if (dist < bestDist) {
            bestDist = dist;
            along = total + t * len;
        }
        total += len;
    }
    return total > 0 ? std::clamp(along / total, 0.0f, 1.0f) : 0.0f;
}

}  // namespace sw
