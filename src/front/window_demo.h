// The demo session for the window, as script parts for the ScriptStepper.
#pragma once

#include <vector>

#include "front/script_stepper.h"

namespace sw {

std::vector<ScriptStepper::Part> windowDemo();

}  // namespace sw
