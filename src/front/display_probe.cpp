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
        // The hint stays set for the window's own SDL_Init.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return {};
        }
        if (!why.empty()) why += "; ";
        why += std::string("cannot open ") + c.env + "=\"" + std::getenv(c.env) +
               "\": " + SDL_GetError();
    }
    return why.empty() ? "no display" : why;
}

}  // namespace sw
