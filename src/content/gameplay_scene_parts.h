// The gameplay scene's builder, in parts: the screens and their buttons, and the world (cars,
// levels, cameras, audio, sky).
#pragma once

#include "platform/engine.h"
#include "play/gameplay.h"
#include "play/ghost_run.h"

namespace sw::gameplay_scene {

// Panels, labels, images, the skip button and the banner backdrops.
void buildScreens(Engine& e, GamePlay& gp, Ref<GamePlay> ref);
// The ghost car and the gap label (after the screens: the label sits on the driving screen).
void buildGhost(Engine& e, GhostRun& run, GamePlay& gp);
// The cars, the level roots of both modes, cameras, audio sources and the two skies.
void buildWorld(Engine& e, GamePlay& gp);

}  // namespace sw::gameplay_scene
