/*
 * Turns a string of style words parted by spaces into the flags and choices of a UiLook. readStyle
 * asks Words about one word after another, and each question walks the string from its start, so
 * the order of the words in the string does not matter. Where several words compete for one field,
 * the order of the tests decides, and a word not asked about changes nothing.
 */
#include "front/ui_style.h"

#include <initializer_list>

namespace sw {
namespace {

// Reads the style once per widget, so a plain scan for each word will do.
struct Words {
    std::string_view style;
    bool has(std::string_view word) const {
        std::size_t i = 0;
        while (i < style.size()) {
            while (i < style.size() && style[i] == ' ') ++i;
            std::size_t j = i;
            while (j < style.size() && style[j] != ' ') ++j;
            // Whole words only: in "big title" the pieces are [0, 3) and [4, 9), so "tit" is not
            // found. After trailing spaces i and j both equal size(); substr accepts that start
            // and gives an empty piece, which matches no real word.
            if (style.substr(i, j - i) == word) return true;
            i = j;
        }
        return false;
    }
    bool any(std::initializer_list<std::string_view> words) const {
        for (std::string_view w : words)
            if (has(w)) return true;
        return false;
    }
};

}  // namespace

UiLook readStyle(std::string_view style) {
    const Words w{style};
    UiLook l;
    l.panel = w.has("panel");
    l.shade = w.any({"dim", "backdrop", "overlay"});
    l.button = w.has("button");
    l.round = w.has("round");
    // The first named colour in this order wins.
    if (w.any({"primary", "green", "play"}))
        l.colour = UiLook::Colour::Green;
    else if (w.any({"danger", "red"}))
        l.colour = UiLook::Colour::Red;
    else if (w.any({"gold", "yellow", "reward"}))
        l.colour = UiLook::Colour::Gold;
    else if (w.any({"dark", "secondary"}))
        l.colour = UiLook::Colour::Dark;
    else if (w.has("blue"))
        l.colour = UiLook::Colour::Blue;
    l.bar = w.has("bar");
    l.ring = w.has("ring");
    l.lock = w.has("lock");
    l.shine = w.has("shine");
    l.icon = w.has("icon");
    l.clips = w.any({"viewport", "mask", "scroll"});
    l.fade = w.has("fade");
    l.effect = w.has("effect");
    l.control = w.has("control");
    l.hidden = w.has("hidden");
    l.modal = w.has("modal");
    l.loading = w.has("loading");
    if (w.has("bannerspot"))
        l.adSpot = UiLook::AdSpot::Banner;
    else if (w.has("rectspot"))
        l.adSpot = UiLook::AdSpot::Rect;
    // Title wins when both words are given, and it also sets the outline below.
    if (w.has("title"))
        l.text = UiLook::TextSize::Title;
    else if (w.has("heading"))
        l.text = UiLook::TextSize::Heading;
    l.big = w.has("big");
    l.small = w.has("small");
    l.outlined = w.any({"hud", "title"});
    if (w.has("left"))
        l.align = UiLook::Align::Left;
    else if (w.has("right"))
        l.align = UiLook::Align::Right;
    return l;
}

}  // namespace sw
