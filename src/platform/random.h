// The game's one random source: seeded once per launch, so a seed replays a session exactly.
#pragma once

#include <cstdint>

namespace sw::random {

void seed(std::uint64_t s);
int range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
float range(float minInclusive, float maxInclusive);
float value();  // 0..1

}  // namespace sw::random
