// How far along a course a point is: the course is a polyline from the start to the finish,
// and a point counts as far as its nearest spot on the line.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace sw {

// 0 at the first point, 1 at the last; 0 for a line of fewer than two points. The nearest spot
// is found in 3D, so a road passing over another is told apart by its height.
float courseProgress(const std::vector<glm::vec3>& line, glm::vec3 at);

}  // namespace sw
