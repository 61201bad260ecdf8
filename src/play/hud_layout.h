// Keeping the driving screen's readouts clear of the banner ad. The window scales the
// 1280x720 reference screen uniformly and centres it, but puts a banner against the window's
// own edges, so on a window of another shape the banner moves relative to the reference
// screen. What it can cover at any shape is still a fixed part of the reference screen (it only
// ever slides further out, past the edge it is placed against); the HUD keeps out of that part.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/ads.h"

namespace sw::hud {

inline constexpr glm::vec2 kRefScreen{1280, 720};
// The standard banner as a landscape window shows it, in reference pixels.
inline constexpr glm::vec2 kStandardBanner{728, 90};

struct Box {
    glm::vec2 min{0}, max{0};
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    static Box around(glm::vec2 center, glm::vec2 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
};

// The reference-screen box a banner of that size and position can cover at any window shape.
Box bannerReserve(AdPosition position, glm::vec2 size);

// Which way a readout gives way to a banner: down from one at the top, up from one at the
// bottom, sideways from a centred one.
enum class Away { Down, Up, Sideways };
Away awayFrom(AdPosition position);

// The centre for a readout of `size` that wants to sit at `want`: unchanged when it is clear of
// every box in `taken`, else moved `away` until a small gap separates it from each of them.
glm::vec2 clearOf(glm::vec2 want, glm::vec2 size, const std::vector<Box>& taken, Away away);

}  // namespace sw::hud
