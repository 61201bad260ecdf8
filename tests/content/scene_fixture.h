// The real gameplay scene, loaded inside a headless session with the play selection set in
// code, and helpers to find the scene's objects.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/session.h"
#include "find_under.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/engine.h"
#include "play/gameplay.h"
#include "progress/scene_names.h"

namespace sw::test {

class GameplaySceneTest : public ::testing::Test {
  protected:
    void load(bool mode1, int level) {
        session.launch();
        MainMenu::mode1 = mode1;
        MainMenu::mode2 = !mode1;
        MainMenu::levelNum = mode1 ? level : 0;
        MainMenu::levelNum2 = mode1 ? 0 : level;
        MainMenu::FreeTry = false;
        Store_Script::CarNum = 0;
        session.engine().loadNow(kGameplayScene);
        session.frame();  // the controller's set-up
    }
    void TearDown() override {
        MainMenu::mode1 = MainMenu::mode2 = false;
        MainMenu::levelNum = MainMenu::levelNum2 = 0;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) session.frame();
    }
    void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

    GamePlay& gp() { return *GamePlay::instance.get(); }

    // The first object of that name under `root` (depth first), or null.
    static GameObject* find(Obj root, std::string_view name) { return findUnder(root, name).get(); }
    static Obj path(Obj root, std::initializer_list<std::string_view> names) {
        Obj at = root;
        for (std::string_view n : names) {
            GameObject* f = find(at, n);
            if (!f) return {};
            at = f->id();
        }
        return at;
    }

    Session session{SessionOptions{}};
};

}  // namespace sw::test
