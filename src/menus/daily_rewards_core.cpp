#include "menus/daily_rewards_core.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "menus/round_trip_time.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace sw::calendar {

void DailyRewardsCore::Awake() {
    if (isSingleton) gameObject().dontDestroyOnLoad();
    // The slot of a calendar whose scene is gone reads empty, so a new menu takes it over.
    if (!_instance)
        _instance = Ref<DailyRewardsCore>{obj(), this};
    else if (_instance.get() != this)
        Destroy(obj());
}

void DailyRewardsCore::InitializeDate() {
    now = device::now();
    isInitialized = true;
}

void DailyRewardsCore::RefreshTime() { now = device::now(); }

// Real time: the countdown runs on while the game is paused.
void DailyRewardsCore::TickTime() {
    if (!isInitialized) return;
    now.unixMicros += std::llround(static_cast<double>(gametime::unscaledDeltaTime()) * 1e6);
}

std::string DailyRewardsCore::GetFormattedTime(std::int64_t span) {
    const long long h = (span / kMicrosPerHour) % 24;
    const long long m = (span / (60 * kMicrosPerSecond)) % 60;
    const long long s = (span / kMicrosPerSecond) % 60;
    // Two digits each; a negative component keeps its sign in front.
    auto two = [](long long v) {
        char b[8];
        std::snprintf(b, sizeof b, v < 0 ? "-%02lld" : "%02lld", std::llabs(v));
        return std::string(b);
    };
    return two(h) + ":" + two(m) + ":" + two(s);
}

void DailyRewardsCore::describe(Describe<DailyRewardsCore>& d) { describeCore(d); }

}  // namespace sw::calendar
