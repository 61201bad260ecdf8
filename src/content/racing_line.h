// The autopilot's path through a level: a polyline on the course with a target speed per point
// (km/h, 0 = no limit). The level loader puts one on each level root.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace sw {

class RacingLine : public Component {
public:
    std::vector<glm::vec3> points;
    std::vector<float> speeds;
    std::unique_ptr<Component> clone() const override { return std::make_unique<RacingLine>(*this); }
};

}  // namespace sw
