// The desktop front end: an SDL2 window with an OpenGL 3.3 context that runs a Session in real
// time, draws the scene and its widgets, plays the sounds and feeds the keyboard, mouse and
// game pad to the game.
//
// Keys: arrows or WASD drive, space is the handbrake, Escape is the back key (it closes a
// full-screen ad when one covers the game), F3 shows frame times, F11 toggles full screen. A game
// pad steers with its left stick, drives with its triggers, B is back. Closing the window during
// a --script run fails it (exit 1); the demo, once over, leaves the player in the game.
//
// Environment switches (for automated play-tests and measurements):
//   STUNTWAY_SHOTS=FILE   screenshots as front/shots.h describes: NAME.png next to FILE when a
//                         condition has held long enough, with a report beside them. The window
//                         closes when the demo or script ends (or, without one, when every shot
//                         is taken); the report ends with the run's exit and frame times.
//   STUNTWAY_FIXED_STEP=1 every frame advances the game by the session's fixed frame time, as
//                         headless runs do, whatever the real frame time (no vsync).
//   STUNTWAY_FRAME_STATS=1 prints frame-time statistics per screen when the window closes.
//   STUNTWAY_READOUT=1    starts with the F3 frame-time readout shown
//   STUNTWAY_SHADOWS=Q    shadows off (or 0), low or high for this run, whatever the
//                         player chose; else the "shadows" preference, else a pick from the
//                         first frames' timing (scripted runs: high)
//   STUNTWAY_SHOWCASE=1   opens a scene with every shape and widget instead of the game.
#pragma once

#include "front/window_game.h"

namespace sw {

struct WindowRun {
    // A script or the demo plays: no wall clock, no machine memory, no links opened.
    bool scripted = false;
    // A --script run: the window closes when the script ends, and closing it first fails it.
    bool closesWithScript = false;
};

// Opens the window and runs `game` in it until it is closed; returns the exit code.
int runWindow(WindowGame& game, const WindowRun& run);

}  // namespace sw
