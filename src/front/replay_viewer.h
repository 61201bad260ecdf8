// The replay viewer's controls in the window, drawn over the replay scene: the time bar (click
// or drag to seek, the checkpoints marked), play/pause, the five speeds, the camera and the way
// back, and the viewer's own keys (C for the camera; J, L, I, K and the mouse for the orbit).
// Space, the arrows and Escape reach the game as its keys, which the viewer's state reads.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "front/ui_draw.h"

namespace sw {

class Engine;

class ReplayViewer {
  public:
    explicit ReplayViewer(UiFonts fonts) : fonts_(fonts) {}
    void setFonts(UiFonts fonts) { fonts_ = fonts; }

    // In the ImGui frame, after the game's widgets; nothing outside the replay scene.
    void frame(Engine& engine);
    // The window rect (left, top, right, bottom) of "ReplayTimeBar" or "ReplayPlayBtn" as drawn
    // last, for play-tests.
    std::optional<std::array<float, 4>> rectOf(const std::string& name) const;

  private:
    UiFonts fonts_;
    bool shown_ = false;
    std::array<float, 4> bar_{}, play_{};
};

// "1:02.35" for 62350 ms.
std::string replayClock(int ms);

}  // namespace sw
