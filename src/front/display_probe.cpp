#include "front/display_probe.h"

#include <SDL.h>

#include <cstdlib>

namespace sw {
namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

std::string probeDisplay() {
    if (set("SDL_VIDEODRIVER")) return {};
    struct Candidate {
        const char* env;
        const char* driver;
    };
    std::string why;
    for (Candidate c : {Candidate{"DISPLAY", "x11"}, Candidate{"WAYLAND_DISPLAY", "wayland"}}) {
        if (!set(c.env)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
        bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        std::string error = SDL_GetError();
        // SDL_Quit, not just the video part: it also lets go of D-Bus. It clears every hint,
        // so the driver is named again for the window's own SDL_Init.
        SDL_Quit();
        if (opened) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
            return {};
        }
        if (!why.empty()) why += "; ";
        why += std::string("cannot open ") + c.env + "=\"" + std::getenv(c.env) + "\": " + error;
    }
    return why.empty() ? "no display" : why;
}

}  // namespace sw
