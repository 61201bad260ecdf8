// The drawer's rules between whole screens: a loading screen hides what would draw over it,
// ad backdrops stand where their ads show, and viewports scroll with the wheel and drags.
#include <algorithm>
#include <cmath>

#include "front/ui_draw.h"
#include "platform/object.h"

namespace sw {
namespace {

// Ad sizes are in dp, one reference pixel each; a standard banner shows as the 728x90
// adaptive banner a landscape screen gets.
constexpr float kBannerW = 728, kBannerH = 90;
// A wheel notch moves a row by this much (reference pixels): about one level tile.
constexpr float kWheelStep = 150;
// A press that moves further than this (window pixels) is a drag, not a click.
constexpr float kDragSlop = 8;

}  // namespace

std::pair<ImVec2, ImVec2> UiDrawer::bannerRect(const VisibleBanner& b) const {
    ImVec2 s = b.size.standardBanner ? ImVec2(px(kBannerW), px(kBannerH))
                                     : ImVec2(px(static_cast<float>(b.size.width)),
                                              px(static_cast<float>(b.size.height)));
    s.x = std::min(s.x, display_.x);
    s.y = std::min(s.y, display_.y);
    float l = (display_.x - s.x) / 2, top = (display_.y - s.y) / 2;
    switch (b.position) {
        case AdPosition::Top:
            top = 0;
            break;
        case AdPosition::Bottom:
            top = display_.y - s.y;
            break;
        case AdPosition::TopLeft:
            l = 0;
            top = 0;
            break;
        case AdPosition::TopRight:
            l = display_.x - s.x;
            top = 0;
            break;
        case AdPosition::BottomLeft:
            l = 0;
            top = display_.y - s.y;
            break;
        case AdPosition::BottomRight:
            l = display_.x - s.x;
            top = display_.y - s.y;
            break;
        case AdPosition::Center:
            break;
    }
    return {ImVec2(l, top), ImVec2(l + s.x, top + s.y)};
}

void UiDrawer::applyScreens() {
    // The last loading screen laid out is the one on top: the items after it that are not its
    // own, and every other loading screen with its contents, are not drawn.
    std::size_t top = items_.size();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].widget->look.loading) top = i;
    if (top < items_.size()) {
        std::vector<Item> kept;
        kept.reserve(items_.size());
        const int topDepth = items_[top].depth;
        int skipBelow = -1;  // depth of a hidden loading screen whose contents are skipped
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (i > top) {
                // Its contents come straight after it, deeper; the first item that is not
                // ends them, and everything from there on would draw over it.
                if (it.depth <= topDepth) break;
            } else if (skipBelow >= 0 && it.depth > skipBelow) {
                continue;
            } else if (i < top && it.widget->look.loading) {
                skipBelow = it.depth;
                continue;
            } else {
                skipBelow = -1;
            }
            kept.push_back(it);
        }
        items_ = std::move(kept);
    }

    if (!ads::installed()) return;
    const std::vector<VisibleBanner>& banners = ads::sdk().visibleBanners();
    for (Item& it : items_) {
        const UiLook::AdSpot spot = it.widget->look.adSpot;
        if (spot == UiLook::AdSpot::None) continue;
        for (const VisibleBanner& b : banners) {
            if (b.size.standardBanner != (spot == UiLook::AdSpot::Banner)) continue;
            const auto [mn, mx] = bannerRect(b);
            it.min = ImVec2(mn.x - px(6), mn.y - px(6));
            it.max = ImVec2(mx.x + px(6), mx.y + px(6));
            it.full = false;
            break;
        }
    }
}

bool UiDrawer::scrollViewports() {
    const ImGuiIO& io = ImGui::GetIO();
    // The innermost viewport under the mouse, and the content row it scrolls (its first child).
    const Item* view = nullptr;
    if (!io.WantCaptureMouse)
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (it->widget->look.clips && it->hasContent && mouseIn(it->min, it->max)) {
                view = &*it;
                break;
            }
    Obj content = view ? view->object->child(0) : Obj{};

    // Moves the content by dx window pixels, never further out than its items reach: the first
    // item (the row's own rect, as wide as the viewport) keeps the start from leaving the left
    // edge, the last tile keeps the end from leaving the right one.
    auto move = [this](const Item& v, Obj row, float dx) {
        GameObject* c = row.get();
        if (!c || dx == 0) return;
        const float roomLeft = std::max(0.0f, v.contentMax.x - v.max.x);   // may move left
        const float roomRight = std::max(0.0f, v.min.x - v.contentMin.x);  // may move right
        dx = std::clamp(dx, -roomLeft, roomRight);
        glm::vec3 at = c->transform.localPosition();
        at.x += dx / scale_;
        c->transform.setLocalPosition(at);
    };

    if (view && content) {
        const float wheel = io.MouseWheel + io.MouseWheelH;
        if (wheel != 0) move(*view, content, px(wheel * kWheelStep));
    }

    if (io.MouseClicked[0]) {
        dragContent_ = content;
        dragFromX_ = dragLastX_ = io.MousePos.x;
        dragging_ = false;
    }
    bool dragged = false;
    if (dragContent_ && io.MouseDown[0]) {
        if (std::abs(io.MousePos.x - dragFromX_) > kDragSlop) dragging_ = true;
        if (dragging_) {
            // The viewport the drag began in, as laid out this frame.
            for (const Item& it : items_)
                if (it.widget->look.clips && it.hasContent && it.object->child(0) == dragContent_) {
                    move(it, dragContent_, io.MousePos.x - dragLastX_);
                    break;
                }
            dragLastX_ = io.MousePos.x;
        }
    }
    dragged = dragging_;
    if (!io.MouseDown[0]) {
        dragContent_ = Obj{};
        dragging_ = false;
    }
    return dragged;
}

}  // namespace sw
