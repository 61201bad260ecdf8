/*
 * Draws small icons into an ImGui draw list, choosing the shape by an exact, case-sensitive name.
 * The target rectangle is first reduced to a centred square, and the shapes are laid out in that
 * square's own units, from -1 to 1 with y downwards, so they scale with it. Line widths and corner
 * radii are multiples of the half side for the same reason. The caller's colour fills the main
 * shape, while some details keep fixed colours. The list of names in known() has to stay in step
 * with the branches of draw().
 */
#include "front/icons.h"

#include <algorithm>
#include <cmath>

namespace sw::icons {
namespace {

constexpr float kPi = 3.14159265f;

// Maps icon units to pixels. With centre (50, 50) and r = 20, at(-0.5, 1) is (40, 70): half way to
// the left edge, on the bottom edge.
struct Box {
    ImVec2 c;
    float r;  // half the side
    ImVec2 at(float x, float y) const { return {c.x + x * r, c.y + y * r}; }
};

// Places ten points 36 degrees apart, starting straight up, in turn at radius 1 and at `inner`.
// The lower tips reach only about 0.81 below the centre, so all points move down by 0.08 to look
// centred: the star then spans about -0.92 to 0.89.
void star(ImDrawList* dl, const Box& b, ImU32 col, float inner = 0.42f) {
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + kPi * static_cast<float>(i) / 5;
        float rad = i % 2 == 0 ? 1.0f : inner;
        pts[i] = b.at(std::cos(a) * rad, std::sin(a) * rad + 0.08f);
    }
    // Convex fill does not take a concave star: fan it from the centre.
    for (int i = 0; i < 10; ++i)
        dl->AddTriangleFilled(b.at(0, 0.08f), pts[i], pts[(i + 1) % 10], col);
}

void heart(ImDrawList* dl, const Box& b, ImU32 col) {
    dl->AddCircleFilled(b.at(-0.42f, -0.28f), b.r * 0.48f, col, 24);
    dl->AddCircleFilled(b.at(0.42f, -0.28f), b.r * 0.48f, col, 24);
    dl->AddTriangleFilled(b.at(-0.88f, -0.12f), b.at(0.88f, -0.12f), b.at(0, 0.85f), col);
}

void lock(ImDrawList* dl, const Box& b, ImU32 col) {
    dl->AddRectFilled(b.at(-0.7f, -0.1f), b.at(0.7f, 0.85f), col, b.r * 0.15f);
    // With y downwards, the angles from pi to 2 pi run over the top, which makes the shackle. The
    // two short lines after it carry its ends down into the body.
    dl->PathArcTo(b.at(0, -0.1f), b.r * 0.45f, kPi, 2 * kPi, 16);
    dl->PathStroke(col, 0, b.r * 0.2f);
    dl->AddLine(b.at(-0.45f, -0.12f), b.at(-0.45f, -0.05f), col, b.r * 0.2f);
    dl->AddLine(b.at(0.45f, -0.12f), b.at(0.45f, -0.05f), col, b.r * 0.2f);
    // Half-transparent black darkens whatever colour the body has, so the keyhole shows on any but
    // a black lock.
    ImU32 hole = IM_COL32(0, 0, 0, 150);
    dl->AddCircleFilled(b.at(0, 0.3f), b.r * 0.14f, hole, 12);
    dl->AddRectFilled(b.at(-0.05f, 0.3f), b.at(0.05f, 0.6f), hole);
}

// Rim, inner ring and star keep a fixed gold; only the face takes the caller's colour. Later
// shapes cover earlier ones, so the rim disc must come first.
void coin(ImDrawList* dl, const Box& b, ImU32 col) {
    dl->AddCircleFilled(b.c, b.r * 0.95f, IM_COL32(200, 140, 20, 255), 28);
    dl->AddCircleFilled(b.c, b.r * 0.8f, col, 28);
    dl->AddCircle(b.c, b.r * 0.62f, IM_COL32(200, 140, 20, 255), 28, b.r * 0.08f);
    star(dl, Box{b.c, b.r * 0.45f}, IM_COL32(200, 140, 20, 255));
}

// One triangle pointing right, turned by `angle` about the centre. As y runs downwards, a positive
// angle turns it clockwise: pi / 2 takes the tip from (0.7, 0) to (0, 0.7), pointing down.
void chevron(ImDrawList* dl, const Box& b, ImU32 col, float angle) {
    auto rot = [&](float x, float y) {
        float c = std::cos(angle), s = std::sin(angle);
        return b.at(x * c - y * s, x * s + y * c);
    };
    dl->AddTriangleFilled(rot(0.7f, 0), rot(-0.5f, -0.8f), rot(-0.5f, 0.8f), col);
}

void gear(ImDrawList* dl, const Box& b, ImU32 col) {
    for (int i = 0; i < 8; ++i) {
        float a = kPi * static_cast<float>(i) / 4;
        // d points outwards along the tooth and p across it. Each tooth starts 0.55 from the
        // centre, is 0.4 long and 0.34 wide, and so ends at 0.95.
        ImVec2 d(std::cos(a), std::sin(a)), p(-d.y, d.x);
        ImVec2 o = b.at(d.x * 0.55f, d.y * 0.55f);
        float w = b.r * 0.17f, l = b.r * 0.4f;
        dl->AddQuadFilled({o.x + p.x * w, o.y + p.y * w},
                          {o.x + p.x * w + d.x * l, o.y + p.y * w + d.y * l},
                          {o.x - p.x * w + d.x * l, o.y - p.y * w + d.y * l},
                          {o.x - p.x * w, o.y - p.y * w}, col);
    }
    // The thick ring covers radii 0.38 to 0.66, which overlaps the roots of the teeth and leaves
    // the hub open.
    dl->AddCircle(b.c, b.r * 0.52f, col, 24, b.r * 0.28f);
}

void speaker(ImDrawList* dl, const Box& b, ImU32 col, bool waves) {
    dl->AddRectFilled(b.at(-0.8f, -0.28f), b.at(-0.4f, 0.28f), col);
    dl->AddQuadFilled(b.at(-0.45f, -0.28f), b.at(0.1f, -0.75f), b.at(0.1f, 0.75f),
                      b.at(-0.45f, 0.28f), col);
    if (waves) {
        // Two arcs around the cone's mouth, each reaching 0.8 radians (about 46 degrees) above and
        // below the level line on the right.
        for (float r : {0.45f, 0.8f}) {
            dl->PathArcTo(b.at(0.05f, 0), b.r * r, -0.8f, 0.8f, 12);
            dl->PathStroke(col, 0, b.r * 0.12f);
        }
    } else {
        dl->AddLine(b.at(0.35f, -0.35f), b.at(0.85f, 0.35f), col, b.r * 0.14f);
        dl->AddLine(b.at(0.35f, 0.35f), b.at(0.85f, -0.35f), col, b.r * 0.14f);
    }
}

void car(ImDrawList* dl, const Box& b, ImU32 col) {
    dl->AddRectFilled(b.at(-0.95f, -0.05f), b.at(0.95f, 0.45f), col, b.r * 0.15f);
    dl->AddQuadFilled(b.at(-0.55f, -0.05f), b.at(-0.3f, -0.5f), b.at(0.35f, -0.5f),
                      b.at(0.6f, -0.05f), col);
    // The wheels have a fixed dark colour and are drawn last, so they stand out against the body.
    ImU32 dark = IM_COL32(20, 20, 28, 255);
    dl->AddCircleFilled(b.at(-0.55f, 0.48f), b.r * 0.24f, dark, 16);
    dl->AddCircleFilled(b.at(0.55f, 0.48f), b.r * 0.24f, dark, 16);
}

}  // namespace

// Must hold every name draw() accepts: draw() answers from this list when its rectangle is empty.
bool known(std::string_view n) {
    static const char* const kNames[] = {
        "heart", "life",    "star",     "lock",  "coin", "cash",  "pause", "play",  "home",
        "retry", "restart", "next",     "back",  "left", "right", "up",    "gas",   "down",
        "brake", "gear",    "settings", "sound", "mute", "music", "car",   "video", "gift",
        "close", "check",   "trophy",   "cart",  "shop", "info",  "clock", "flag",  "exit"};
    for (const char* k : kNames)
        if (n == k) return true;
    return false;
}

bool draw(ImDrawList* dl, std::string_view n, ImVec2 mn, ImVec2 mx, ImU32 col) {
    // The shorter side decides: a rectangle of 100 by 40 gives r = 20, centred in both directions.
    Box b{{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f}, std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f};
    // An empty or inverted rectangle draws nothing, yet the result still tells whether the name
    // exists.
    if (b.r <= 0) return known(n);
    const float w = b.r * 0.16f;
    if (n == "heart" || n == "life")
        heart(dl, b, col);
    else if (n == "star")
        star(dl, b, col);
    else if (n == "lock")
        lock(dl, b, col);
    else if (n == "coin" || n == "cash")
        coin(dl, b, col);
    else if (n == "pause") {
        dl->AddRectFilled(b.at(-0.55f, -0.65f), b.at(-0.15f, 0.65f), col, b.r * 0.08f);
        dl->AddRectFilled(b.at(0.15f, -0.65f), b.at(0.55f, 0.65f), col, b.r * 0.08f);
    } else if (n == "play") {
        dl->AddTriangleFilled(b.at(-0.5f, -0.7f), b.at(0.75f, 0), b.at(-0.5f, 0.7f), col);
    } else if (n == "home") {
        dl->AddTriangleFilled(b.at(0, -0.85f), b.at(0.9f, 0), b.at(-0.9f, 0), col);
        dl->AddRectFilled(b.at(-0.6f, -0.05f), b.at(0.6f, 0.8f), col);
        dl->AddRectFilled(b.at(-0.18f, 0.3f), b.at(0.18f, 0.8f), IM_COL32(0, 0, 0, 120));
    } else if (n == "retry" || n == "restart") {
        // Sweeps from -63 to 252 degrees, clockwise on screen, and leaves a gap of 45 degrees at
        // the top for the arrow.
        dl->PathArcTo(b.c, b.r * 0.62f, -kPi * 0.35f, kPi * 1.4f, 24);
        dl->PathStroke(col, 0, w * 1.3f);
        // The point where the arc starts; its angle and radius must change together with those of
        // the arc, or the arrowhead comes loose.
        ImVec2 tip = b.at(std::cos(-kPi * 0.35f) * 0.62f, std::sin(-kPi * 0.35f) * 0.62f);
        dl->AddTriangleFilled({tip.x - b.r * 0.35f, tip.y - b.r * 0.2f},
                              {tip.x + b.r * 0.25f, tip.y - b.r * 0.45f},
                              {tip.x + b.r * 0.15f, tip.y + b.r * 0.3f}, col);
    } else if (n == "next" || n == "right")
        chevron(dl, b, col, 0);
    else if (n == "back" || n == "left")
        chevron(dl, b, col, kPi);
    else if (n == "up" || n == "gas")
        chevron(dl, b, col, -kPi / 2);
    else if (n == "down" || n == "brake")
        chevron(dl, b, col, kPi / 2);
    else if (n == "gear" || n == "settings")
        gear(dl, b, col);
    else if (n == "sound")
        speaker(dl, b, col, true);
    else if (n == "mute")
        speaker(dl, b, col, false);
    else if (n == "music") {
        dl->AddCircleFilled(b.at(-0.35f, 0.55f), b.r * 0.25f, col, 16);
        dl->AddCircleFilled(b.at(0.5f, 0.4f), b.r * 0.25f, col, 16);
        // The stems stand just inside the right edge of each note head: -0.35 + 0.25 = -0.10 for
        // the first, with the stem at -0.13.
        dl->AddLine(b.at(-0.13f, 0.55f), b.at(-0.13f, -0.65f), col, w);
        dl->AddLine(b.at(0.72f, 0.4f), b.at(0.72f, -0.8f), col, w);
        dl->AddLine(b.at(-0.13f, -0.65f), b.at(0.72f, -0.8f), col, w * 1.8f);
    } else if (n == "car")
        car(dl, b, col);
    else if (n == "video") {
        dl->AddRectFilled(b.at(-0.9f, -0.55f), b.at(0.45f, 0.55f), col, b.r * 0.15f);
        // The lens triangle touches the body with its tip at 0.45, the body's right edge, and
        // widens outwards.
        dl->AddTriangleFilled(b.at(0.45f, 0), b.at(0.95f, -0.5f), b.at(0.95f, 0.5f), col);
        dl->AddTriangleFilled(b.at(-0.45f, -0.3f), b.at(0.1f, 0), b.at(-0.45f, 0.3f),
                              IM_COL32(0, 0, 0, 150));
    } else if (n == "gift") {
        dl->AddRectFilled(b.at(-0.8f, -0.2f), b.at(0.8f, 0.85f), col, b.r * 0.08f);
        dl->AddRectFilled(b.at(-0.9f, -0.5f), b.at(0.9f, -0.15f), col, b.r * 0.08f);
        ImU32 ribbon = IM_COL32(220, 40, 60, 255);
        dl->AddRectFilled(b.at(-0.14f, -0.5f), b.at(0.14f, 0.85f), ribbon);
        dl->AddCircle(b.at(-0.3f, -0.65f), b.r * 0.22f, ribbon, 12, w);
        dl->AddCircle(b.at(0.3f, -0.65f), b.r * 0.22f, ribbon, 12, w);
    } else if (n == "close" || n == "exit") {
        dl->AddLine(b.at(-0.6f, -0.6f), b.at(0.6f, 0.6f), col, w * 1.5f);
        dl->AddLine(b.at(-0.6f, 0.6f), b.at(0.6f, -0.6f), col, w * 1.5f);
    } else if (n == "check") {
        dl->AddLine(b.at(-0.7f, 0.05f), b.at(-0.2f, 0.55f), col, w * 1.6f);
        dl->AddLine(b.at(-0.2f, 0.55f), b.at(0.75f, -0.55f), col, w * 1.6f);
    } else if (n == "trophy") {
        // Only the bottom corners are rounded, which turns the rectangle into a cup with a flat
        // rim.
        dl->AddRectFilled(b.at(-0.55f, -0.8f), b.at(0.55f, -0.1f), col, b.r * 0.3f,
                          ImDrawFlags_RoundCornersBottom);
        dl->AddRectFilled(b.at(-0.1f, -0.15f), b.at(0.1f, 0.5f), col);
        dl->AddRectFilled(b.at(-0.45f, 0.5f), b.at(0.45f, 0.8f), col, b.r * 0.05f);
        dl->AddCircle(b.at(-0.6f, -0.5f), b.r * 0.25f, col, 12, w);
        dl->AddCircle(b.at(0.6f, -0.5f), b.r * 0.25f, col, 12, w);
    } else if (n == "cart" || n == "shop") {
        dl->AddLine(b.at(-0.9f, -0.6f), b.at(-0.6f, -0.6f), col, w);
        dl->AddQuadFilled(b.at(-0.6f, -0.4f), b.at(0.85f, -0.4f), b.at(0.65f, 0.3f),
                          b.at(-0.45f, 0.3f), col);
        dl->AddCircleFilled(b.at(-0.35f, 0.62f), b.r * 0.14f, col, 12);
        dl->AddCircleFilled(b.at(0.5f, 0.62f), b.r * 0.14f, col, 12);
    } else if (n == "info") {
        dl->AddCircle(b.c, b.r * 0.85f, col, 28, w);
        // Negative y is up, so the dot sits above the stem.
        dl->AddCircleFilled(b.at(0, -0.42f), b.r * 0.12f, col, 12);
        dl->AddLine(b.at(0, -0.15f), b.at(0, 0.5f), col, w * 1.2f);
    } else if (n == "clock") {
        dl->AddCircle(b.c, b.r * 0.85f, col, 28, w);
        dl->AddLine(b.c, b.at(0, -0.55f), col, w);
        dl->AddLine(b.c, b.at(0.4f, 0.1f), col, w);
    } else if (n == "flag") {
        dl->AddLine(b.at(-0.6f, -0.85f), b.at(-0.6f, 0.85f), col, w);
        // A board of four columns and three rows; cells with an even i + j are filled, six of the
        // twelve, and the rest show the background.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                if ((i + j) % 2 == 0)
                    dl->AddRectFilled(b.at(-0.55f + 0.35f * static_cast<float>(i),
                                           -0.8f + 0.33f * static_cast<float>(j)),
                                      b.at(-0.2f + 0.35f * static_cast<float>(i),
                                           -0.47f + 0.33f * static_cast<float>(j)),
                                      col);
    } else {
        // No branch matched, so nothing has been drawn.
        return false;
    }
    return true;
}

}  // namespace sw::icons
