// Small builders for the menu and splash widgets: every widget gets a UiRect on the 1280x720
// reference screen and a style name the window knows; panels are traced on the timeline.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sw::widgets {

// A panel: traced, and hidden unless `shown`.
GameObject& panel(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                  const char* style = "panel", bool shown = false);
GameObject& label(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                  const std::string& text, const char* style = "label");
GameObject& image(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                  const char* style, glm::vec4 color = {1, 1, 1, 1});
// An overlay panel drawn opaque, so the screen under it does not show through.
GameObject& overlayPanel(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size);
// A button with its caption; `icon` names an icon the window draws with it.
GameObject& button(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                   const std::string& text, const char* style, std::function<void()> onClick,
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
