// "gameplay 1": a root for every level of both modes and every car, with the one controller
// that turns the scene into a run of the selected level.
#include "content/gameplay_scene_parts.h"
#include "content/scenes.h"
#include "track/stars.h"

namespace sw {

void buildGameplayScene(Engine& engine) {
    GameObject& controller = engine.create("GamePlay");
    GamePlay& gp = controller.add<GamePlay>();
    controller.add<StarCalculator>();
    Ref<GamePlay> ref{controller.id(), &gp};
    gameplay_scene::buildScreens(engine, gp, ref);
    gameplay_scene::buildGhost(engine, controller.add<GhostRun>(), gp);
    gameplay_scene::buildWorld(engine, gp);
}

}  // namespace sw
