// This folder's classes, made known to scripts and level files.
#include "platform/reflect.h"
#include "play/continue_ring.h"
#include "play/gameplay.h"
#include "play/ghost_run.h"
#include "play/replay_view.h"
#include "play/starting_cams.h"

namespace sw {

void registerPlayClasses() {
    Registry::get().add<GamePlay>("GamePlay");
    Registry::get().add<StartingCams>("StartingCams");
    Registry::get().add<ContinueRing>("ContinueRing");
    Registry::get().add<GhostRun>("GhostRun");
    Registry::get().add<ReplayView>("ReplayView");
}

}  // namespace sw
