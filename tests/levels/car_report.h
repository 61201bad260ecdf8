// Where a level run left the player's car, for the message of a run that went wrong.
#pragma once

#include <cstdio>
#include <string>

#include "app/session.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"

namespace sw::test {

// "after 41.2 s: car at (12.0, 3.5, -80.1), 96 km/h, falls 0"; empty without a player's car.
inline std::string carReport(Session& session) {
    const CarController* car = vehicles::activePlayerVehicle().get();
    if (!car) return {};
    const glm::vec3 p = car->transform().position();
    char buf[160];
    std::snprintf(buf, sizeof buf, "after %.1f s: car at (%.1f, %.1f, %.1f), %.0f km/h, falls %d",
                  session.engine().realtime(), p.x, p.y, p.z, static_cast<double>(car->speed),
                  GamePlay::respamCount);
    return buf;
}

}  // namespace sw::test
