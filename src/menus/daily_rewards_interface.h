// Draws the daily-reward calendar: one tile per day from a template, the claimed marker, the
// claim button or the countdown to the next claim; pays a claimed day's cash.
#pragma once

#include <string>
#include <vector>

#include "menus/daily_reward_ui.h"
#include "menus/daily_rewards.h"
#include "platform/ui.h"

namespace sw {
SW_COMPONENT_NAME(calendar::DailyRewards, "DailyRewards")
SW_COMPONENT_NAME(calendar::DailyRewardUI, "DailyRewardUI")
}  // namespace sw

namespace sw::calendar {

class DailyRewardsInterface : public Behaviour {
  public:
    Obj canvas;
    Obj dailyRewardPrefab;  // a day tile carrying DailyRewardUI; kept inactive in its row
    Ref<Button> buttonClaim;
    std::vector<Obj> DailyBtns;    // kept for the scene data; unused
    std::vector<Obj> ClaimedBtns;  // marker k shows after day k was claimed (0: none or day 7)
    Ref<Text> textTimeDue;         // its parent is the countdown display
    static inline Ref<DailyRewardsInterface> instance;
    Obj RewardPanel;

    void OnClaimPrize(int day);
    void OnInitialize(bool error, const std::string& message);
    void UpdateUI();
    void SnapToReward();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void describe(Describe<DailyRewardsInterface>& d);

  private:
    void InitializeDailyRewardsUI();
    void CheckTimeDifference();
    void OnClaimButton();
    void placeTile(GameObject& tile, int day, int days) const;

    bool readyToClaim = false;
    std::vector<Ref<DailyRewardUI>> dailyRewardsUI;
    Ref<DailyRewards> dailyRewards;
};

}  // namespace sw::calendar
