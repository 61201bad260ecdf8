// The demo session: the game plays itself from the splash to a finished level and its result
// panel. Returns the exit code: 0 when the result panel was reached.
#pragma once

#include "app/session.h"

namespace sw {

int runDemo(Session& session);

}  // namespace sw
