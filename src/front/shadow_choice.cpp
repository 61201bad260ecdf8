/*
 * Sizes the shadow map from the picture's height and finds a quality the machine can keep up with,
 * by skipping some frames, timing a batch and judging its median.
 */
#include "front/shadow_choice.h"

#include <algorithm>

namespace sw {

int shadowMapSize(ShadowQuality q, int height) {
    if (q == ShadowQuality::Off) return 0;
    // About 1.4 texels a pixel row, in steps of 256: 1024 at 720p, 1536 at 1080p.
    int size = std::clamp((std::max(height, 1) * 1024 / 720 + 255) / 256 * 256, 512, 2048);
    // Doubled after the clamp: 1080 rows give 1536, or 3072 at High, and the largest map is 4096.
    return q == ShadowQuality::High ? size * 2 : size;
}

std::optional<ShadowQuality> parseShadowQuality(std::string_view word) {
    if (word == "off" || word == "0") return ShadowQuality::Off;
    if (word == "low") return ShadowQuality::Low;
    if (word == "high") return ShadowQuality::High;
    return std::nullopt;
}

ShadowQuality ShadowAutoChoice::frame(double ms) {
    if (settled_) return quality_;
    if (++seen_ <= kSkip) return quality_;
    times_.push_back(ms);
    if (static_cast<int>(times_.size()) < kSample) return quality_;
    // A median needs only a partial sort, and a few stray slow frames don't sway it.
    std::nth_element(times_.begin(), times_.begin() + kSample / 2, times_.end());
    const double median = times_[kSample / 2];
    times_.clear();
    // The next quality gets its own warm-up and fresh timings.
    seen_ = 0;
    if (median <= kBudgetMs || quality_ == ShadowQuality::Off) {
        settled_ = true;
    } else {
        quality_ = quality_ == ShadowQuality::High ? ShadowQuality::Low : ShadowQuality::Off;
    }
    return quality_;
}

}  // namespace sw
