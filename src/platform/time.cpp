/*
 * Forwards clock reads and the scale setting to the current engine and stores nothing, so an
 * engine must be current before a call; fixedDeltaTime() reads a constant and needs none.
 */
#include "platform/time.h"

#include "platform/engine.h"

namespace sw::gametime {

float deltaTime() { return Engine::current()->deltaTime(); }
float unscaledDeltaTime() { return Engine::current()->unscaledDeltaTime(); }
float fixedDeltaTime() { return Engine::kFixedStep; }
float timeScale() { return Engine::current()->timeScale(); }
void setTimeScale(float scale) { Engine::current()->setTimeScale(scale); }
double realtimeSinceStartup() { return Engine::current()->realtime(); }
double time() { return Engine::current()->scaledTime(); }
std::uint64_t frameCount() { return Engine::current()->frameCount(); }

}  // namespace sw::gametime
