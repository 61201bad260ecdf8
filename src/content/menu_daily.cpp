// The daily-reward panel: seven day tiles made from one template, the claimed markers, the
// countdown, the claim button, the reward notice and the close button.
#include <string>

#include "content/menu_parts.h"
#include "content/widgets.h"
#include "menus/daily_reward_ui.h"
#include "menus/daily_rewards.h"
#include "menus/daily_rewards_interface.h"

namespace sw::menuscene {

namespace {

using namespace widgets;
using namespace calendar;

constexpr int kDays = 7;
constexpr glm::vec2 kRowCenter{640, 345};
constexpr glm::vec2 kRowSize{980, 190};

// Where the tiles land: the interface spreads them evenly across their row.
glm::vec2 slotCenter(int dayIndex) {
    const float slot = kRowSize.x / kDays;
    return {kRowCenter.x - kRowSize.x / 2 + slot * (static_cast<float>(dayIndex) + 0.5f),
            kRowCenter.y};
}

void buildTileTemplate(Engine& e, Obj row, DailyRewardsInterface& ui) {
    const glm::vec2 at = slotCenter(0);
    GameObject& tile = image(e, "DayTile", row, at, {124, 176}, "tile", {0.22f, 0.27f, 0.4f, 1});
    DailyRewardUI& t = tile.add<DailyRewardUI>();
    t.showRewardName = false;
    t.colorClaim = {0.95f, 0.72f, 0.2f};
    t.imageRewardBackground = tile.ref<Image>();
    GameObject& day =
        label(e, "textDay", tile.id(), {at.x, at.y - 62}, {110, 36}, "Day", "label small");
    // Its colour is also the background of a day not yet reachable.
    GameObject& icon = image(e, "imageReward", tile.id(), {at.x, at.y}, {70, 70}, "icon",
                             {0.32f, 0.38f, 0.55f, 1});
    GameObject& amount =
        label(e, "textReward", tile.id(), {at.x, at.y + 60}, {110, 36}, "", "label");
    t.textDay = day.ref<Text>();
    t.imageReward = icon.ref<Image>();
    t.textReward = amount.ref<Text>();
    tile.SetActive(false);  // a template: the copies are the calendar
    ui.dailyRewardPrefab = tile.id();
}

}  // namespace

void buildDailyReward(Context& c) {
    Engine& e = c.e;
    GameObject& root = overlayPanel(e, "DailyReward", c.canvas, {640, 380}, {1120, 540});
    DailyRewards& calendar = root.add<DailyRewards>();
    // The calendar lives and dies with the menu scene: every menu visit builds its own.
    calendar.isSingleton = false;
    static constexpr int kShown[kDays] = {500, 700, 1000, 1500, 2000, 3000, 5000};
    for (int amount : kShown) calendar.rewards.push_back(Reward{"Cash", amount, "cash"});
    DailyRewardsInterface& ui = root.add<DailyRewardsInterface>();

    label(e, "Title", root.id(), {640, 165}, {700, 70}, "Daily reward", "title");

    ui.canvas = canvas(e, "DailyRewardsCanvas", root.id(), 0, "", {640, 380}, {1120, 540}).id();

    GameObject& row = rect(e, "Days", root.id(), kRowCenter, kRowSize);
    buildTileTemplate(e, row.id(), ui);

    // Created after the row so they draw over the tiles: marker k sits on the day to come.
    GameObject& markers = rect(e, "ClaimedMarkers", root.id(), kRowCenter, kRowSize);
    for (int k = 0; k < kDays; ++k) {
        GameObject& m = image(e, "Claimed " + std::to_string(k), markers.id(), slotCenter(k),
                              {136, 188}, "shine");
        ui.ClaimedBtns.push_back(m.id());
    }

    GameObject& due = rect(e, "TimeDue", root.id(), {640, 510}, {380, 80});
    label(e, "NextRewardIn", due.id(), {640, 490}, {360, 34}, "Next reward in", "label small");
    GameObject& countdown =
        label(e, "textTimeDue", due.id(), {640, 525}, {360, 44}, "", "label heading");
    ui.textTimeDue = countdown.ref<Text>();

    GameObject& claim = button(e, "ClaimBtn", root.id(), {640, 510}, {280, 74}, "Claim",
                               "button primary", nullptr, "gift");
    ui.buttonClaim = claim.ref<Button>();  // the interface binds it when it starts

    const Obj panelId = root.id();
    const Ref<MainMenu> menu = c.ref;
    button(
        e, "DailyCloseBtn", root.id(), {1160, 150}, {72, 72}, "", "button round danger",
        [menu, panelId] {
            if (MainMenu* m = menu.get()) m->BtnClickSound();
            panelId.SetActive(false);
        },
        "close");

    GameObject& notice = overlayPanel(e, "RewardNotice", root.id(), {640, 380}, {520, 260});
    label(e, "NoticeText", notice.id(), {640, 345}, {460, 60}, "Reward claimed!", "heading");
    const Obj noticeId = notice.id();
    button(e, "NoticeOkBtn", notice.id(), {640, 440}, {200, 64}, "OK", "button primary",
           [menu, noticeId] {
               if (MainMenu* m = menu.get()) m->BtnClickSound();
               noticeId.SetActive(false);
           });
    ui.RewardPanel = notice.id();

    c.menu.DailyReward = root.id();
}

}  // namespace sw::menuscene
