// The game's scenes and the order they come in.
#pragma once

#include "platform/engine.h"

namespace sw {

// The first scene is a build setting, not something game code names.
inline constexpr const char* kFirstScene = "splash";

void registerScenes(Engine& engine);

// Builders, one per scene file.
void buildSplashScene(Engine& engine);
void buildMainMenuScene(Engine& engine);
void buildGameplayScene(Engine& engine);
void buildReplayScene(Engine& engine);

}  // namespace sw
