#include "content/scenes.h"

#include "progress/scenes.h"

namespace sw {

void registerScenes(Engine& engine) {
    engine.registerScene(kFirstScene, buildSplashScene);
    engine.registerScene(kMainMenuScene, buildMainMenuScene);
    engine.registerScene(kGameplayScene, buildGameplayScene);
}

}  // namespace sw
