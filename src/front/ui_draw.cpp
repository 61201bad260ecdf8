/*
 * Turns the scene's widget objects into ImGui draw calls, and the mouse into button clicks and
 * touch pedals, once a frame. `frame` computes the scale, has `layout` and `visit` flatten the
 * object trees into `items_` from back to front, finds the item under the mouse, draws, and clicks
 * at the very end. Items point into `widgets_`, which keeps parsed styles and fitted text from
 * frame to frame. Toasts and ads are drawn after the widgets, and a full-screen ad takes the mouse
 * away from them.
 */
#include "front/ui_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "front/icons.h"
#include "front/renderer.h"
#include "front/ui_cover.h"
#include "front/ui_style.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace sw {
namespace {

constexpr float kRefW = 1280, kRefH = 720;
constexpr float kPi = 3.14159265f;
// Ad sizes are in dp, one reference pixel each; a standard banner shows as the 728x90
// adaptive banner a landscape screen gets.
constexpr float kDp = 1.0f;

ImU32 col(glm::vec4 c, float alphaScale = 1) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}
ImU32 col(ImVec4 c, float alphaScale = 1) {
    c.w = std::clamp(c.w * alphaScale, 0.0f, 1.0f);
    return ImGui::ColorConvertFloat4ToU32(c);
}
ImVec4 shade(ImVec4 c, float f) {
    return {std::clamp(c.x * f, 0.0f, 1.0f), std::clamp(c.y * f, 0.0f, 1.0f),
            std::clamp(c.z * f, 0.0f, 1.0f), c.w};
}
// Moves each channel the fraction `t` of its way to white: 0.16 with t = 0.12 becomes about 0.26.
// Alpha stays as it is.
ImVec4 lighten(ImVec4 c, float t) {
    return {c.x + (1 - c.x) * t, c.y + (1 - c.y) * t, c.z + (1 - c.z) * t, c.w};
}
ImVec4 v4(glm::vec4 c) { return {c.r, c.g, c.b, c.a}; }
// Callers read near-white as "no tint chosen" and put a colour of their own in its place. Alpha is
// not looked at.
bool plainWhite(glm::vec4 c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }

const ImVec4 kPanel(0.07f, 0.09f, 0.16f, 0.93f);
const ImVec4 kBlue(0.16f, 0.50f, 0.93f, 1);
const ImVec4 kGreen(0.20f, 0.74f, 0.33f, 1);
const ImVec4 kRed(0.88f, 0.27f, 0.27f, 1);
const ImVec4 kGold(0.97f, 0.72f, 0.16f, 1);
const ImVec4 kDark(0.24f, 0.27f, 0.36f, 1);
const ImVec4 kDisabled(0.40f, 0.42f, 0.47f, 1);

// A colour named by the style wins. Without one the image's tint is used, and an untinted or
// absent image gives blue.
ImVec4 buttonColor(UiLook::Colour named, const Image* img) {
    switch (named) {
        case UiLook::Colour::Green:
            return kGreen;
        case UiLook::Colour::Red:
            return kRed;
        case UiLook::Colour::Gold:
            return kGold;
        case UiLook::Colour::Dark:
            return kDark;
        case UiLook::Colour::Blue:
            return kBlue;
        case UiLook::Colour::Image:
            break;
    }
    if (img && !plainWhite(img->color)) return v4(img->color);
    return kBlue;
}

bool isPedal(UiRole r) {
    return r == UiRole::SteerLeft || r == UiRole::SteerRight || r == UiRole::Brake ||
           r == UiRole::Gas;
}

// The arrow a touch driving button shows.
const char* pedalIcon(UiRole r) {
    // Reached only with roles that passed `isPedal`, so the default case is the gas pedal.
    switch (r) {
        case UiRole::SteerLeft:
            return "left";
        case UiRole::SteerRight:
            return "right";
        case UiRole::Brake:
            return "down";
        default:
            return "up";
    }
}

// Text with a soft drop shadow (or an outline), readable over the 3D scene.
void shadowedText(ImDrawList* dl, ImFont* f, float size, ImVec2 p, ImU32 c, std::string_view s,
                  float outline, float alpha) {
    // Both ends are handed to ImGui, so the view need not end in a zero byte.
    const char* b = s.data();
    const char* e = s.data() + s.size();
    ImU32 dark = IM_COL32(0, 0, 0, static_cast<int>(160 * alpha));
    if (outline > 0) {
        // Eight dark copies, 45 degrees apart on a circle of radius `outline`, make the rim; the
        // coloured text goes over them last.
        for (int i = 0; i < 8; ++i) {
            float a = kPi * static_cast<float>(i) / 4;
            dl->AddText(f, size, {p.x + std::cos(a) * outline, p.y + std::sin(a) * outline}, dark,
                        b, e);
        }
    } else {
        dl->AddText(f, size, {p.x, p.y + std::max(1.0f, size * 0.06f)}, dark, b, e);
    }
    dl->AddText(f, size, p, c, b, e);
}

// Splits at spaces so that every line fits `width` (a word longer than that stands alone).
std::vector<std::string> wrap(ImFont* f, float size, const std::string& text, float width) {
    // Newlines split first, then spaces. Empty paragraphs are kept, so "a\n\nb" gives three lines
    // and an empty text gives one empty line. With a huge width newlines alone split, which
    // `drawText` uses for captions on one line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string trial = line.empty() ? word : line + " " + word;
            // An empty `line` takes its word without measuring, so a word wider than the limit is
            // placed and the loop still moves on.
            if (!line.empty() && f->CalcTextSizeA(size, 1e9f, 0, trial.c_str()).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = trial;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// A card's drop shadow, `off` down and right of the card (mn, mx) of corner radius `r`, drawn only
// where it shows past the card: filling the whole shadow under a large card cost a
// window-sized layer of blending for a few pixels of edge.
void shadowPast(ImDrawList* dl, ImVec2 mn, ImVec2 mx, ImVec2 off, ImU32 c, float r) {
    const ImVec2 smn(mn.x + off.x, mn.y + off.y), smx(mx.x + off.x, mx.y + off.y);
    const float edge = r + 1;  // the card's rounded corners, and a pixel of smoothing
    // The right-hand strip. For a card (100, 100)-(300, 200) with r = 10 and an offset of (4, 8),
    // it spans x 289 to 305 and y 108 to 209. The full rounded shadow is drawn and the clip keeps
    // this part of it.
    dl->PushClipRect({mx.x - edge, smn.y}, {smx.x + 1, smx.y + 1}, true);
    dl->AddRectFilled(smn, smx, c, r);
    dl->PopClipRect();
    // The bottom strip ends at the x where the right-hand one begins, 289 in the same example.
    // Were they to overlap, the translucent shadow would be blended twice there and show a darker
    // patch.
    dl->PushClipRect({smn.x, mx.y - edge}, {mx.x - edge, smx.y + 1}, true);
    dl->AddRectFilled(smn, smx, c, r);
    dl->PopClipRect();
}

// A window-wide shade around a card that covers (mn, mx) with corners of radius `r`: under the
// card's middle it would only be painted over.
void shadeAround(ImDrawList* dl, ImVec2 display, ImVec2 mn, ImVec2 mx, float r, ImU32 c) {
    const UiBox hole = coverHole(display.x, display.y, {mn.x, mn.y, mx.x, mx.y}, r);
    // A band can be empty: a card that reaches past the left edge of the window gives a hole
    // starting at 0, with nothing to shade beside it. A card too small for a hole gets the whole
    // window shaded in one band.
    for (const UiBox& b : bandsAround(display.x, display.y, hole))
        if (!b.empty()) dl->AddRectFilled({b.x0, b.y0}, {b.x1, b.y1}, c);
}

void ring(ImDrawList* dl, ImVec2 c, float r, float thick, float fill, ImU32 track, ImU32 bar) {
    dl->AddCircle(c, r, track, 48, thick);
    if (fill <= 0) return;
    // Starts at twelve o'clock and runs clockwise, since y grows down the screen: a fill of 0.25
    // ends at three o'clock. The number of segments follows the fill, with at least 8 so that a
    // short arc still looks round.
    float a0 = -kPi / 2;
    dl->PathArcTo(c, r, a0, a0 + 2 * kPi * std::min(fill, 1.0f),
                  std::max(8, static_cast<int>(48 * fill)));
    dl->PathStroke(bar, 0, thick);
}

}  // namespace

// Relies on `pixels` not falling with the index. The first font at least `px` high wins, so glyphs
// are shrunk rather than blown up; when none is large enough, the last one loaded serves. With
// sizes 20, 40 and 80, a request for 30 gets the 40 and one for 100 gets the 80.
ImFont* UiFonts::pick(float px) const {
    ImFont* best = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (!fonts[i]) continue;
        best = fonts[i];
        if (pixels[i] >= px) break;
    }
    return best ? best : ImGui::GetFont();
}

UiFonts loadUiFonts(float scale) {
    ImGuiIO& io = ImGui::GetIO();
    // Clearing the atlas destroys its fonts, so `ImFont` pointers from an earlier `UiFonts` must
    // not be used after this call.
    io.Fonts->Clear();
    UiFonts f;
    for (float& px : f.pixels) px *= scale;
    const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                                "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
    for (const char* path : candidates) {
        // ImGui treats a font file it cannot open as a programming error, so a plain `fopen` finds
        // out first whether the path exists.
        if (std::FILE* probe = std::fopen(path, "rb")) {
            std::fclose(probe);
            for (int i = 0; i < 3; ++i)
                f.fonts[i] = io.Fonts->AddFontFromFileTTF(path, f.pixels[i]);
            // When the first size fails to load, the next candidate path is tried.
            if (f.fonts[0]) return f;
        }
    }
    // No system font: ImGui's own, scaled.
    ImFont* d = io.Fonts->AddFontDefault();
    // The three slots share the one font at its own 13 pixel size, so `pick` returns it whatever
    // size is asked for and ImGui stretches it.
    for (int i = 0; i < 3; ++i) {
        f.fonts[i] = d;
        f.pixels[i] = 13;
    }
    return f;
}

// Finds or makes the cached entry for a rect, keyed by its serial. The style string is parsed
// again only when its revision changed. Items keep pointers to the entries while later widgets are
// still being added, so the map has to be of a kind that leaves its elements in place.
UiDrawer::Widget& UiDrawer::widgetOf(const UiRect& rect) {
    auto [at, added] = widgets_.try_emplace(rect.serial());
    Widget& w = at->second;
    if (added || w.revision != rect.styleRevision()) {
        w.revision = rect.styleRevision();
        w.look = readStyle(rect.style());
    }
    w.seen = frames_;
    return w;
}

std::optional<ImVec4> UiDrawer::rectOf(const std::string& objectName) const {
    // Searched from the end, so of several widgets with one name the one drawn last, on top, is
    // found. The answer comes from the latest layout, which leaves out inactive objects.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->object->name == objectName)
            return ImVec4(it->min.x, it->min.y, it->max.x, it->max.y);
    return std::nullopt;
}

// Forgets everything tied to the objects seen so far. Items and widgets go together because the
// first point into the second, and a press begun before the reset cannot end as a click after it.
// With the camera cleared, the next frame that has one counts as a cut, which restarts the fades.
void UiDrawer::reset() {
    items_.clear();
    pressed_ = Obj{};
    closePressed_ = false;
    touch_ = {};
    fades_.clear();
    widgets_.clear();
    camera_ = nullptr;
    cameraSerial_ = 0;
}

bool UiDrawer::mouseIn(ImVec2 mn, ImVec2 mx) const {
    ImVec2 m = ImGui::GetIO().MousePos;
    return m.x >= mn.x && m.x <= mx.x && m.y >= mn.y && m.y <= mx.y;
}

void UiDrawer::layout(Engine& engine) {
    // Emptied before the sweep below, which may erase widgets that the old items point to. At
    // frame 1200 the sweep drops a widget last seen at frame 599 and keeps one seen at 600.
    items_.clear();
    // Now and then, forget the widgets not drawn for a while (those of scenes gone by); items
    // point into this map only until the next layout.
    if (++frames_ % 600 == 0)
        for (auto it = widgets_.begin(); it != widgets_.end();)
            it = it->second.seen + 600 < frames_ ? widgets_.erase(it) : std::next(it);
    // The trees holding a live widget, found from the engine's list of live rects rather than by
    // walking every object (a level's thousands hold none).
    std::vector<Root>& roots = roots_;
    // A member rather than a local, so its storage is reused from frame to frame.
    roots.clear();
    for (const UiRect* rect : UiRect::live(engine)) {
        GameObject* o = &rect->gameObject();
        while (GameObject* p = o->transform.parent().get()) o = p;
        if (o->destroying() || !o->activeInHierarchy()) continue;
        // Many rects share one root, and it must be visited once or its whole tree would be laid
        // out and drawn again.
        if (std::any_of(roots.begin(), roots.end(), [o](const Root& r) { return r.o == o; }))
            continue;
        const Canvas* cv = o->get<Canvas>();
        // The lowest serial among the root's components settles the order between roots of equal
        // sort order. A root without components keeps the largest value and goes last.
        std::uint64_t serial = ~0ull;
        for (const auto& c : o->components()) serial = std::min(serial, c->serial());
        roots.push_back({o, cv ? cv->sortOrder : 0, serial});
    }
    // Lower sort orders come first and are therefore drawn underneath; hit testing runs through
    // the items from the other end.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        return a.sort != b.sort ? a.sort < b.sort : a.serial < b.serial;
    });
    ImVec4 all(0, 0, display_.x, display_.y);
    for (const Root& r : roots) visit(*r.o, ImVec2(0, 0), all, Obj{}, false, 0);
}

// Walks a subtree depth first and appends an item for each enabled rect, so a parent lies under
// its children and an earlier sibling under a later one. Offset, clip, button and dimming are
// passed by value: what a widget changes reaches its descendants but not its siblings.
void UiDrawer::visit(GameObject& o, ImVec2 offset, ImVec4 clip, Obj button, bool dimmed,
                     int depth) {
    if (!o.activeInHierarchy()) return;
    // A canvas that is not a screen overlay drops out here together with everything below it. A
    // disabled canvas component does not have this effect.
    if (const Canvas* cv = o.get<Canvas>();
        cv && cv->enabled() && cv->renderMode != RenderMode::ScreenSpaceOverlay)
        return;
    // Only local positions are summed up on the way down; rotation and scale play no part in the
    // layout.
    glm::vec3 lp = o.transform.localPosition();
    offset.x += lp.x;
    offset.y -= lp.y;  // our y runs down the screen
    const UiRect* rect = o.get<UiRect>();
    const Button* btn = o.get<Button>();
    // The nearest enabled button above a widget becomes its target, which is how a click on a
    // caption reaches the button that holds it. Once a button cannot be pressed, everything below
    // it stays dimmed, even a button that could be.
    if (btn && btn->enabled()) {
        button = o.id();
        dimmed = dimmed || !btn->interactable;
    }
    if (rect && rect->enabled()) {
        Item it;
        it.object = &o;
        // `center` is already a position in the layout, so the offset adds just what the
        // transforms moved. A level centred at 380 under a row shifted by -240 lands at 140.
        ImVec2 c(rect->center.x + offset.x, rect->center.y + offset.y);
        // A rect of at least 1267.2 x 712.8, centred within 2 units, is meant to fill the screen.
        // It is stretched over the whole window, including the margins left beside the layout when
        // the window is not 16:9.
        if (rect->size.x >= kRefW * 0.99f && rect->size.y >= kRefH * 0.99f &&
            std::abs(c.x - kRefW / 2) < 2 && std::abs(c.y - kRefH / 2) < 2) {
            it.min = ImVec2(0, 0);
            it.max = display_;
            it.full = true;
        } else {
            it.min = toScreen({c.x - rect->size.x / 2, c.y - rect->size.y / 2});
            it.max = toScreen({c.x + rect->size.x / 2, c.y + rect->size.y / 2});
        }
        // Set before the clip is narrowed below, so a viewport is clipped by its ancestors and not
        // by itself.
        it.clip = clip;
        it.target = button;
        it.widget = &widgetOf(*rect);
        const UiLook& look = it.widget->look;
        const Image* img = o.get<Image>();
        // Says whether the item stops the mouse. Plain text does not, so the search under the
        // mouse goes on to what lies beneath it.
        it.blocks = (btn && btn->enabled()) || (img && img->enabled()) || look.panel ||
                    look.shade || look.button;
        it.dimmed = dimmed;
        it.depth = depth;
        if (look.control) {
            if (isPedal(rect->role)) it.pedal = rect->role;
            // Left and right belong to the touch-screen scheme; the pedals show with every scheme.
            bool touchScheme =
                vehicles::settings().mobileController == vehicles::MobileController::TouchScreen;
            // Under the other control schemes the steering arrows stay in the list but are neither
            // drawn nor pressed.
            bool steering = it.pedal == UiRole::SteerLeft || it.pedal == UiRole::SteerRight;
            if (steering && !touchScheme) {
                it.pedal = UiRole::None;
                it.hidden = true;
            }
            if (!pedalsLive_) {
                it.pedal = UiRole::None;
                it.hidden = true;
            }
            // Replaces the general rule above: a driving control stops the mouse only while it is
            // a live pedal, so a hidden one does not swallow clicks meant for what is behind it.
            it.blocks = it.pedal != UiRole::None;
        }
        items_.push_back(it);
        if (look.clips)
            clip = ImVec4(std::max(clip.x, it.min.x), std::max(clip.y, it.min.y),
                          std::min(clip.z, it.max.x), std::min(clip.w, it.max.y));
    }
    // The widget's own item, if it has one, was the last one added, so it is at `first - 1` and
    // its descendants start at `first`.
    std::size_t first = items_.size();
    for (Obj c : o.transform.children())
        if (GameObject* child = c.get()) visit(*child, offset, clip, button, dimmed, depth + 1);
    // Gathers the box around all descendants, which a full-window panel uses to draw its frame.
    // Nothing is added to `items_` from here on in this call, so the reference `self` stays valid.
    // `hasContent` needs at least one descendant that does not itself fill the window.
    if (rect && rect->enabled() && first > 0 && items_.size() > first) {
        Item& self = items_[first - 1];
        self.contentMin = items_[first].min;
        self.contentMax = items_[first].max;
        for (std::size_t i = first; i < items_.size(); ++i) {
            if (items_[i].full) continue;
            self.contentMin = ImVec2(std::min(self.contentMin.x, items_[i].min.x),
                                     std::min(self.contentMin.y, items_[i].min.y));
            self.contentMax = ImVec2(std::max(self.contentMax.x, items_[i].max.x),
                                     std::max(self.contentMax.y, items_[i].max.y));
            self.hasContent = true;
        }
    }
}

void UiDrawer::frame(Engine& engine, double realNow) {
    ImGuiIO& io = ImGui::GetIO();
    display_ = io.DisplaySize;
    // The smaller ratio makes the layout fit both ways, and the rest is split evenly. A 1920x1200
    // window gives a scale of 1.5 and an origin of (0, 60).
    scale_ = std::min(display_.x / kRefW, display_.y / kRefH);
    origin_ = ImVec2((display_.x - kRefW * scale_) / 2, (display_.y - kRefH * scale_) / 2);
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImDrawList* live = ImGui::GetForegroundDrawList();
    now_ = realNow;
    // A change of camera counts as a cut. The serial is compared as well because a new camera may
    // be allocated at the address of a deleted one.
    if (const Camera* cam = activeCamera(engine);
        cam != camera_ || (cam && cam->serial() != cameraSerial_)) {
        camera_ = cam;
        cameraSerial_ = cam ? cam->serial() : 0;
        cutAt_ = realNow;
    }

    layout(engine);
    applyScreens();
    // Fades start when first seen; forget those no longer shown so a later show starts over.
    std::map<std::uint64_t, double> fades;
    for (const Item& it : items_) {
        if (!it.widget->look.fade) continue;
        Obj id = it.object->id();
        // Index and generation together identify the object, so a new object in a reused slot gets
        // a fade of its own instead of the rest of the old one's.
        std::uint64_t key = static_cast<std::uint64_t>(id.index) << 32 | id.generation;
        auto f = fades_.find(key);
        fades[key] = f != fades_.end() ? f->second : realNow;
    }
    // The new map holds only the fades laid out in this frame, so replacing the old one forgets
    // the others.
    fades_ = std::move(fades);

    // The topmost item under the mouse takes it, unless an ImGui window (the F3 readout) has it.
    int hovered = -1;
    if (!io.WantCaptureMouse)
        for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
            // Besides its own rect an item needs the mouse inside its clip, so a level scrolled
            // out of the viewport cannot be hit where it is no longer visible.
            const Item& it = items_[static_cast<std::size_t>(i)];
            ImVec2 m = io.MousePos;
            if (!it.blocks || m.x < it.clip.x || m.y < it.clip.y || m.x > it.clip.z ||
                m.y > it.clip.w)
                continue;
            if (mouseIn(it.min, it.max)) {
                hovered = i;
                break;
            }
        }
    // Read before `drawAds` can close the ad. The mouse release that closes it therefore still
    // finds `hovered` at -1 and cannot also click a button underneath in the same frame.
    const std::optional<FullScreenAd> full =
        ads::installed() ? ads::sdk().fullScreen() : std::nullopt;
    if (full) hovered = -1;
    Obj hoverTarget = hovered >= 0 ? items_[static_cast<std::size_t>(hovered)].target : Obj{};
    // Stays false over a panel or picture that belongs to no button. Such an item still covers
    // what is behind it, so the press goes nowhere.
    bool hoverLive = false;
    if (GameObject* t = hoverTarget.get())
        if (const Button* b = t->get<Button>()) hoverLive = b->interactable && b->isLive();

    // An opaque loading screen hides everything laid out before it: that is not drawn at all.
    std::size_t firstDrawn = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        const UiLook& look = it.widget->look;
        // The exclusions match the early returns of `drawItem`: a hidden item, a pedal, a fade or
        // an effect leaves before the opaque loading fill is drawn and so would hide nothing. With
        // several loading screens the last one counts.
        if (look.loading && !look.hidden && !it.hidden && it.pedal == UiRole::None && !look.fade &&
            !look.effect)
            firstDrawn = i;
    }
    drawn_ = 0;
    for (std::size_t i = firstDrawn; i < items_.size(); ++i) {
        const Item& it = items_[i];
        // Lights up the button's own item and not the captions inside it, though these share its
        // target.
        bool isTarget = hoverLive && it.target == hoverTarget && it.object->get<Button>() &&
                        it.object->id() == hoverTarget;
        // `pressed_` is updated after drawing, so the pressed look begins one frame after the
        // mouse goes down.
        bool held = isTarget && io.MouseDown[0] && pressed_ == hoverTarget;
        // Pedals are matched by their place in the list and need no Button component.
        if (it.pedal != UiRole::None) {
            isTarget = static_cast<int>(i) == hovered;
            held = isTarget && io.MouseDown[0];
        }
        // A pedal that is not shown is skipped here alone; the loop that fills `touch_` still lets
        // it be pressed.
        if (it.pedal != UiRole::None && !pedalsShown_) continue;
        // A shine pulses every frame: over the rest, so that the steady widgets can be kept
        // as they are from frame to frame (ui_layer_cache.h). Nothing is laid over a glow.
        ImDrawList* to = it.widget->look.shine ? live : dl;
        to->PushClipRect(ImVec2(it.clip.x, it.clip.y), ImVec2(it.clip.z, it.clip.w), true);
        drawItem(to, it, isTarget, held);
        to->PopClipRect();
        ++drawn_;
    }

    // Touch driving buttons: held while the mouse is down on them.
    touch_ = {};
    // `touch_` is built anew each frame from the one hovered item, so the mouse holds at most one
    // pedal. Having the button down is enough: sliding from one pedal to the next switches over
    // without a new press.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.pedal == UiRole::None) continue;
        if (full || static_cast<int>(i) != hovered || !io.MouseDown[0]) continue;
        switch (it.pedal) {
            case UiRole::SteerLeft:
                touch_.left = true;
                break;
            case UiRole::SteerRight:
                touch_.right = true;
                break;
            case UiRole::Brake:
                touch_.brake = true;
                break;
            case UiRole::Gas:
                touch_.gas = true;
                break;
            default:
                break;
        }
    }
    drawToasts(dl, realNow);
    bool covered = drawAds(dl, realNow);

    // Tells whether the pointer is taken by a widget, an ad or a pedal in this frame.
    pointerOverUi_ =
        hovered >= 0 || covered || touch_.left || touch_.right || touch_.gas || touch_.brake;

    // Clicks: down and up on the same button, as a player presses one.
    Obj clicked;
    if (io.MouseClicked[0]) pressed_ = hoverLive ? hoverTarget : Obj{};
    // When `scrollViewports` reports true the press is dropped before the release is looked at, so
    // that gesture does not end as a click.
    if (scrollViewports()) pressed_ = Obj{};
    if (io.MouseReleased[0]) {
        if (pressed_ && hoverLive && hoverTarget == pressed_) clicked = pressed_;
        pressed_ = Obj{};
    }
    // Comes last because a click handler may change the scene, and the items hold plain pointers
    // to its objects. By now this frame has finished reading them.
    if (GameObject* g = clicked.get())
        if (Button* b = g->get<Button>()) b->click();
}

// Draws one widget by the first look that fits. Pedals, fades and effects are complete in
// themselves and return early. The rest get a backdrop if the style asks for one, then one body
// out of panel, shade, button or image, and then the text on top.
void UiDrawer::drawItem(ImDrawList* dl, const Item& it, bool hovered, bool held) {
    GameObject& o = *it.object;
    const UiLook& look = it.widget->look;
    if (look.hidden || it.hidden) return;
    const Image* img = o.get<Image>();
    // A disabled component is treated as missing from here on, so a disabled image gives neither a
    // tint nor a picture.
    if (img && !img->enabled()) img = nullptr;
    const Button* btn = o.get<Button>();
    if (btn && !btn->enabled()) btn = nullptr;
    const float alpha = it.dimmed ? 0.55f : 1.0f;
    ImVec2 mn = it.min, mx = it.max;
    ImVec2 size(mx.x - mn.x, mx.y - mn.y);
    ImVec2 c((mn.x + mx.x) / 2, (mn.y + mx.y) / 2);
    float shortSide = std::min(size.x, size.y);

    if (it.pedal != UiRole::None) {
        float r = shortSide / 2;
        dl->AddCircleFilled(c, r, held ? IM_COL32(255, 255, 255, 120) : IM_COL32(15, 20, 34, 120),
                            40);
        dl->AddCircle(c, r, IM_COL32(255, 255, 255, hovered ? 200 : 140), 40, px(3));
        float is = r * 0.42f;
        ImU32 ic = it.pedal == UiRole::Gas     ? IM_COL32(120, 255, 140, 230)
                   : it.pedal == UiRole::Brake ? IM_COL32(255, 130, 120, 230)
                                               : IM_COL32(255, 255, 255, 230);
        // The arrow sits above the middle to leave room for a caption. With r = 50 it reaches from
        // 26.25 above the centre to 15.75 below, and the caption starts 17.5 below.
        icons::draw(dl, pedalIcon(it.pedal), {c.x - is, c.y - is * 1.25f},
                    {c.x + is, c.y + is * 0.75f}, ic);
        bool pedal = it.pedal == UiRole::Brake || it.pedal == UiRole::Gas;
        if (const Text* t = o.get<Text>(); t && pedal) {
            float fs = std::min(px(20), r * 0.42f);
            ImFont* f = fonts_.pick(fs);
            ImVec2 ts = f->CalcTextSizeA(fs, 1e9f, 0, t->text.c_str());
            dl->AddText(f, fs, {c.x - ts.x / 2, c.y + r * 0.35f}, IM_COL32(255, 255, 255, 210),
                        t->text.c_str());
        }
        return;
    }
    if (look.fade) {
        Obj id = o.id();
        auto f = fades_.find(static_cast<std::uint64_t>(id.index) << 32 | id.generation);
        // Counts from the first sight or the last camera cut, whichever is later, so a cut plays
        // the fade again.
        double since = std::max(f != fades_.end() ? f->second : now_, cutAt_);
        float k = static_cast<float>(std::clamp(1.0 - (now_ - since) / 0.7, 0.0, 1.0));
        // Squaring makes the cover clear faster at first: halfway through the 0.7 seconds k is 0.5
        // and a quarter of the opacity is left.
        if (img && k > 0) dl->AddRectFilled(mn, mx, col(img->color, k * k));
        return;
    }
    if (look.effect) {
        drawEffect(dl, it);
        return;
    }
    // A card nearly opaque hides what is under its middle, so the shade and its shadow are
    // drawn only around it.
    const ImVec4 fill = img && !plainWhite(img->color) ? v4(img->color) : kPanel;
    // The default panel colour, with an alpha of 0.93, counts as solid. For a more translucent
    // card the backdrop has to be painted under its middle too, or the missing shade would show
    // through.
    const bool solid = fill.w >= 0.9f;
    const ImU32 dim = IM_COL32(4, 6, 14, 150);
    // Paints the backdrop only; the widget's own body is still drawn by the branches below.
    if (look.loading) {
        dl->AddRectFilled({0, 0}, display_, IM_COL32(8, 10, 22, 255));
    } else if (look.modal && !it.full) {
        if (look.panel && solid)
            shadeAround(dl, display_, mn, mx, std::min(px(22), shortSide * 0.25f), dim);
        else
            dl->AddRectFilled({0, 0}, display_, dim);
    }
    if (look.panel && it.full) {
        // A screen-sized panel: shade the game and frame what it holds.
        if (it.hasContent) {
            // The frame stands off from the content by 48 units at the sides, 34 above and 40
            // below, and grows or shrinks with what the panel holds.
            ImVec2 a(it.contentMin.x - px(48), it.contentMin.y - px(34));
            ImVec2 b(it.contentMax.x + px(48), it.contentMax.y + px(40));
            float r = px(26);
            if (solid) {
                shadeAround(dl, display_, a, b, r, dim);
                shadowPast(dl, a, b, {px(5), px(10)}, IM_COL32(0, 0, 0, 80), r);
            } else {
                dl->AddRectFilled(mn, mx, dim);
                dl->AddRectFilled({a.x + px(5), a.y + px(10)}, {b.x + px(5), b.y + px(10)},
                                  IM_COL32(0, 0, 0, 80), r);
            }
            dl->AddRectFilled(a, b, col(fill), r);
            // A faint light fading downwards. It is inset at both sides because this gradient has
            // square corners, which would stick out of the card's rounded ones.
            dl->AddRectFilledMultiColor({a.x + r * 0.4f, a.y + 1}, {b.x - r * 0.4f, a.y + px(70)},
                                        IM_COL32(255, 255, 255, 20), IM_COL32(255, 255, 255, 20),
                                        IM_COL32(255, 255, 255, 0), IM_COL32(255, 255, 255, 0));
            dl->AddRect(a, b, IM_COL32(255, 255, 255, 45), r, 0, std::max(1.0f, px(2)));
        } else {
            dl->AddRectFilled(mn, mx, dim);
        }
    } else if (look.shade) {
        ImVec4 shadeCol = img ? v4(img->color) : ImVec4(0, 0, 0, 0.6f);
        // An untinted image would turn the shade into a white sheet, so a dark blue takes its
        // place.
        if (img && plainWhite(img->color)) shadeCol = ImVec4(0.02f, 0.03f, 0.08f, 0.72f);
        dl->AddRectFilled(mn, mx, col(shadeCol));
    } else if (look.panel) {
        // The radius is at most a quarter of the shorter side, so small panels do not turn into
        // pills.
        float r = std::min(px(22), shortSide * 0.25f);
        if (solid)
            shadowPast(dl, mn, mx, {px(4), px(8)}, IM_COL32(0, 0, 0, 70), r);
        else
            dl->AddRectFilled({mn.x + px(4), mn.y + px(8)}, {mx.x + px(4), mx.y + px(8)},
                              IM_COL32(0, 0, 0, 70), r);
        dl->AddRectFilled(mn, mx, col(fill), r);
        dl->AddRectFilledMultiColor({mn.x + r * 0.3f, mn.y + 1},
                                    {mx.x - r * 0.3f, mn.y + std::min(size.y * 0.3f, px(60))},
                                    IM_COL32(255, 255, 255, 18), IM_COL32(255, 255, 255, 18),
                                    IM_COL32(255, 255, 255, 0), IM_COL32(255, 255, 255, 0));
        dl->AddRect(mn, mx, IM_COL32(255, 255, 255, 40), r, 0, std::max(1.0f, px(2)));
    } else if (btn || look.button) {
        bool enabled = btn ? btn->interactable && !it.dimmed : !it.dimmed;
        ImVec4 base = enabled ? buttonColor(look.colour, img) : kDisabled;
        if (hovered) base = lighten(base, 0.12f);
        if (held) base = shade(base, 0.85f);
        bool round = look.round;
        // The darker copy below the face gives the button its depth. While it is held the lip
        // shrinks from 5 units to 1, which makes it look pushed in.
        float lip = held ? px(1) : px(5);
        float fa = enabled ? 1.0f : 0.75f;
        if (round) {
            float r = shortSide / 2;
            dl->AddCircleFilled({c.x, c.y + lip}, r, col(shade(base, 0.6f), fa), 40);
            dl->AddCircleFilled(c, r, col(base, fa), 40);
            dl->AddCircleFilled({c.x, c.y - r * 0.35f}, r * 0.55f, IM_COL32(255, 255, 255, 22), 32);
            dl->AddCircle(c, r, IM_COL32(255, 255, 255, 60), 40, std::max(1.0f, px(2)));
        } else {
            float r = std::min(px(16), shortSide * 0.35f);
            // `shadowPast` leaves out the part under the face, which works only when the face is
            // opaque. A disabled or translucent button gets the full lip, since the gap would show
            // through it.
            if (fa >= 1 && base.w >= 1)
                shadowPast(dl, mn, mx, {0, lip}, col(shade(base, 0.6f)), r);
            else
                dl->AddRectFilled({mn.x, mn.y + lip}, {mx.x, mx.y + lip},
                                  col(shade(base, 0.6f), fa), r);
            dl->AddRectFilled(mn, mx, col(base, fa), r);
            dl->AddRectFilled({mn.x + px(3), mn.y + px(3)}, {mx.x - px(3), mn.y + size.y * 0.45f},
                              IM_COL32(255, 255, 255, 26), r * 0.8f);
            dl->AddRect(mn, mx, IM_COL32(255, 255, 255, 55), r, 0, std::max(1.0f, px(1.5f)));
        }
        if (img && !img->sprite.empty()) {
            const Text* caption = o.get<Text>();
            bool withText = caption && caption->enabled() && !caption->text.empty();
            ImVec2 ic = c;
            float is = shortSide * 0.3f;
            // For a 220 x 70 button, wider than 1.6 times its height, the icon is centred 43.4
            // from the left edge and the caption has the space from 66.5 to 206.
            if (withText && size.x > size.y * 1.6f) {
                // Icon on the left, the caption in the rest.
                is = size.y * 0.26f;
                ic = ImVec2(mn.x + size.y * 0.62f, c.y);
                // A copy with a narrower rect that shares the same widget, so the text fit is
                // cached for the reduced space. The return after it keeps the caption from being
                // drawn a second time across the whole button.
                Item inner = it;
                inner.min.x = mn.x + size.y * 0.95f;
                inner.max.x = mx.x - size.y * 0.2f;
                icons::draw(dl, img->sprite, {ic.x - is, ic.y - is}, {ic.x + is, ic.y + is},
                            col(ImVec4(1, 1, 1, 1), alpha));
                drawText(dl, inner);
                return;
            }
            if (withText) {
                // A tile: icon above, caption below.
                is = size.y * 0.22f;
                // Measured from the top, the icon is centred at 38% of the height and the caption
                // runs from 64% to 94%.
                ic = ImVec2(c.x, mn.y + size.y * 0.38f);
                Item inner = it;
                inner.min.y = mn.y + size.y * 0.64f;
                inner.max.y = mx.y - size.y * 0.06f;
                icons::draw(dl, img->sprite, {ic.x - is, ic.y - is}, {ic.x + is, ic.y + is},
                            col(ImVec4(1, 1, 1, 1), alpha));
                drawText(dl, inner);
                return;
            }
            icons::draw(dl, img->sprite, {ic.x - is, ic.y - is}, {ic.x + is, ic.y + is},
                        col(ImVec4(1, 1, 1, 1), alpha));
        }
    } else if (img) {
        ImVec4 ic = v4(img->color);
        bool ringLook = img->radial || look.ring;
        if (ringLook) {
            float r = shortSide * 0.42f;
            ring(dl, c, r, shortSide * 0.1f, img->fillAmount, IM_COL32(255, 255, 255, 40),
                 col(ic, alpha));
        } else if (look.bar) {
            float r = size.y / 2;
            dl->AddRectFilled(mn, mx, IM_COL32(0, 0, 0, 120), r);
            float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
            if (f > 0) {
                // The filled part is at least as wide as it is high, so that its round ends keep
                // their shape: a 360 x 26 bar at 2% would be 7.2 wide and is drawn 26 wide. An
                // empty bar draws none of it.
                ImVec2 fm(mn.x + std::max(size.x * f, std::min(size.y, size.x)), mx.y);
                dl->AddRectFilled(mn, fm, col(ic, alpha), r);
                dl->AddRectFilled({mn.x + r * 0.5f, mn.y + size.y * 0.15f},
                                  {fm.x - r * 0.5f, mn.y + size.y * 0.4f},
                                  IM_COL32(255, 255, 255, 60), r * 0.3f);
            }
            dl->AddRect(mn, mx, IM_COL32(255, 255, 255, 50), r, 0, std::max(1.0f, px(1.5f)));
        } else if (look.lock || img->sprite == "lock") {
            if (look.lock)
                // Opaque enough that the tile's number does not show through.
                dl->AddRectFilled(mn, mx, IM_COL32(12, 16, 32, 240),
                                  std::min(px(14), shortSide * 0.3f));
            float is = shortSide * (look.lock ? 0.28f : 0.45f);
            icons::draw(dl, "lock", {c.x - is, c.y - is}, {c.x + is, c.y + is},
                        plainWhite(img->color) ? IM_COL32(255, 214, 90, 255) : col(ic));
        } else if (look.shine) {
            float t = static_cast<float>(ImGui::GetTime());
            // Swings between 0.1 and 1, so the glow dims without going out.
            float pulse = 0.55f + 0.45f * std::sin(t * 4);
            float r = std::min(px(16), shortSide * 0.3f);
            // Three frames, each 2 units further out than the next, overlap into a soft edge.
            // Their radii grow by the same amount, which keeps the corners parallel.
            for (int i = 3; i >= 1; --i)
                dl->AddRect({mn.x - px(2.0f * static_cast<float>(i)),
                             mn.y - px(2.0f * static_cast<float>(i))},
                            {mx.x + px(2.0f * static_cast<float>(i)),
                             mx.y + px(2.0f * static_cast<float>(i))},
                            col(ImVec4(1, 0.85f, 0.3f, 0.25f * pulse)),
                            r + px(2.0f * static_cast<float>(i)), 0, px(3));
        } else if (!img->sprite.empty() && icons::known(img->sprite)) {
            // A partly filled picture is cut off from the right: at 0.5 its left half shows. The
            // shadow is drawn under the same clip and so is cut with it.
            float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
            ImVec2 clipMax(mn.x + size.x * f, mx.y);
            dl->PushClipRect(mn, clipMax, true);
            icons::draw(dl, img->sprite, {mn.x + px(1), mn.y + px(3)}, {mx.x + px(1), mx.y + px(3)},
                        IM_COL32(0, 0, 0, static_cast<int>(90 * alpha)));
            icons::draw(dl, img->sprite, mn, mx, col(ic, alpha));
            dl->PopClipRect();
        } else if (look.icon) {
            dl->AddCircleFilled(c, shortSide * 0.45f, col(ic, alpha), 32);
        } else {
            float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
            float r = it.full ? 0.0f : std::min(px(8), shortSide * 0.2f);
            // The empty part shows as a darker, fainter copy of the colour under the fill; a full
            // image does not need it.
            if (f < 1)
                dl->AddRectFilled(
                    mn, mx, col(ImVec4(ic.x * 0.3f, ic.y * 0.3f, ic.z * 0.3f, ic.w * 0.5f)), r);
            if (f > 0) dl->AddRectFilled(mn, {mn.x + size.x * f, mx.y}, col(ic, alpha), r);
        }
    }
    if (const Text* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) drawText(dl, it);
}

void UiDrawer::drawText(ImDrawList* dl, const Item& it) {
    const UiLook& look = it.widget->look;
    const Text& t = *it.object->get<Text>();
    ImVec2 mn = it.min, mx = it.max;
    float w = mx.x - mn.x, h = mx.y - mn.y;
    // The style's size limits apply in layout units, so a label keeps its proportions in every
    // window. A title 70 units high gets 54.6, and plain text in a box of 60 gets 34.8, before the
    // conversion to pixels.
    float refH = h / scale_;
    float size;
    if (look.text == UiLook::TextSize::Title)
        size = std::clamp(refH * 0.78f, 28.0f, 84.0f);
    else if (look.text == UiLook::TextSize::Heading)
        size = std::clamp(refH * 0.7f, 24.0f, 48.0f);
    else
        size = std::clamp(refH * 0.58f, 12.0f, 40.0f);
    if (look.big) size *= 1.3f;
    if (look.small) size *= 0.75f;
    // The floor of 0.1 keeps a zero or negative font scale from giving a size that cannot be
    // measured or drawn.
    size = px(size * std::max(0.1f, t.fontScale));

    ImFont* f = fonts_.pick(size);
    float maxW = w * 0.94f;
    auto widest = [&](float s, const std::vector<std::string>& lines) {
        float m = 0;
        for (const auto& l : lines) m = std::max(m, f->CalcTextSizeA(s, 1e9f, 0, l.c_str()).x);
        return m;
    };
    // The largest size (down from the style's) at which the text, wrapped at spaces, fits;
    // remembered with the widget, since labels rarely change. Sizes a scrolled row moves by a
    // rounding error count as the same.
    Fit& fit = it.widget->fit;
    // Width and height are compared in tenths of a pixel and the size in hundredths, so 100.00 and
    // 100.01 wide both count as 1000 and the text is not fitted again.
    const std::array<long, 3> dims = {std::lround(w * 10), std::lround(h * 10),
                                      std::lround(size * 100)};
    if (!fit.valid || fit.dims != dims || fit.text != t.text) {
        fit.valid = true;
        fit.dims = dims;
        fit.text = t.text;
        // Captions stay on one line while a little smaller still reads well.
        bool oneLine = false;
        if (it.object->get<Button>() || look.button) {
            std::vector<std::string> single = wrap(f, size, t.text, 1e9f);
            // Tries the full size and then steps of 5% down to no less than 72%, seven sizes at
            // most. If none fits, the text is wrapped below, starting again from the full size.
            for (float s = size; s >= size * 0.72f; s *= 0.95f)
                if (widest(s, single) <= maxW &&
                    s * 1.08f * static_cast<float>(single.size()) <= h * 1.05f) {
                    fit.lines = single;
                    size = s;
                    oneLine = true;
                    break;
                }
        }
        // Shrinks by 6% a step and wraps again each time, since smaller letters put more words on
        // a line. At 9 units or less the text is accepted even if it overflows, because smaller
        // would not be readable.
        for (int i = 0; i < 40 && !oneLine; ++i) {
            fit.lines = wrap(f, size, t.text, maxW);
            bool fits = widest(size, fit.lines) <= maxW &&
                        size * 1.08f * static_cast<float>(fit.lines.size()) <= h * 1.05f;
            if (fits || size <= px(9)) break;
            size *= 0.94f;
        }
        fit.size = size;
    }
    const std::vector<std::string>& lines = fit.lines;
    size = fit.size;
    float lineH = size * 1.08f;
    // Chosen again for the fitted size, which may suit a smaller font than the one the search
    // began with.
    f = fonts_.pick(size);

    float alpha = it.dimmed ? 0.6f : 1.0f;
    ImU32 c = col(t.color, alpha);
    float outline = look.outlined ? std::max(1.0f, size * 0.06f) : 0;
    // Centres the block of lines in the box; the last term shares out the extra spacing that
    // `lineH` adds to the letters.
    float y = (mn.y + mx.y) / 2 - lineH * static_cast<float>(lines.size()) / 2 + (lineH - size) / 2;
    bool left = look.align == UiLook::Align::Left, right = look.align == UiLook::Align::Right;
    for (const auto& l : lines) {
        float lw = f->CalcTextSizeA(size, 1e9f, 0, l.c_str()).x;
        // The margin of 3% on either side matches the 94% of the width that the text was fitted
        // to.
        float x = left ? mn.x + w * 0.03f : right ? mx.x - w * 0.03f - lw : (mn.x + mx.x - lw) / 2;
        // Whole pixels keep the glyphs sharp. The shadow takes the text's own alpha too, so the
        // two fade together.
        shadowedText(dl, f, size, {std::round(x), std::round(y)}, c, l, outline, alpha * t.color.a);
        y += lineH;
    }
}

void UiDrawer::drawToasts(ImDrawList* dl, double realNow) {
    const auto& list = toast::recent(realNow);
    float y = display_.y * 0.80f;
    float size = px(24);
    ImFont* f = fonts_.pick(size);
    // The last entry of the list is drawn lowest, at 80% of the window's height, and each earlier
    // one is stacked above it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        double age = realNow - it->time;
        // Fades in over the first 0.15 seconds and out over the last 0.4; outside its time a toast
        // has an alpha of 0.
        float a = static_cast<float>(std::clamp((toast::kSeconds - age) / 0.4, 0.0, 1.0) *
                                     std::clamp(age / 0.15, 0.0, 1.0));
        ImVec2 ts = f->CalcTextSizeA(size, 1e9f, 0, it->text.c_str());
        ImVec2 pad(px(26), px(12));
        ImVec2 mn(display_.x / 2 - ts.x / 2 - pad.x, y - ts.y / 2 - pad.y);
        ImVec2 mx(display_.x / 2 + ts.x / 2 + pad.x, y + ts.y / 2 + pad.y);
        dl->AddRectFilled(mn, mx, col(ImVec4(0.05f, 0.06f, 0.1f, 0.88f), a), (mx.y - mn.y) / 2);
        dl->AddRect(mn, mx, col(ImVec4(1, 1, 1, 0.18f), a), (mx.y - mn.y) / 2, 0, px(1.5f));
        dl->AddText(f, size, {display_.x / 2 - ts.x / 2, y - ts.y / 2}, col(ImVec4(1, 1, 1, 1), a),
                    it->text.c_str());
        y -= (mx.y - mn.y) + px(10);
    }
}

// Draws the banners and then the full-screen ad, if one is up, and handles its close button.
// Returns true while such an ad covers the window, which `frame` counts as the pointer being over
// the interface.
bool UiDrawer::drawAds(ImDrawList* dl, double realNow) {
    if (!ads::installed()) return false;
    AdsSdk& sdk = ads::sdk();
    ImGuiIO& io = ImGui::GetIO();
    // Wrapping the clock keeps enough precision in a float. The moving band below advances 0.4 per
    // second, so 1000 seconds are exactly 400 rounds and the wrap causes no jump.
    const float t = static_cast<float>(std::fmod(realNow, 1000.0));

    for (const VisibleBanner& b : sdk.visibleBanners()) {
        const auto [mn, mx] = bannerRect(b);
        const ImVec2 s(mx.x - mn.x, mx.y - mn.y);
        dl->PushClipRect(mn, mx, true);
        dl->AddRectFilled(mn, mx, IM_COL32(250, 250, 252, 255));
        dl->AddRect(mn, mx, IM_COL32(160, 160, 170, 255));
        bool big = !b.size.standardBanner && s.y > px(120);
        const char* title = "Test ad: Mega Ramp Racers";
        float fs = std::min(px(20), s.y * 0.3f);
        ImFont* f = fonts_.pick(fs);
        if (big)
            fs *= std::min(1.0f,
                           (s.x - px(16)) / std::max(1.0f, f->CalcTextSizeA(fs, 1e9f, 0, title).x));
        // The badge every ad carries, then a plain house ad.
        ImVec2 badge(mn.x + px(4), mn.y + px(4));
        float bs = std::min(fs, px(18));
        dl->AddRectFilled(badge, {badge.x + bs * 1.6f, badge.y + bs * 1.1f},
                          IM_COL32(250, 190, 40, 255), px(3));
        dl->AddText(f, bs * 0.8f, {badge.x + bs * 0.3f, badge.y + bs * 0.12f},
                    IM_COL32(30, 30, 30, 255), "Ad");
        ImVec2 cta;
        if (big) {
            ImVec2 art(mn.x + px(8), mn.y + bs * 1.5f);
            ImVec2 artMax(mx.x - px(8), mn.y + s.y * 0.58f);
            dl->AddRectFilledMultiColor(art, artMax, IM_COL32(40, 120, 220, 255),
                                        IM_COL32(90, 40, 200, 255), IM_COL32(230, 80, 60, 255),
                                        IM_COL32(250, 170, 40, 255));
            icons::draw(dl, "car", {art.x + (artMax.x - art.x) * 0.3f, art.y},
                        {artMax.x - (artMax.x - art.x) * 0.3f, artMax.y},
                        IM_COL32(255, 255, 255, 230));
            dl->AddText(f, fs, {mn.x + px(8), artMax.y + px(6)}, IM_COL32(30, 30, 40, 255), title);
            dl->AddText(f, fs * 0.7f, {mn.x + px(8), artMax.y + px(8) + fs * 1.15f},
                        IM_COL32(110, 110, 120, 255), b.unitId.c_str());
            cta = ImVec2(mx.x - px(8) - fs * 4.4f, mx.y - px(8) - fs * 1.5f);
        } else {
            dl->AddText(f, fs, {badge.x + bs * 2.0f, mn.y + s.y * 0.5f - fs * 0.55f},
                        IM_COL32(30, 30, 40, 255), title);
            cta = ImVec2(mx.x - px(10) - fs * 4.4f, mn.y + s.y * 0.5f - fs * 0.75f);
        }
        dl->AddRectFilled(cta, {cta.x + fs * 4.4f, cta.y + fs * 1.5f}, IM_COL32(30, 150, 70, 255),
                          px(6));
        dl->AddText(f, fs * 0.8f, {cta.x + fs * 0.75f, cta.y + fs * 0.3f},
                    IM_COL32(255, 255, 255, 255), "INSTALL");
        dl->PopClipRect();
    }

    std::optional<FullScreenAd> full = sdk.fullScreen();
    if (!full) {
        // Forgetting the key makes the next ad take its length afresh, even when it is the same
        // unit again.
        adShowing_.clear();
        closePressed_ = false;
        return false;
    }
    std::string key = (full->kind == FullScreenKind::Rewarded ? "v:" : "i:") + full->unitId;
    // The length is the most seconds seen to be left for this ad. A new key, or a countdown that
    // jumped up, starts a new measure. An ad first seen with 15 seconds that has 6 left has
    // progressed to 0.6.
    if (key != adShowing_ || full->secondsLeft > adLength_) {
        adShowing_ = key;
        adLength_ = full->secondsLeft;
    }
    bool video = full->kind == FullScreenKind::Rewarded;
    dl->AddRectFilled({0, 0}, display_, IM_COL32(8, 8, 14, 250));
    ImVec2 mn(display_.x * 0.12f, display_.y * 0.12f), mx(display_.x * 0.88f, display_.y * 0.84f);
    float band = std::fmod(t * 0.4f, 1.0f);
    dl->AddRectFilledMultiColor(mn, mx, IM_COL32(30, 90, 200, 255), IM_COL32(120, 40, 180, 255),
                                IM_COL32(220, 70, 60, 255), IM_COL32(240, 160, 30, 255));
    // A light strip crosses the picture every 2.5 seconds and is cut at the right edge.
    float bx = mn.x + (mx.x - mn.x) * band;
    dl->AddRectFilled({bx, mn.y}, {std::min(mx.x, bx + (mx.x - mn.x) * 0.08f), mx.y},
                      IM_COL32(255, 255, 255, 30));
    float cs = (mx.y - mn.y) * 0.35f;
    ImVec2 cc((mn.x + mx.x) / 2, (mn.y + mx.y) / 2 - cs * 0.2f);
    icons::draw(dl, video ? "video" : "car", {cc.x - cs, cc.y - cs * 0.6f},
                {cc.x + cs, cc.y + cs * 0.6f}, IM_COL32(255, 255, 255, 235));
    float fs = px(34);
    ImFont* f = fonts_.pick(fs);
    const char* title = video ? "Rewarded video (test ad)" : "Interstitial (test ad)";
    ImVec2 ts = f->CalcTextSizeA(fs, 1e9f, 0, title);
    shadowedText(dl, f, fs, {(display_.x - ts.x) / 2, mx.y - fs * 2.4f},
                 IM_COL32(255, 255, 255, 255), title, 0, 1);
    ImFont* sf = fonts_.pick(px(20));
    ImVec2 us = sf->CalcTextSizeA(px(20), 1e9f, 0, full->unitId.c_str());
    dl->AddText(sf, px(20), {(display_.x - us.x) / 2, mx.y - fs * 1.1f},
                IM_COL32(255, 255, 255, 190), full->unitId.c_str());

    char line[96];
    bool ended = video && full->secondsLeft <= 0;
    if (video) {
        // A length of zero counts as finished, which also avoids dividing by it.
        float progress = adLength_ > 0 ? static_cast<float>(1 - full->secondsLeft / adLength_) : 1;
        ImVec2 bmn(mn.x, mx.y + px(14)), bmx(mx.x, mx.y + px(24));
        dl->AddRectFilled(bmn, bmx, IM_COL32(255, 255, 255, 50), px(5));
        dl->AddRectFilled(bmn, {bmn.x + (bmx.x - bmn.x) * std::clamp(progress, 0.0f, 1.0f), bmx.y},
                          IM_COL32(250, 190, 40, 255), px(5));
        if (ended)
            std::snprintf(line, sizeof line, "Reward earned - close the video");
        else
            std::snprintf(line, sizeof line, "Reward in %d s",
                          static_cast<int>(std::ceil(full->secondsLeft)));
    } else if (full->secondsLeft > 0) {
        // Rounded up, so the last part of a second reads "1 s" and zero is not shown while time
        // remains.
        std::snprintf(line, sizeof line, "Closes in %d s",
                      static_cast<int>(std::ceil(full->secondsLeft)));
    } else {
        line[0] = 0;
    }
    if (line[0]) {
        ImVec2 ls = sf->CalcTextSizeA(px(22), 1e9f, 0, line);
        dl->AddText(sf, px(22), {(display_.x - ls.x) / 2, mx.y + px(32)},
                    IM_COL32(255, 255, 255, 230), line);
    }

    // Close (a skip while a video still plays) in the top-right corner, as ad networks put it.
    float r = px(26);
    ImVec2 cb(display_.x - r * 1.6f, r * 1.6f);
    ImVec2 cmn(cb.x - r, cb.y - r), cmx(cb.x + r, cb.y + r);
    bool over = mouseIn(cmn, cmx) && !io.WantCaptureMouse;
    dl->AddCircleFilled(cb, r, over ? IM_COL32(90, 90, 100, 255) : IM_COL32(50, 50, 60, 230), 32);
    dl->AddCircle(cb, r, IM_COL32(255, 255, 255, 120), 32, px(2));
    icons::draw(dl, "close", {cb.x - r * 0.5f, cb.y - r * 0.5f}, {cb.x + r * 0.5f, cb.y + r * 0.5f},
                IM_COL32(255, 255, 255, 255));
    if (video && !ended) {
        const char* skip = "Skip";
        ImVec2 ss = sf->CalcTextSizeA(px(20), 1e9f, 0, skip);
        dl->AddText(sf, px(20), {cb.x - r - ss.x - px(10), cb.y - ss.y / 2},
                    IM_COL32(255, 255, 255, 200), skip);
    }
    // The press has to begin on the cross and end there. Pressing elsewhere and sliding onto it
    // does nothing, and neither does sliding off before letting go.
    if (io.MouseClicked[0]) closePressed_ = over;
    if (io.MouseReleased[0]) {
        // The time left is not tested here, so the request reaches the SDK at whatever point of
        // the ad the player makes it.
        if (closePressed_ && over) sdk.closeFullScreen();
        closePressed_ = false;
    }
    return true;
}

void UiDrawer::drawEffect(ImDrawList* dl, const Item& it) {
    float t = static_cast<float>(ImGui::GetTime());
    ImVec2 mn = it.min, mx = it.max;
    ImVec2 c((mn.x + mx.x) / 2, (mn.y + mx.y) / 2);
    float w = mx.x - mn.x, h = mx.y - mn.y;
    // A hash and not a random generator: the same index and salt give the same number, from 0 to
    // 0.9999, in every frame. Each particle so keeps its path without being stored, and the salt
    // separates its properties from one another.
    auto rnd = [](int i, int salt) {
        unsigned x = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return static_cast<float>(x % 10000) / 10000.0f;
    };
    if (it.object->get<UiRect>()->role == UiRole::SpeedStreaks) {
        // Speed streaks rushing out from the middle towards the edges.
        for (int i = 0; i < 48; ++i) {
            float a = rnd(i, 1) * 2 * kPi;
            // Runs from 0 to 1 and starts over, 1.5 to 2.5 times a second, with a phase for each
            // streak so that they do not all start together.
            float life = std::fmod(t * (1.5f + rnd(i, 2)) + rnd(i, 3), 1.0f);
            // Over its life a streak moves from 0.35 to 1.1 of half the longer side, growing
            // longer, wider and brighter; it starts at alpha 0 and so does not pop up.
            float r0 = (0.35f + 0.75f * life) * std::max(w, h) * 0.5f;
            float r1 = r0 + std::max(w, h) * (0.05f + 0.08f * life);
            // Flattens the circle of directions to the shape of the area: at 1280 x 720 an upright
            // streak covers 0.5625 of the distance of a level one.
            ImVec2 d(std::cos(a), std::sin(a) * h / w);
            dl->AddLine({c.x + d.x * r0, c.y + d.y * r0}, {c.x + d.x * r1, c.y + d.y * r1},
                        IM_COL32(200, 240, 255, static_cast<int>(150 * life)), px(2 + 2 * life));
        }
        return;
    }
    // Sparkles twinkling across the screen.
    for (int i = 0; i < 40; ++i) {
        // Sparkles sink at 0.025 to 0.075 of the height per second, so one takes between 13 and 40
        // seconds to cross, and then enters again at the top at the same x.
        ImVec2 p(mn.x + rnd(i, 4) * w,
                 mn.y + std::fmod(rnd(i, 5) + t * 0.05f * (0.5f + rnd(i, 6)), 1.0f) * h);
        // Twinkles between 0 and 1, driving size and opacity together: at its low point a sparkle
        // has 60% of its size and is invisible.
        float tw = 0.5f + 0.5f * std::sin(t * (2 + 3 * rnd(i, 7)) + rnd(i, 8) * 6.28f);
        float s = px(6 + 10 * rnd(i, 9)) * (0.6f + 0.4f * tw);
        ImU32 cl = col(ImVec4(1, 0.85f + 0.15f * rnd(i, 10), 0.4f + 0.6f * rnd(i, 11), 0.85f * tw));
        icons::draw(dl, "star", {p.x - s, p.y - s}, {p.x + s, p.y + s}, cl);
    }
}

}  // namespace sw
