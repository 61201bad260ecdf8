// Where a window-wide shade goes around a card drawn over it: the card hides what is under its
// middle, so the shade fills only the four bands around a hole inside the card, clear of its
// rounded corners. Plain geometry, in window pixels.
#pragma once

#include <algorithm>
#include <array>

namespace sw {

struct UiBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The hole inside a card (x0, y0)-(x1, y1) with corners of radius `r`: a corner's curve reaches
// 0.29 r in along the diagonal, and a pixel more is its smoothing. Clipped to the display.
inline UiBox coverHole(float width, float height, UiBox card, float r) {
    const float in = 0.3f * r + 1;
    return {std::max(0.0f, card.x0 + in), std::max(0.0f, card.y0 + in),
            std::min(width, card.x1 - in), std::min(height, card.y1 - in)};
}

// The bands of a `width` x `height` display around `hole` (from coverHole): above, below, left
// and right, meeting edge to edge so no pixel is shaded twice. An empty hole: the whole display
// in the first band.
inline std::array<UiBox, 4> bandsAround(float width, float height, UiBox hole) {
    if (hole.empty()) return {UiBox{0, 0, width, height}, UiBox{}, UiBox{}, UiBox{}};
    return {UiBox{0, 0, width, hole.y0}, UiBox{0, hole.y1, width, height},
            UiBox{0, hole.y0, hole.x0, hole.y1}, UiBox{hole.x1, hole.y0, width, hole.y1}};
}

}  // namespace sw
