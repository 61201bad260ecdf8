// This folder's classes, made known to scripts and level files.
#include "platform/reflect.h"
#include "track/boost_zones.h"
#include "track/brake_lights.h"
#include "track/camera_zones.h"
#include "track/checkpoints.h"
#include "track/coins_and_shrink.h"
#include "track/demo_plane.h"
#include "track/moving_props.h"
#include "track/stars.h"
#include "track/timed_hazards.h"
#include "track/volume_switches.h"

namespace sw {

// Pairs component types with the string names they are registered under, one call per class. The
// string is a literal apart from the C++ type, so renaming a class leaves its registered name
// unchanged, and a new class stays unregistered until it gets a call of its own.
void registerTrackClasses() {
    // Checkpoints, fail volumes and the finish.
    Registry::get().add<CheckPoint>("CheckPoint");
    Registry::get().add<Level_Fail>("Level_Fail");
    Registry::get().add<CompleteTrigger>("CompleteTrigger");

    // Boosts, slow motion, stars, camera zones, props and the demo plane.
    Registry::get().add<BoostTrigger>("BoostTrigger");
    Registry::get().add<TimeTrigger>("TimeTrigger");
    Registry::get().add<StarTrigger>("StarTrigger");
    // StarCalculator has no fields to set; its describe() exposes the UpdateStars handler and the
    // instance slot by name.
    Registry::get().add<StarCalculator>("StarCalculator");
    Registry::get().add<ChangeCameraAngle>("ChangeCameraAngle");
    Registry::get().add<CameraTrigger>("CameraTrigger");
    Registry::get().add<LookAtObj>("LookAtObj");
    Registry::get().add<MakeChild>("MakeChild");
    Registry::get().add<Activator>("Activator");
    Registry::get().add<DeActivator>("DeActivator");
    Registry::get().add<StartRoll>("StartRoll");
    Registry::get().add<RotateObject>("RotateObject");
    Registry::get().add<PlaneScript>("PlaneScript");
    Registry::get().add<ChangeOffset>("ChangeOffset");
    Registry::get().add<Trigger>("Trigger");
    Registry::get().add<ScaleHandler>("ScaleHandler");
    Registry::get().add<Lights_Handler>("Lights_Handler");
    Registry::get().add<EdgePlaneControl>("EdgePlaneControl");

    // Timed hazards.
    Registry::get().add<PathMover>("PathMover");
    // TimedHazard has no entry: its pose() is pure virtual, so only the concrete kinds can be
    // created, and each exposes the shared cycle fields through describeCycle().
    Registry::get().add<CycleGate>("CycleGate");
    Registry::get().add<SwingArm>("SwingArm");
    Registry::get().add<Piston>("Piston");
    Registry::get().add<TiltPlatform>("TiltPlatform");
}

}  // namespace sw
