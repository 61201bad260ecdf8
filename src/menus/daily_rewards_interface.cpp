/*
 * Runs the calendar panel: builds a tile per reward, shows either the claim button or the
 * countdown, and pays the cash. Awake finds the DailyRewards on the same object, OnEnable
 * subscribes to its events, and Start builds the tiles and binds the button. Update ticks the
 * clock and watches the countdown; a press runs ClaimPrize, whose event comes back as
 * OnClaimPrize. UpdateUI redraws everything from availableReward and lastReward, and readyToClaim
 * keeps the countdown idle while a day can be claimed.
 */
#include "menus/daily_rewards_interface.h"

#include "menus/main_menu.h"
#include "menus/round_trip_time.h"
#include "platform/scene.h"
#include "progress/keys.h"

namespace sw::calendar {

namespace {
constexpr int kCalendarDays = 7;

Obj parentOf(Obj o) {
    GameObject* g = o.get();
    return g ? g->transform.parent() : Obj{};
}
}  // namespace

void DailyRewardsInterface::Awake() {
    instance = gameObject().ref<DailyRewardsInterface>();
    canvas.SetActive(false);
    // OnEnable returns without subscribing while this is empty, so it is found here.
    dailyRewards = gameObject().ref<DailyRewards>();
    for (Obj b : ClaimedBtns) b.SetActive(false);
}

void DailyRewardsInterface::OnEnable() {
    DailyRewards* dr = dailyRewards.get();
    if (!dr) return;
    const Ref<DailyRewardsInterface> self = gameObject().ref<DailyRewardsInterface>();
    // The handlers hold a Ref instead of `this`, so one that outlives the panel does nothing.
    // `this` is only the key: enabling again replaces the earlier handler.
    dr->onClaimPrize.subscribe(this, [self](int day) {
        if (DailyRewardsInterface* i = self.get()) i->OnClaimPrize(day);
    });
    dr->onInitialize.subscribe(this, [self](bool error, const std::string& message) {
        if (DailyRewardsInterface* i = self.get()) i->OnInitialize(error, message);
    });
    // The clock only ticks while the panel shows: a reopened panel catches up with the device
    // clock, as a return from the background does.
    if (dr->isInitialized) {
        dr->RefreshTime();
        UpdateUI();
    }
}

void DailyRewardsInterface::OnDisable() {
    if (DailyRewards* dr = dailyRewards.get()) {
        dr->onClaimPrize.unsubscribe(this);
        dr->onInitialize.unsubscribe(this);
    }
}

void DailyRewardsInterface::Start() {
    // Tiles come first, as UpdateUI only colours existing ones. If the calendar starts later, its
    // onInitialize event redraws them with the clock set.
    InitializeDailyRewardsUI();
    if (Button* b = buttonClaim.get()) {
        const Ref<DailyRewardsInterface> self = gameObject().ref<DailyRewardsInterface>();
        b->bind([self] {
            if (DailyRewardsInterface* i = self.get()) i->OnClaimButton();
        });
    }
    UpdateUI();
}

void DailyRewardsInterface::Update() {
    if (DailyRewards* dr = dailyRewards.get()) dr->TickTime();
    CheckTimeDifference();
}

void DailyRewardsInterface::OnClaimButton() {
    if (DailyRewards* dr = dailyRewards.get()) dr->ClaimPrize();
    readyToClaim = true;
    UpdateUI();
}

// Runs inside ClaimPrize's batch, so the cash is saved with the claim. The amount comes from
// dailyCash, not from the reward's own number; a reward past day 7 opens the panel but pays
// nothing.
void DailyRewardsInterface::OnClaimPrize(int day) {
    if (MainMenu* m = MainMenu::instance.get()) m->BtnClickSound();
    DailyRewards* dr = dailyRewards.get();
    if (!dr || !dr->GetReward(day)) return;
    if (const int cash = dailyCash(day)) keys::addCash(cash);
    RewardPanel.SetActive(true);
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string& /*message*/) {
    if (error) return;
    UpdateUI();
    CheckTimeDifference();
}

// Tiles sit side by side across their row, as a layout group would put them.
void DailyRewardsInterface::placeTile(GameObject& tile, int day, int days) const {
    GameObject* tmpl = dailyRewardPrefab.get();
    GameObject* row = tmpl ? tmpl->transform.parent().get() : nullptr;
    const UiRect* rowRect = row ? row->get<UiRect>() : nullptr;
    const UiRect* tileRect = tmpl ? tmpl->get<UiRect>() : nullptr;
    if (!rowRect || !tileRect || days <= 0) return;
    // A row 700 wide with 7 days gives slots of 100: day 1 is centred 300 left of the row's
    // middle, day 4 on it.
    const float slot = rowRect->size.x / static_cast<float>(days);
    const float x =
        rowRect->center.x - rowRect->size.x / 2 + slot * (static_cast<float>(day) - 0.5f);
    glm::vec3 p = tmpl->transform.localPosition();
    p.x += x - tileRect->center.x;
    tile.transform.setLocalPosition(p);
}

void DailyRewardsInterface::InitializeDailyRewardsUI() {
    DailyRewards* dr = dailyRewards.get();
    GameObject* tmpl = dailyRewardPrefab.get();
    if (!dr || !tmpl) return;
    const int days = static_cast<int>(dr->rewards.size());
    const Obj row = parentOf(dailyRewardPrefab);
    for (int n = 1; n <= days; ++n) {
        const Obj copy =
            Instantiate(dailyRewardPrefab, tmpl->transform.position(), tmpl->transform.rotation());
        GameObject* g = copy.get();
        if (!g) continue;
        // Parented before placeTile, which sets a local position worked out in the template's row.
        g->transform.setParent(row, true);
        g->name = "Day " + std::to_string(n);
        g->SetActive(true);  // the template stays hidden in its row
        placeTile(*g, n, days);
        g->transform.setLocalScale({1, 1, 0});
        DailyRewardUI* tile = g->get<DailyRewardUI>();
        if (!tile) continue;
        // Initialize reads day and reward, so both are set before it. n stays within 1 to days, so
        // GetReward is never null here.
        tile->day = n;
        tile->reward = *dr->GetReward(n);
        tile->Initialize();
        dailyRewardsUI.push_back(g->ref<DailyRewardUI>());
    }
}

void DailyRewardsInterface::UpdateUI() {
    DailyRewards* dr = dailyRewards.get();
    if (!dr) return;
    dr->CheckRewards();
    const int a = dr->availableReward;
    const int l = dr->lastReward;

    for (Obj b : ClaimedBtns) b.SetActive(false);
    // Entry 0 stands both for nothing claimed and for a finished week: lastReward 3 shows
    // ClaimedBtns[3], 7 shows ClaimedBtns[0].
    const std::size_t marker = l < kCalendarDays ? static_cast<std::size_t>(l) : 0;
    if (marker < ClaimedBtns.size()) ClaimedBtns[marker].SetActive(true);

    bool claimable = false;
    for (auto& ref : dailyRewardsUI) {
        DailyRewardUI* tile = ref.get();
        if (!tile) continue;
        // With day 3 claimed last and day 4 open, tiles 1 to 3 are claimed, 4 is available and 5
        // to 7 are unavailable. Once day 7 is claimed the limit drops to 0, so all seven show as
        // unavailable until day 1 opens.
        if (tile->day == a) {
            tile->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            claimable = true;
        } else if (tile->day > (l < kCalendarDays ? l : 0)) {
            tile->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            tile->state = DailyRewardState::CLAIMED;
        }
        tile->Refresh();
    }

    // claimable needs a tile for the open day, not just a nonzero availableReward. Hiding the
    // countdown's parent takes whatever surrounds the text with it.
    buttonClaim.obj.SetActive(claimable);
    parentOf(textTimeDue.obj).SetActive(!claimable);
    readyToClaim = claimable;
}

void DailyRewardsInterface::CheckTimeDifference() {
    if (readyToClaim) return;
    DailyRewards* dr = dailyRewards.get();
    if (!dr) return;
    // Claim time plus 24 hours, less the shifted clock: 20 hours after a claim, 4 remain and the
    // text reads "04:00:00". At 0, CheckRewards counts one whole day too, so UpdateUI opens the
    // next tile.
    const std::int64_t remaining =
        dr->lastRewardTime.unixMicros - dr->now.unixMicros - dr->debugTime + kMicrosPerDay;
    if (remaining <= 0) {
        readyToClaim = true;
        UpdateUI();
        return;
    }
    if (Text* t = textTimeDue.get()) t->setText(DailyRewardsCore::GetFormattedTime(remaining));
}

// Widgets here are placed when they change; there is no pending layout to force.
void DailyRewardsInterface::SnapToReward() {}

void DailyRewardsInterface::describe(Describe<DailyRewardsInterface>& d) {
    d.field("canvas", &DailyRewardsInterface::canvas)
        .field("dailyRewardPrefab", &DailyRewardsInterface::dailyRewardPrefab)
        .field("buttonClaim", &DailyRewardsInterface::buttonClaim)
        .field("DailyBtns", &DailyRewardsInterface::DailyBtns)
        .field("ClaimedBtns", &DailyRewardsInterface::ClaimedBtns)
        .field("textTimeDue", &DailyRewardsInterface::textTimeDue)
        .field("RewardPanel", &DailyRewardsInterface::RewardPanel)
        .field("readyToClaim", &DailyRewardsInterface::readyToClaim)
        .field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI)
        .field("dailyRewards", &DailyRewardsInterface::dailyRewards)
        .handler("OnClaimPrize", &DailyRewardsInterface::OnClaimPrize)
        .handler("UpdateUI", &DailyRewardsInterface::UpdateUI)
        .handler("SnapToReward", &DailyRewardsInterface::SnapToReward)
        .handler("OnClaimButton", &DailyRewardsInterface::OnClaimButton)
        .slot("instance", &DailyRewardsInterface::instance);
}

}  // namespace sw::calendar
