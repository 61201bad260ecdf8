/*
 * Builds each widget as one game object under the given parent, with a UiRect for place and style
 * plus the text, image or button parts its kind needs. The builders return the object itself, so
 * callers can add behaviours to it or take the ids and Refs that the menu keeps.
 */
#include "content/menu_widgets.h"

namespace sw::widgets {

GameObject& panel(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                  const char* style, bool shown) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(center, size, style);
    o.SetActive(shown);
    o.traced = true;  // after the build's own switch, which is not a change anyone made
    return o;
}

// Starts hidden, with no option to show it at once: the caller or a handler has to switch it on.
GameObject& overlayPanel(Engine& e, const char* name, Obj parent, glm::vec2 center,
                         glm::vec2 size) {
    GameObject& o = panel(e, name, parent, center, size, "panel", false);
    o.add<Image>(glm::vec4{0.09f, 0.11f, 0.2f, 1});
    return o;
}

GameObject& label(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                  const std::string& text, const char* style) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(center, size, style);
    o.add<Text>(text);
    return o;
}

GameObject& image(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                  const char* style, glm::vec4 color) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(center, size, style);
    o.add<Image>(color);
    return o;
}

GameObject& button(Engine& e, const char* name, Obj parent, glm::vec2 center, glm::vec2 size,
                   const std::string& text, const char* style, std::function<void()> onClick,
                   const char* icon) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(center, size, style);
    o.add<Text>(text);
    // Without an icon the button gets no Image at all, so code that asks for one must expect none.
    if (icon) o.add<Image>().sprite = icon;
    Button& b = o.add<Button>();
    // An empty handler is not bound, so a button may be made without one.
    if (onClick) b.bind(std::move(onClick));
    return o;
}

}  // namespace sw::widgets
