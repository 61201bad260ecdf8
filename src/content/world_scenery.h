// Where a world's props stand around a course: scattered along the racing line on both sides,
// thick near the road and thinning out with distance, never on the road or the line, and the
// same for the same level every time (seeded by the level's name).
#pragma once

#include <vector>

#include "content/level_data.h"
#include "content/world_data.h"
#include "content/world_level.h"

namespace sw::world {

// Metres kept clear each side of the racing line, besides each prop's own radius.
inline constexpr float kRoadClearance = 10;
// How far from the line props may stand.
inline constexpr float kSceneryReach = 170;

// The footprint radius of a kind's model at scale 1, metres.
float sceneryRadius(int kind);

std::vector<SceneryProp> placeScenery(const level::LevelData& level, const WorldDef& w,
                                      float groundY);

}  // namespace sw::world
