// The shadow setting the window draws with: STUNTWAY_SHADOWS for a run, else the player's
// choice (the "shadows" preference, keys.h), else one picked from the first frames' timing:
// high, stepped down while drawing a frame takes longer than the budget.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "front/renderer.h"

namespace sw {

// "off" (or "0"), "low" or "high", as STUNTWAY_SHADOWS gives it; nothing for anything else.
std::optional<ShadowQuality> parseShadowQuality(std::string_view word);

class ShadowAutoChoice {
  public:
    static constexpr int kSkip = 10;        // the first frames at a quality compile its shaders
    static constexpr int kSample = 20;      // frames timed at each quality
    static constexpr double kBudgetMs = 9;  // the scene's share of a 60 Hz frame

    // A frame drawn through a camera, `ms` from the start of drawing to the finished picture;
    // returns the quality to draw the next one with. Settled, it stays.
    ShadowQuality frame(double ms);
    ShadowQuality quality() const { return quality_; }
    bool settled() const { return settled_; }

  private:
    ShadowQuality quality_ = ShadowQuality::High;
    bool settled_ = false;
    int seen_ = 0;
    std::vector<double> times_;
};

}  // namespace sw
