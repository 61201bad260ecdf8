/*
 * Pairs each scene name with its builder; the builders are passed as functions, not called here.
 */
#include "content/scenes.h"

#include "progress/scene_names.h"

namespace sw {

void registerScenes(Engine& engine) {
    engine.registerScene(kFirstScene, buildSplashScene);
    engine.registerScene(kMainMenuScene, buildMainMenuScene);
    engine.registerScene(kGameplayScene, buildGameplayScene);
    engine.registerScene(kReplayScene, buildReplayScene);
}

}  // namespace sw
