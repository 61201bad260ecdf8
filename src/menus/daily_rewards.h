// The daily-reward calendar's state: which of the seven days can be claimed now, from the last
// claim's day and time kept in the preference store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/daily_rewards_core.h"

namespace sw::calendar {

// One calendar day as the scene sets it. The amount is what the tile shows; the cash paid is
// fixed by the day number.
struct Reward {
    std::string unit;
    int reward = 0;
    std::string sprite;
    std::string text() const;  // "500 Cash"
};

// Before the first claim: far enough back that every countdown has run out.
inline constexpr std::int64_t kNeverMicros = -62135596800LL * 1000000LL;  // 0001-01-01

class DailyRewards : public DailyRewardsCore {
  public:
    std::vector<Reward> rewards;
    device::LocalTime lastRewardTime{kNeverMicros, 0};
    int availableReward = 0;  // the day claimable now, 0 = none
    int lastReward = 0;       // the day claimed last, 0 = none yet
    bool keepOpen = true;     // kept for the scene data; unused
    GameEvent<int> onClaimPrize;
    std::int64_t debugTime = 0;  // microseconds added to the clock, whole hours of "DebugTime"

    void InitializeTimer();
    void CheckRewards();
    void ClaimPrize();
    const Reward* GetReward(int day) const;  // nullptr when the calendar has no such day
    void Reset();

    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void describe(Describe<DailyRewards>& d);
};

// Cash paid for claiming a day: 500, 700, 1000, 1500, 2000, 3000, 5000; nothing for other days.
int dailyCash(int day);

}  // namespace sw::calendar
