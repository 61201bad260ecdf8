/*
 * Builds each kind of widget by starting from rect(), which creates the object with its UiRect,
 * and adding the components that make it a canvas, label, image or button. The returned reference
 * lets a scene builder adjust the object or take its id as the parent of further widgets. Styles
 * and captions are taken by value and moved into the components.
 */
#include "content/widgets.h"

namespace sw::widgets {

GameObject& rect(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                 std::string style, UiRole role) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(center, size, std::move(style), role);
    return o;
}

GameObject& canvas(Engine& e, std::string_view name, Obj parent, int sortOrder, std::string style,
                   glm::vec2 center, glm::vec2 size) {
    GameObject& o = rect(e, name, parent, center, size, std::move(style));
    o.add<Canvas>().sortOrder = sortOrder;
    return o;
}

GameObject& panel(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                  std::string style, bool shown) {
    GameObject& o = rect(e, name, parent, center, size, std::move(style));
    o.SetActive(shown);
    o.traced = true;  // after the build's own switch, which is not a change anyone made
    return o;
}

// Builds on panel(), so it is traced too, and it starts hidden with no option to show it. The
// Image's alpha of 1 is what makes it opaque.
GameObject& overlayPanel(Engine& e, std::string_view name, Obj parent, glm::vec2 center,
                         glm::vec2 size) {
    GameObject& o = panel(e, name, parent, center, size, "panel modal", false);
    o.add<Image>(glm::vec4{0.09f, 0.11f, 0.2f, 1});
    return o;
}

GameObject& label(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                  std::string text, std::string style) {
    GameObject& o = rect(e, name, parent, center, size, std::move(style));
    o.add<Text>(std::move(text));
    return o;
}

GameObject& image(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                  std::string style, glm::vec4 color, const char* sprite) {
    GameObject& o = rect(e, name, parent, center, size, std::move(style));
    Image& img = o.add<Image>(color);
    // Tested first because sprite is assigned from a C string, and null means a plain coloured
    // image.
    if (sprite) img.sprite = sprite;
    return o;
}

GameObject& button(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                   std::string text, std::string style, std::function<void()> onClick,
                   const char* icon) {
    GameObject& o = rect(e, name, parent, center, size, std::move(style));
    o.add<Text>(std::move(text));
    // Without an icon the button gets no Image component at all, so code that looks for one must
    // expect null.
    if (icon) o.add<Image>().sprite = icon;
    Button& b = o.add<Button>();
    // An empty handler is left unbound rather than handed to the Button.
    if (onClick) b.bind(std::move(onClick));
    return o;
}

}  // namespace sw::widgets
