// How the window reads a widget's style words: whole words only, in any order and spacing, with
// the synonyms and precedences the builders rely on. Built only with the window.
#include <gtest/gtest.h>

#if defined(STUNTWAY_UI_STYLE_TEST)

#include "front/ui_style.h"

namespace sw::test {
namespace {

using Colour = UiLook::Colour;
using Size = UiLook::TextSize;
using Align = UiLook::Align;

// A style that names no colour, such as a plain "button", reads as Image, so that value doubles as
// the result for a word that is not known. Each row is read by its own readStyle call and depends
// on no other row.
TEST(UiStyle, ButtonColoursTakeTheFirstNamedInPrecedence) {
    struct Case {
        const char* style;
        Colour colour;
    };
    // The two rows with two colour words put the losing word first: "gold primary" must give Green
    // and "dark danger" Red, so a reader that simply took the leftmost colour would fail both.
    const Case cases[] = {
        {"button", Colour::Image},
        {"button primary big", Colour::Green},
        {"button play", Colour::Green},
        {"button danger", Colour::Red},
        {"button reward", Colour::Gold},
        {"button secondary small", Colour::Dark},
        {"button blue", Colour::Blue},
        {"button gold primary", Colour::Green},  // green outranks gold whatever the order
        {"button dark danger", Colour::Red},
        {"button playful", Colour::Image},  // a word is whole or nothing
    };
    // The style is printed with a failure because every row shares this one line; EXPECT rather
    // than ASSERT lets the remaining rows run after a mismatch.
    for (const Case& c : cases) EXPECT_EQ(readStyle(c.style).colour, c.colour) << c.style;
}

TEST(UiStyle, WordsAndSynonyms) {
    struct Case {
        const char* style;
        bool panel, shade, button, clips, control, hidden;
    };
    // The flags are independent: "hidden button" sets both hidden and button, so hiding a widget
    // does not stop it being a button. "panels buttons controls" begins each word with a known one
    // and must still set nothing.
    const Case cases[] = {
        {"panel", true, false, false, false, false, false},
        {"  panel   ", true, false, false, false, false, false},
        {"dim", false, true, false, false, false, false},
        {"backdrop", false, true, false, false, false, false},
        {"overlay", false, true, false, false, false, false},
        {"scroll", false, false, false, true, false, false},
        {"mask viewport", false, false, false, true, false, false},
        {"control", false, false, false, false, true, false},
        {"hidden button", false, false, true, false, false, true},
        {"panels buttons controls", false, false, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const UiLook l = readStyle(c.style);
        // The quotes make the outer spaces of a style like "  panel   " visible in the failure
        // message.
        EXPECT_EQ(l.panel, c.panel) << '"' << c.style << '"';
        EXPECT_EQ(l.shade, c.shade) << '"' << c.style << '"';
        EXPECT_EQ(l.button, c.button) << '"' << c.style << '"';
        EXPECT_EQ(l.clips, c.clips) << '"' << c.style << '"';
        EXPECT_EQ(l.control, c.control) << '"' << c.style << '"';
        EXPECT_EQ(l.hidden, c.hidden) << '"' << c.style << '"';
    }
}

TEST(UiStyle, ScreenRulesAndAdSpots) {
    using Spot = UiLook::AdSpot;
    struct Case {
        const char* style;
        bool modal, loading;
        Spot spot;
    };
    // "banner" alone reserves no spot, only "bannerspot" does, and a spot is found beside another
    // word, as after "backdrop".
    const Case cases[] = {
        {"panel modal", true, false, Spot::None},
        {"overlay loading", false, true, Spot::None},
        {"backdrop bannerspot", false, false, Spot::Banner},
        {"rectspot", false, false, Spot::Rect},
        {"banner", false, false, Spot::None},
        {"panel", false, false, Spot::None},
    };
    for (const Case& c : cases) {
        const UiLook l = readStyle(c.style);
        EXPECT_EQ(l.modal, c.modal) << c.style;
        EXPECT_EQ(l.loading, c.loading) << c.style;
        EXPECT_EQ(l.adSpot, c.spot) << c.style;
    }
}

TEST(UiStyle, TextSizeOutlineAndAlignment) {
    struct Case {
        const char* style;
        Size size;
        bool big, small, outlined;
        Align align;
    };
    // Size and the big and small flags are kept apart: "title big" stays Title with big set. No
    // row has a word for the outline; it comes with "title" and "hud". "heading title" gives Title
    // although heading stands first, "left right" gives Left, and "subtitle" must not match on its
    // ending, so it keeps Body, Centre and no outline.
    const Case cases[] = {
        {"label", Size::Body, false, false, false, Align::Centre},
        {"label heading left", Size::Heading, false, false, false, Align::Left},
        {"title big", Size::Title, true, false, true, Align::Centre},
        {"heading title", Size::Title, false, false, true, Align::Centre},
        {"hud right", Size::Body, false, false, true, Align::Right},
        {"left right", Size::Body, false, false, false, Align::Left},
        {"label small", Size::Body, false, true, false, Align::Centre},
        {"subtitle", Size::Body, false, false, false, Align::Centre},
    };
    for (const Case& c : cases) {
        const UiLook l = readStyle(c.style);
        EXPECT_EQ(l.text, c.size) << c.style;
        EXPECT_EQ(l.big, c.big) << c.style;
        EXPECT_EQ(l.small, c.small) << c.style;
        EXPECT_EQ(l.outlined, c.outlined) << c.style;
        EXPECT_EQ(l.align, c.align) << c.style;
    }
}

}  // namespace
}  // namespace sw::test

#endif
