// The app's demo session (app/demo.h) as parts for the window's ScriptStepper.
#pragma once

#include <vector>

#include "front/script_stepper.h"

namespace sw {

std::vector<ScriptStepper::Part> windowDemo();

}  // namespace sw
