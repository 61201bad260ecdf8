// Game clocks as behaviours read them. Frame time is the real frame time (capped at 1/3 s)
// times the time scale; inside a physics step it is the fixed step. Real time ignores the scale.
#pragma once

#include <cstdint>

namespace sw::gametime {

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void setTimeScale(float scale);
double realtimeSinceStartup();
double time();  // scaled seconds since start
std::uint64_t frameCount();

}  // namespace sw::gametime
