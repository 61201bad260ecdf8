// On each level root: puts the player's car on the level's start pose when the level is
// activated. The gameplay controller activates the level and then the chosen car in its own
// start, so by the time this starts the car is the vehicle package's active player vehicle.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/object.h"

namespace sw {

class LevelStart : public Behaviour {
  public:
    std::string levelName;
    glm::vec3 position{0};
    glm::vec3 rotation{0};  // Euler degrees

    void Start() override;
    // Places the active player vehicle now; nothing happens without one.
    void placeCar() const;

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<LevelStart>(*this);
    }
};

}  // namespace sw
