// The pieces of the "mainmenu" scene, one builder per group of panels.
#pragma once

#include "menus/main_menu.h"
#include "platform/engine.h"

namespace sw::menuscene {

struct Context {
    Engine& e;
    Obj canvas;         // every panel hangs under it, in drawing order
    MainMenu& menu;     // to fill its fields during the build
    Ref<MainMenu> ref;  // for button bindings
};

// A cash label bound into the menu's list of cash labels.
void cashLabel(Context& c, Obj parent, glm::vec2 center);

void buildLevelPanels(Context& c);  // levelsPanel and levelsPanel2
void buildStore(Context& c);        // storePanel with the seven car displays
void buildDailyReward(Context& c);  // the daily-reward calendar
void buildSettingsPanel(Context& c);  // settingPanel with its page of key bindings
void buildReplaysPanel(Context& c);   // replaysPanel: the saved and last runs to watch

}  // namespace sw::menuscene
