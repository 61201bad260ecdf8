// This folder's classes, made known to scripts and level files.
#include "menus/daily_reward_ui.h"
#include "menus/daily_rewards.h"
#include "menus/daily_rewards_core.h"
#include "menus/daily_rewards_interface.h"
#include "menus/level_panels.h"
#include "menus/main_menu.h"
#include "menus/replays_panel.h"
#include "menus/settings_panel.h"
#include "menus/splash.h"
#include "menus/store.h"
#include "platform/reflect.h"

namespace sw {

// Each class goes in under its own name, with the calendar namespace left off. LevelsPanelBase has
// no entry: its constructor is protected, and its members are described through the two panels
// derived from it. A new class in this folder needs its own line here.
void registerMenuClasses() {
    Registry& r = Registry::get();
    r.add<splash>("splash");
    r.add<MainMenu>("MainMenu");
    r.add<Classic_LevelsPanel>("Classic_LevelsPanel");
    r.add<Challenging_LevelsPanel>("Challenging_LevelsPanel");
    r.add<Store_Script>("Store_Script");
    r.add<ReplaysPanel>("ReplaysPanel");
    r.add<Setting_Script>("Setting_Script");
    r.add<calendar::DailyRewardsCore>("DailyRewardsCore");
    r.add<calendar::DailyRewards>("DailyRewards");
    r.add<calendar::DailyRewardsInterface>("DailyRewardsInterface");
    r.add<calendar::DailyRewardUI>("DailyRewardUI");
}

}  // namespace sw
