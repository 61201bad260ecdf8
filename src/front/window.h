// The desktop front end: an SDL2 window with an OpenGL 3.3 context that runs a Session in real
// time, draws the scene and its widgets, plays the sounds and feeds the keyboard, mouse and
// game pad to the game.
//
// Environment switches (for automated play-tests and measurements):
//   STUNTWAY_SHOTS=FILE   screenshots: FILE lists `NAME SECONDS CONDITION`, one per line; when the
//                         condition (script syntax) has held for SECONDS, NAME.png is written
//                         next to FILE and a line goes to shots_report.txt there. The window
//                         closes when the demo or script ends.
//   STUNTWAY_FIXED_STEP=1 every frame advances the game by the session's fixed frame time, as
//                         headless runs do, whatever the real frame time (no vsync).
//   STUNTWAY_FRAME_STATS=1 prints frame-time statistics per screen when the window closes.
//   STUNTWAY_READOUT=1    starts with the F3 frame-time readout shown
//   STUNTWAY_SHADOWS=0    no shadow map (slow software renderers)
//   STUNTWAY_SHOWCASE=1   opens a scene with every shape and widget instead of the game.
#pragma once

#include "app/options.h"

namespace sw {

int runWindow(const Options& opt);

}  // namespace sw
