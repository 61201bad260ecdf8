// One day's tile of the daily-reward calendar: its labels, its image and its claimed look.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "menus/daily_rewards.h"
#include "platform/ui.h"

namespace sw::calendar {

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

class DailyRewardUI : public Behaviour {
  public:
    bool showRewardName = false;
    Ref<Text> textDay;
    Ref<Text> textReward;
    Ref<Image> imageRewardBackground;
    Ref<Image> imageReward;
    glm::vec3 colorClaim{1, 1, 1};  // the background's colour once claimable or claimed
    int day = 0;                    // 1-based
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_AVAILABLE;

    void Initialize();
    void Refresh();

    void Awake() override;
    std::unique_ptr<Component> clone() const override;
    void remap(const std::function<Obj(Obj)>& toCopy) override;

    static void describe(Describe<DailyRewardUI>& d);

  private:
    glm::vec3 colorUnclaimed{1, 1, 1};  // imageReward's colour when the tile was created
};

}  // namespace sw::calendar
