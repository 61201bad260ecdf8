// This folder's classes, made known to scripts and level files.
#include "platform/reflect.h"
#include "track/checkpoints.h"

namespace sw {

void registerTrackClasses() {
    // Checkpoints, fail volumes and the finish.
    Registry::get().add<CheckPoint>("CheckPoint");
    Registry::get().add<Level_Fail>("Level_Fail");
    Registry::get().add<CompleteTrigger>("CompleteTrigger");
}

}  // namespace sw
