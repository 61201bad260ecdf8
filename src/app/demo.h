// The demo session: the game plays itself from the splash to a finished level and its result
// panel. Returns the exit code: 0 when the result panel was reached.
#pragma once

#include <vector>

#include "app/session.h"

namespace sw {

// The demo as script parts; a part with a condition runs only when that condition holds (a
// returning player has no privacy notice to accept). The window steps the same parts frame by
// frame; headless they run in one go.
struct DemoPart {
    const char* script;
    const char* onlyIf = nullptr;  // a condition, as after `expect`
};
const std::vector<DemoPart>& demoParts();

int runDemo(Session& session);

}  // namespace sw
