// Placeholder until this scene's builder is written.
#include "content/scenes.h"

namespace sw {

void buildSplashScene(Engine& /*engine*/) {}

}  // namespace sw
