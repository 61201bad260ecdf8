/*
 * Fills in and colours one calendar tile. The calendar's panel copies a template, sets the copy's
 * day and reward and calls Initialize for the texts and picture, then sets the state and calls
 * Refresh at each redraw. A clone carries the template's references until remap redirects them.
 */
#include "menus/daily_reward_ui.h"

namespace sw::calendar {

namespace {
// Looks T up anew on the replacement object, since the old component belongs to the template; a
// reference whose object toCopy leaves unchanged stays as it is.
template <class T>
void remapRef(Ref<T>& r, const std::function<Obj(Obj)>& toCopy) {
    const Obj o = toCopy(r.obj);
    if (o == r.obj) return;
    GameObject* g = o.get();
    r = Ref<T>{o, g ? g->template get<T>() : nullptr};
}
}  // namespace

// The picture's own RGB later serves as the background's colour for days that cannot be claimed
// yet.
void DailyRewardUI::Awake() {
    if (Image* img = imageReward.get()) colorUnclaimed = glm::vec3(img->color);
}

std::unique_ptr<Component> DailyRewardUI::clone() const {
    return std::make_unique<DailyRewardUI>(*this);
}

// A copied tile points at its own labels and images, not the template's.
void DailyRewardUI::remap(const std::function<Obj(Obj)>& toCopy) {
    remapRef(textDay, toCopy);
    remapRef(textReward, toCopy);
    remapRef(imageRewardBackground, toCopy);
    remapRef(imageReward, toCopy);
}

void DailyRewardUI::Initialize() {
    if (Text* t = textDay.get()) t->setText("Day " + std::to_string(day));
    if (Text* t = textReward.get()) {
        // 500 and "Cash" show as "500 Cash" with showRewardName and "500" without; an amount of 0
        // shows the unit alone.
        if (reward.reward > 0)
            t->setText(showRewardName ? std::to_string(reward.reward) + " " + reward.unit
                                      : std::to_string(reward.reward));
        else
            t->setText(reward.unit);
    }
    if (Image* img = imageReward.get()) img->sprite = reward.sprite;
}

// Colours are opaque RGB: the background keeps its own alpha.
void DailyRewardUI::Refresh() {
    Image* bg = imageRewardBackground.get();
    if (!bg) return;
    const glm::vec3 c =
        state == DailyRewardState::UNCLAIMED_UNAVAILABLE ? colorUnclaimed : colorClaim;
    bg->color = glm::vec4(c, bg->color.a);
}

void DailyRewardUI::describe(Describe<DailyRewardUI>& d) {
    d.field("showRewardName", &DailyRewardUI::showRewardName)
        .field("textDay", &DailyRewardUI::textDay)
        .field("textReward", &DailyRewardUI::textReward)
        .field("imageRewardBackground", &DailyRewardUI::imageRewardBackground)
        .field("imageReward", &DailyRewardUI::imageReward)
        .field("colorClaim", &DailyRewardUI::colorClaim)
        .field("colorUnclaimed", &DailyRewardUI::colorUnclaimed)
        .field("day", &DailyRewardUI::day)
        .field("state", &DailyRewardUI::state)
        .handler("Initialize", &DailyRewardUI::Initialize)
        .handler("Refresh", &DailyRewardUI::Refresh);
}

}  // namespace sw::calendar
