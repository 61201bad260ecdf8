// The scene names code compares against, and the loading-bar rule shared by splash and menu.
#pragma once

#include <algorithm>

namespace sw {

inline constexpr const char* kMainMenuScene = "mainmenu";
inline constexpr const char* kGameplayScene = "gameplay 1";
inline constexpr const char* kReplayScene = "replay";  // the replay viewer

// The bar's fill moves towards the load progress by at most twice the frame time, so it never
// jumps: empty to full takes at least half a second and trails a fast load.
inline float stepLoadingFill(float fill, float progress, float frameTime) {
    float maxStep = 2.0f * frameTime;
    if (progress > fill) return std::min(progress, fill + maxStep);
    return std::max(progress, fill - maxStep);
}

}  // namespace sw
