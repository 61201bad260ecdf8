// The shade around a card: its bands and the hole under the card tile the display exactly (a
// seam shaded twice shows as a dark line, a gap as a bright one), and the hole stays inside the
// card's rounded corners (else the corners' outside would go unshaded).
#include "front/ui_cover.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::test {
namespace {

float area(UiBox b) { return b.empty() ? 0 : (b.x1 - b.x0) * (b.y1 - b.y0); }

UiBox overlap(UiBox a, UiBox b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Inside the rounded rectangle `card` with corners of radius r.
bool insideRounded(float x, float y, UiBox card, float r) {
    float cx = std::clamp(x, card.x0 + r, card.x1 - r),
          cy = std::clamp(y, card.y0 + r, card.y1 - r);
    return x >= card.x0 && x <= card.x1 && y >= card.y0 && y <= card.y1 &&
           std::hypot(x - cx, y - cy) <= r;
}

TEST(UiCover, BandsAndHoleTileTheDisplayAndTheHoleStaysInsideTheCard) {
    const float w = 1920, h = 1080;
    struct Case {
        const char* what;
        UiBox card;
        float r;
    };
    const Case cases[] = {
        {"a card in the middle", {400, 200, 1500, 900}, 39},
        {"a card past every edge", {-50, -30, 1970, 1110}, 39},
        {"a card in the top left corner", {0, 0, 800, 600}, 20},
        {"square corners", {300.5f, 100.25f, 900.75f, 700.5f}, 0},
        {"a card smaller than its corners", {100, 100, 110, 110}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UiBox hole = coverHole(w, h, c.card, c.r);
        const auto bands = bandsAround(w, h, hole);
        float covered = hole.empty() ? 0 : area(hole);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            covered += area(bands[i]);
            if (!hole.empty()) {
                EXPECT_EQ(area(overlap(bands[i], hole)), 0) << "band " << i;
            }
            for (std::size_t j = i + 1; j < bands.size(); ++j)
                EXPECT_EQ(area(overlap(bands[i], bands[j])), 0) << "bands " << i << " and " << j;
        }
        EXPECT_NEAR(covered, w * h, 1.0f);
        if (hole.empty()) continue;
        for (float x : {hole.x0, hole.x1})
            for (float y : {hole.y0, hole.y1})
                if (x > 0 && x < w && y > 0 && y < h) {
                    EXPECT_TRUE(insideRounded(x, y, c.card, c.r)) << x << "," << y;
                }
    }
}

}  // namespace
}  // namespace sw::test
