// A widget's style words (UiRect::style) as the window reads them, once per widget and again
// only when they change. The vocabulary is listed in ui_draw.h.
#pragma once

#include <string_view>

namespace sw {

struct UiLook {
    // A button's named colour; Image takes the Image's colour (blue when that is plain white).
    enum class Colour { Image, Green, Red, Gold, Dark, Blue };
    enum class TextSize { Body, Heading, Title };
    enum class Align { Centre, Left, Right };

    bool panel = false;
    bool shade = false;  // dim, backdrop, overlay
    bool button = false;
    bool round = false;
    Colour colour = Colour::Image;
    bool bar = false, ring = false, lock = false, shine = false, icon = false;
    bool clips = false;  // viewport, mask, scroll
    bool fade = false, effect = false, control = false, hidden = false;
    bool modal = false;    // a card that dims the whole window behind it
    bool loading = false;  // a loading screen: opaque, and nothing else shows over it
    // A backdrop drawn where that ad shows, at any window size.
    enum class AdSpot { None, Banner, Rect };
    AdSpot adSpot = AdSpot::None;
    TextSize text = TextSize::Body;
    bool big = false, small = false;
    bool outlined = false;  // hud, title
    Align align = Align::Centre;
};

UiLook readStyle(std::string_view style);

}  // namespace sw
