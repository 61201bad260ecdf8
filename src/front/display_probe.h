// Whether a window can really be shown. SDL falls back to its offscreen driver when the display
// it is given cannot be opened, which would run the game in a window nobody sees.
#pragma once

#include <string>

namespace sw {

// Empty when a window can be shown, else why not. An explicit SDL_VIDEODRIVER is taken as
// asked (tests run the window offscreen that way). Otherwise it tries the X11 display named by
// DISPLAY and the Wayland one named by WAYLAND_DISPLAY, and pins SDL to the first that opens so
// the window cannot land on a fallback driver.
std::string probeDisplay();

}  // namespace sw
