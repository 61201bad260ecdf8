// Placeholder until this scene's builder is written.
#include "content/scenes.h"

namespace sw {

void buildGameplayScene(Engine& /*engine*/) {}

}  // namespace sw
