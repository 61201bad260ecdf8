// The window's side of a Dear ImGui frame, in place of the SDL backend's NewFrame: the display
// size, the time step and the mouse, all read from SDL's own state. The backend's NewFrame also
// asks the X server where the pointer is and grabs or frees it every frame; those round trips
// cost 0.5-0.7 ms of the main thread a frame under a busy X server, more than the whole UI.
// Events still go to the backend as well (keys, text, the wheel).
#pragma once

#include <SDL.h>

namespace sw {

class UiFrameInput {
  public:
    // Every event, so that a press and release between two frames still clicks.
    void event(const SDL_Event& e);
    // Before ImGui::NewFrame.
    void newFrame(SDL_Window* window);

  private:
    bool pressed_[3] = {false, false, false};
    Uint64 last_ = 0;
};

}  // namespace sw
