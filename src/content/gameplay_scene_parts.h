// The gameplay scene's builder, in parts: the screens and their buttons, and the world (cars,
// levels, cameras, audio, sky). Widgets sit on the 1280x720 reference screen.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui.h"
#include "play/gameplay.h"

namespace sw::gameplay_scene {

inline constexpr glm::vec2 kScreenCenter{640, 360};
inline constexpr glm::vec2 kScreenSize{1280, 720};

inline GameObject& widget(Engine& e, std::string_view name, Obj parent, glm::vec2 center,
                          glm::vec2 size, const char* style) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(center, size, style);
    return o;
}

// Hidden until the controller shows it; its visibility goes on the timeline.
inline GameObject& panel(Engine& e, std::string_view name, Obj parent, const char* style = "panel",
                         glm::vec2 center = kScreenCenter, glm::vec2 size = kScreenSize) {
    GameObject& o = widget(e, name, parent, center, size, style);
    o.SetActive(false);
    o.traced = true;
    return o;
}

inline Text& label(Engine& e, std::string_view name, Obj parent, glm::vec2 center, glm::vec2 size,
                   std::string text, const char* style = "label") {
    return widget(e, name, parent, center, size, style).add<Text>(std::move(text));
}

// A button calling `fn` on the controller; the Ref reads missing once the scene is gone.
inline GameObject& button(Engine& e, std::string_view name, Obj parent, glm::vec2 center,
                          std::string caption, Ref<GamePlay> gp, void (GamePlay::*fn)(),
                          glm::vec2 size = {320, 64}) {
    GameObject& o = widget(e, name, parent, center, size, "button");
    o.add<Text>(std::move(caption));
    o.add<Button>().bind([gp, fn] {
        if (GamePlay* g = gp.get()) (g->*fn)();
    });
    return o;
}

// Panels, labels, images, the skip button and the banner backdrops.
void buildScreens(Engine& e, GamePlay& gp, Ref<GamePlay> ref);
// The cars, the level roots of both modes, cameras, audio sources and the two skies.
void buildWorld(Engine& e, GamePlay& gp);

}  // namespace sw::gameplay_scene
