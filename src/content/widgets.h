// The widget kit of every screen the game builds (splash, menus, gameplay): each widget gets a
// UiRect on the 1280x720 reference screen and a style the window knows (front/ui_draw.h);
// panels are traced on the timeline. What the window must not guess (a driving button's role,
// an icon) the builder gives here.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sw::widgets {

inline constexpr glm::vec2 kScreenCenter{640, 360};
inline constexpr glm::vec2 kScreenSize{1280, 720};

// A rect with nothing of its own to show: a group, a row, a viewport, a touch button.
GameObject& rect(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                 std::string style = {}, UiRole role = UiRole::None);
// A screen-sized root drawn in `sortOrder` (lower first).
GameObject& canvas(Engine& e, std::string_view name, Obj parent = {}, int sortOrder = 0,
                   std::string style = {}, glm::vec2 center = kScreenCenter,
                   glm::vec2 size = kScreenSize);
// A panel: traced, and hidden unless `shown`.
GameObject& panel(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                  std::string style = "panel", bool shown = false);
// An overlay panel drawn opaque, so the screen under it does not show through.
GameObject& overlayPanel(Engine& e, std::string_view name, Obj parent, glm::vec2 center,
                         glm::vec2 size);
GameObject& label(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                  std::string text, std::string style = "label");
// An image of `color`; `sprite`, when given, names the icon the window draws (front/icons.h).
GameObject& image(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                  std::string style, glm::vec4 color = {1, 1, 1, 1}, const char* sprite = nullptr);
// A button with its caption; `icon` names an icon the window draws with it.
GameObject& button(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                   std::string text, std::string style, std::function<void()> onClick,
                   const char* icon = nullptr);

// A press handler that reaches its behaviour through a Ref, so it does nothing once the
// behaviour's object is gone.
template <class T>
std::function<void()> call(Ref<T> target, void (T::*fn)()) {
    return [target, fn] {
        if (T* t = target.get()) (t->*fn)();
    };
}
template <class T>
std::function<void()> call(Ref<T> target, void (T::*fn)(int), int arg) {
    return [target, fn, arg] {
        if (T* t = target.get()) (t->*fn)(arg);
    };
}

}  // namespace sw::widgets
