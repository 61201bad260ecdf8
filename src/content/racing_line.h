// The autopilot's path through a level: a polyline on the course with a target speed per point
// (km/h, 0 = no limit) and, where the road carries the car steep or upside down, the road's up
// (zero elsewhere; empty when the whole line runs on ordinary road). The level loader puts one
// on each level root.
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
    std::vector<glm::vec3> ups;
    std::unique_ptr<Component> clone() const override { return std::make_unique<RacingLine>(*this); }
};

}  // namespace sw
