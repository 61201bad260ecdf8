// How far along a course a point is: the course is a polyline from the start to the finish,
// and a point counts as far as its nearest spot on the line.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace sw {

// A course measured once, to be asked every frame. It looks for the nearest spot only in the
// stretches of the line that could hold it, the one that held it last time first, and gives
// the same answer as reading every segment in turn.
class CourseLine {
  public:
    CourseLine() = default;
    explicit CourseLine(const std::vector<glm::vec3>& line);

    // 0 at the first point, 1 at the last; 0 for a line of fewer than two points. The nearest
    // spot is found in 3D, so a road passing over another is told apart by its height; of two
    // spots as near, the one earlier on the course counts.
    float progress(glm::vec3 at) const;

  private:
    struct Segment {
        glm::vec3 a, ab;
        float len2, len;
        float from;  // length of the course before it
    };
    // A run of segments inside a ball: no spot of it is nearer than the ball.
    struct Stretch {
        glm::vec3 centre;
        float radius;
        std::size_t first, end;  // segments [first, end)
    };
    static constexpr std::size_t kStretch = 16;  // segments per stretch

    // Where on the segment (0..1) its nearest spot to `at` lies.
    static float nearestOn(const Segment& g, glm::vec3 at);
    // Tries the stretch's segments against the nearest so far.
    void search(const Stretch& s, glm::vec3 at, float& bestDist, std::size_t& best) const;

    std::vector<Segment> segments_;
    std::vector<Stretch> stretches_;
    float total_ = 0;
    mutable std::size_t lastStretch_ = 0;
};

// The same, for a line asked once.
float courseProgress(const std::vector<glm::vec3>& line, glm::vec3 at);

}  // namespace sw
