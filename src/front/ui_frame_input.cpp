#include "front/ui_frame_input.h"

#include <imgui.h>

#include <cfloat>

namespace sw {

void UiFrameInput::event(const SDL_Event& e) {
    if (e.type != SDL_MOUSEBUTTONDOWN) return;
    if (e.button.button == SDL_BUTTON_LEFT) pressed_[0] = true;
    if (e.button.button == SDL_BUTTON_RIGHT) pressed_[1] = true;
    if (e.button.button == SDL_BUTTON_MIDDLE) pressed_[2] = true;
}

void UiFrameInput::newFrame(SDL_Window* window) {
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) w = h = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    if (w > 0 && h > 0)
        io.DisplayFramebufferScale = ImVec2(static_cast<float>(dw) / static_cast<float>(w),
                                            static_cast<float>(dh) / static_cast<float>(h));

    const Uint64 now = SDL_GetPerformanceCounter();
    const double step = last_ > 0 ? static_cast<double>(now - last_) /
                                        static_cast<double>(SDL_GetPerformanceFrequency())
                                  : 1.0 / 60;
    io.DeltaTime = step > 0 ? static_cast<float>(step) : 1.0f / 60;  // ImGui asks for > 0
    last_ = now;

    // A button is down when it is held now or was pressed since the last frame.
    int mx = 0, my = 0;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    io.MouseDown[0] = pressed_[0] || (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    io.MouseDown[1] = pressed_[1] || (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    io.MouseDown[2] = pressed_[2] || (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
    pressed_[0] = pressed_[1] = pressed_[2] = false;
    // Where SDL last saw the pointer, while it is over the window or the window has the keys
    // (the pointer may have been over it before it opened).
    const bool ours = SDL_GetMouseFocus() == window || SDL_GetKeyboardFocus() == window;
    io.MousePos =
        ours ? ImVec2(static_cast<float>(mx), static_cast<float>(my)) : ImVec2(-FLT_MAX, -FLT_MAX);
}

}  // namespace sw
