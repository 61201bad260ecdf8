// User-interface widgets the game writes and the window front end draws: labels, images with a
// fill amount, buttons with an interactable flag, canvases with a render mode, and a layout rect
// placing each widget on a 1280x720 reference screen.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/live_list.h"
#include "platform/object.h"

namespace sw {

// What a widget is for, where the window must know more than its look: which touch driving
// button it is, or which full-screen effect it plays. The builder that makes it says so.
enum class UiRole : std::uint8_t {
    None,
    SteerLeft,
    SteerRight,
    Brake,
    Gas,
    SpeedStreaks,
    Sparkles
};

// Where a widget sits: centre and size in reference pixels (1280x720, origin top-left),
// relative to the screen. `style` names a look the front end knows ("panel", "title", ...);
// it counts its changes, so the window reads the words again only when they change.
class UiRect : public Component {
public:
    UiRect() = default;
    UiRect(glm::vec2 center, glm::vec2 size, std::string style = {}, UiRole role = UiRole::None)
        : center(center), size(size), role(role), style_(std::move(style)) {}
    glm::vec2 center{640, 360};
    glm::vec2 size{100, 40};
    UiRole role = UiRole::None;
    const std::string& style() const { return style_; }
    void setStyle(std::string style) {
        if (style == style_) return;
        style_ = std::move(style);
        ++styleRevision_;
    }
    std::uint32_t styleRevision() const { return styleRevision_; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<UiRect>(*this); }
    ~UiRect() override { LiveList<UiRect>::leave(*this, &UiRect::live_); }
    // The live ones of an engine: where the window finds the widget trees it lays out.
    static const std::vector<UiRect*>& live(const Engine& e) { return LiveList<UiRect>::of(e); }

protected:
    void onLiveChanged(bool live) override { LiveList<UiRect>::set(*this, &UiRect::live_, live); }

private:
    LiveList<UiRect>::Entry live_;
    std::string style_;
    std::uint32_t styleRevision_ = 0;
};

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string t) : text(std::move(t)) {}
    std::string text;
    glm::vec4 color{1, 1, 1, 1};
    float fontScale = 1;
    void setText(std::string_view t) {
        if (text != t) text.assign(t);
    }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }
};

class Image : public Component {
public:
    Image() = default;
    explicit Image(glm::vec4 c) : color(c) {}
    float fillAmount = 1;
    glm::vec4 color{1, 1, 1, 1};
    std::string sprite;
    bool radial = false;  // fills as a ring rather than a bar
    std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    void bind(std::function<void()> f) { onClick.push_back(std::move(f)); }
    // A press as a player makes it: only on an active, interactable button.
    bool click();
    std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;
    std::unique_ptr<Component> clone() const override { return std::make_unique<Canvas>(*this); }
};

// A camera the renderer can look through; the last live one with the highest depth wins.
class Camera : public Component {
public:
    float fieldOfView = 60;
    int depth = 0;
    std::unique_ptr<Component> clone() const override { return std::make_unique<Camera>(*this); }
    ~Camera() override { LiveList<Camera>::leave(*this, &Camera::live_); }
    static const std::vector<Camera*>& live(const Engine& e) { return LiveList<Camera>::of(e); }

protected:
    void onLiveChanged(bool live) override { LiveList<Camera>::set(*this, &Camera::live_, live); }

private:
    LiveList<Camera>::Entry live_;
};

}  // namespace sw
