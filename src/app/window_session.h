// The game in the window: the app's session, and the script or demo the command line asks for,
// run through the window's face of the game.
#pragma once

#include "app/options.h"

namespace sw {

// Opens the window and plays until it is closed; returns the exit code.
int playInWindow(const Options& opt);
// `--replay FILE` with a window: the replay viewer on that file; 2 when it cannot be played.
int watchReplayInWindow(const Options& opt);

}  // namespace sw
