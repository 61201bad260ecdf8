// Draws the game's widgets with Dear ImGui and turns the mouse into button clicks.
//
// Every live object with a UiRect is drawn, parents before children, roots in the order they
// were made (a Canvas's sortOrder first); the trees are found from the engine's live rects. The reference layout (1280x720) is scaled uniformly to
// the window and centred; a rect as large as the reference screen covers the whole window. An
// object's position is its UiRect centre plus the local x/y of itself and its ancestors (y up),
// which is how a scrolled content row moves its children.
//
// What is drawn comes from the components, shaped by UiRect::style, a list of words:
//   panel        a rounded card (the Image colour, if not plain white, fills it); a panel as
//                large as the screen shades the game and puts the card around its contents
//   dim          a full-window shade (backdrop, overlay mean the same)
//   button       a raised button; any object with a Button is one. Colours: primary (green),
//                danger (red), gold, dark, blue (the default) or the Image colour. round: a disc
//   bar          a progress bar from the Image's fillAmount; ring: a ring (Image::radial too)
//   lock         a shaded lock over the rect; shine: a glowing outline
//   viewport     clips its children to its rect (mask, scroll mean the same)
//   title, heading, big, small, hud   text sizes and outlines; left, right: text alignment
//   control      a touch driving button, held while pressed; which one is UiRect::role
//                (SteerLeft, SteerRight, Brake, Gas). The steering pair shows with the
//                touch-screen scheme only
//   fade         an Image that fades from its colour to clear in 0.7 s each time it is shown
//                and each time the camera cuts (the game re-shows it at every cut)
//   effect       a full-screen effect: speed streaks for UiRole::SpeedStreaks, else sparkles
//   icon         an Image drawn as an icon: its sprite, else a disc of its colour
//   hidden       layout only, nothing drawn
//   modal        a card that dims the whole window behind it
//   loading      a loading screen: drawn opaque over the whole window; only the last one shown
//                draws, and nothing but its own contents draws over it
//   bannerspot, rectspot   a backdrop put where the standard or the rectangle banner shows
// A viewport's content scrolls sideways with the mouse wheel and by dragging (a drag is not a
// click), never further out than its contents reach.
// The words are read once per widget (ui_style.h), and again only when its style changes.
// A Canvas whose render mode is not ScreenSpaceOverlay is not drawn, nor is anything under it.
// An Image with a known sprite name draws that icon (see icons.h); otherwise an Image is a
// rectangle of its colour, cut to its fillAmount. Text is fitted into its rect.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "front/ui_style.h"
#include "platform/ads.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace sw {

class Engine;
class GameObject;

// The touch-screen driving buttons, as held this frame.
struct TouchControls {
    bool left = false, right = false, gas = false, brake = false;
};

struct UiFonts {
    ImFont* fonts[3] = {nullptr, nullptr, nullptr};
    float pixels[3] = {20, 36, 72};
    // The smallest baked font at least `px` tall (the largest when none is).
    ImFont* pick(float px) const;
};

// Fonts baked for the UI's scale (the window against the 1280x720 layout), so large windows
// get sharp text rather than magnified glyphs: a system sans if one is installed, else
// ImGui's own. Call between frames, with an ImGui context current.
UiFonts loadUiFonts(float scale);

class UiDrawer {
  public:
    explicit UiDrawer(UiFonts fonts) : fonts_(fonts) {}

    // Draws everything over the display (ImGui frame in progress) and handles the mouse;
    // clicks reach the game at the end, after drawing.
    void frame(Engine& engine, double realNow);

    void setFonts(UiFonts fonts) {
        fonts_ = fonts;
        for (auto& [serial, w] : widgets_) w.fit.valid = false;
    }
    // A relaunch: handles of the old game's objects mean nothing in the new one.
    void reset();

    // Where the object of that name was drawn last (window coordinates: left, top, right,
    // bottom), the topmost when several were; for play-tests that click like a person.
    std::optional<ImVec4> rectOf(const std::string& objectName) const;

    const TouchControls& touch() const { return touch_; }
    // The on-screen driving buttons: `live` while a level is being driven (never under a panel
    // or a result), `shown` when touch is in use; live but not shown, a press still finds them.
    void setPedals(bool live, bool shown) {
        pedalsLive_ = live;
        pedalsShown_ = shown;
    }
    // The mouse is over something the player can press (widgets, ads, touch buttons).
    bool pointerOverUi() const { return pointerOverUi_; }
    int widgetsDrawn() const { return drawn_; }

  private:
    // The last fitted text of a widget: its lines and font size.
    struct Fit {
        bool valid = false;
        std::array<long, 3> dims{};  // width and height in tenths, size in hundredths
        std::string text;
        float size = 0;
        std::vector<std::string> lines;
    };
    // What the drawer keeps of a widget (a UiRect) between frames.
    struct Widget {
        std::uint32_t revision = 0;  // of the style `look` was read from
        UiLook look;
        std::uint64_t seen = 0;  // the last frame it was laid out
        Fit fit;
    };
    struct Item {
        GameObject* object = nullptr;
        Widget* widget = nullptr;
        ImVec2 min, max;
        ImVec4 clip;
        Obj target;           // the button a press here goes to (itself or an ancestor)
        bool blocks = false;  // catches the mouse (images and buttons do)
        bool dimmed = false;  // on or inside a button that cannot be pressed
        bool full = false;    // covers the whole window
        int depth = 0;
        ImVec2 contentMin, contentMax;  // its descendants' rects, when it has any
        bool hasContent = false;
        UiRole pedal = UiRole::None;  // a touch driving button, as shown this frame
        bool hidden = false;          // a steering button of another scheme
    };

    void layout(Engine& engine);
    Widget& widgetOf(const UiRect& rect);
    void visit(GameObject& o, ImVec2 offset, ImVec4 clip, Obj button, bool dimmed, int depth);
    void drawItem(ImDrawList* dl, const Item& it, bool hovered, bool held);
    void drawText(ImDrawList* dl, const Item& it);
    void drawToasts(ImDrawList* dl, double realNow);
    bool drawAds(ImDrawList* dl, double realNow);  // true when a full-screen ad covers the game
    void drawEffect(ImDrawList* dl, const Item& it);
    // Loading screens hide what would draw over them; ad backdrops move to their ads.
    void applyScreens();
    // The wheel and drags over a viewport; true when the mouse is dragging, not clicking.
    bool scrollViewports();
    // Where the window shows a banner, in window pixels (min, max).
    std::pair<ImVec2, ImVec2> bannerRect(const VisibleBanner& b) const;

    ImVec2 toScreen(ImVec2 ref) const {
        return {origin_.x + ref.x * scale_, origin_.y + ref.y * scale_};
    }
    float px(float ref) const { return ref * scale_; }
    bool mouseIn(ImVec2 mn, ImVec2 mx) const;

    // A widget tree's top object, in the order trees are drawn: by sort order, then creation.
    struct Root {
        GameObject* o;
        int sort;
        std::uint64_t serial;
    };

    UiFonts fonts_;
    std::vector<Item> items_;
    std::vector<Root> roots_;
    ImVec2 display_{1280, 720};
    ImVec2 origin_{0, 0};
    float scale_ = 1;
    Obj pressed_;  // the button the mouse went down on
    bool closePressed_ = false;
    TouchControls touch_;
    bool pedalsLive_ = true, pedalsShown_ = true;
    bool pointerOverUi_ = false;
    int drawn_ = 0;
    std::unordered_map<std::uint64_t, Widget> widgets_;  // by UiRect serial
    std::uint64_t frames_ = 0;
    double now_ = 0;
    std::map<std::uint64_t, double> fades_;  // fade objects -> when they were shown
    const void* camera_ = nullptr;
    std::uint64_t cameraSerial_ = 0;
    double cutAt_ = -1e9;
    // A drag over a viewport: the content it moves, and whether it has gone past a click.
    Obj dragContent_;
    float dragLastX_ = 0, dragFromX_ = 0;
    bool dragging_ = false;
    // The full-screen ad being shown: its length, to draw a video's progress.
    std::string adShowing_;
    double adLength_ = 0;
};

}  // namespace sw
