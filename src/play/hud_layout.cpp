/*
 * Works out where a banner can sit on the reference screen and moves readouts off it.
 * bannerReserve gives the covered box, awayFrom the direction to give way in, and clearOf applies
 * that direction to a readout's centre. Coordinates are reference pixels with y growing downward.
 */
#include "play/hud_layout.h"

namespace sw::hud {
namespace {
constexpr float kGap = 8;
}

Box bannerReserve(AdPosition position, glm::vec2 size) {
    const glm::vec2 ref = kRefScreen;
    const float midX = ref.x / 2, midY = ref.y / 2;
    // Starts as the centred box, which is why Center has nothing to do below. The standard 728x90
    // banner at Top gives (276, 0) to (1004, 90).
    Box b = Box::around({midX, midY}, size);
    switch (position) {
        case AdPosition::Top:
            b = {{midX - size.x / 2, 0}, {midX + size.x / 2, size.y}};
            break;
        case AdPosition::Bottom:
            b = {{midX - size.x / 2, ref.y - size.y}, {midX + size.x / 2, ref.y}};
            break;
        case AdPosition::TopLeft:
            b = {{0, 0}, size};
            break;
        case AdPosition::TopRight:
            b = {{ref.x - size.x, 0}, {ref.x, size.y}};
            break;
        case AdPosition::BottomLeft:
            b = {{0, ref.y - size.y}, {size.x, ref.y}};
            break;
        case AdPosition::BottomRight:
            b = {{ref.x - size.x, ref.y - size.y}, ref};
            break;
        case AdPosition::Center:
            break;
    }
    return b;
}

Away awayFrom(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
        case AdPosition::TopLeft:
        case AdPosition::TopRight:
            return Away::Down;
        case AdPosition::Bottom:
        case AdPosition::BottomLeft:
        case AdPosition::BottomRight:
            return Away::Up;
        case AdPosition::Center:
            break;
    }
    return Away::Sideways;
}

glm::vec2 clearOf(glm::vec2 want, glm::vec2 size, const std::vector<Box>& taken, Away away) {
    const glm::vec2 half = size * 0.5f;
    glm::vec2 at = want;
    // Each move clears one box for good (it only ever goes further the same way), so one
    // pass per box settles it.
    for (std::size_t pass = 0; pass <= taken.size(); ++pass) {
        bool moved = false;
        for (const Box& t : taken) {
            if (!Box::around(at, size).overlaps(t)) continue;
            moved = true;
            switch (away) {
                case Away::Down:
                    // Half the height is added because `at` is the centre: a readout 40 high under
                    // a banner ending at 90 is put at 90 + 8 + 20 = 118.
                    at.y = t.max.y + kGap + half.y;
                    break;
                case Away::Up:
                    at.y = t.min.y - kGap - half.y;
                    break;
                case Away::Sideways: {
                    const float left = t.min.x - kGap - half.x, right = t.max.x + kGap + half.x;
                    // The nearer side is measured from `want`, not from the position reached so
                    // far; a tie goes right.
                    at.x = want.x - left < right - want.x ? left : right;
                    break;
                }
            }
        }
        if (!moved) break;
    }
    return at;
}

}  // namespace sw::hud
