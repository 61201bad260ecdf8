/*
 * Parses each part of the demo into a script for the stepper, keeping their order and adding a
 * parsed condition where a part has one.
 */
#include "front/window_demo.h"

#include "app/demo.h"

namespace sw {

std::vector<ScriptStepper::Part> windowDemo() {
    std::vector<ScriptStepper::Part> parts;
    for (const DemoPart& p : demoParts()) {
        std::optional<ScriptLine> onlyIf;
        if (p.onlyIf) onlyIf = conditionLine(p.onlyIf, "demo");
        parts.push_back({parseScript(p.script, "demo"), std::move(onlyIf)});
    }
    return parts;
}

}  // namespace sw
