// A scene with every shape, pattern and widget the front end draws: for looking at the renderer
// and the widgets without the game (STUNTWAY_SHOWCASE=1).
#pragma once

#include "platform/engine.h"

namespace sw {

inline constexpr const char* kShowcaseScene = "showcase";
void buildShowcaseScene(Engine& engine);

}  // namespace sw
