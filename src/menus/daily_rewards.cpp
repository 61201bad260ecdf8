/*
 * Decides which calendar day can be claimed and announces a claim through onClaimPrize.
 * InitializeTimer reads the clock and the stored hour offset, CheckRewards derives availableReward
 * and lastReward from the stored claim, and ClaimPrize fires the event, stores the claim and
 * checks again. The preference store holds the lasting state, so CheckRewards has to run after a
 * change to the store or the clock.
 */
#include "menus/daily_rewards.h"

#include <cstdlib>

#include "menus/round_trip_time.h"
#include "platform/prefs.h"
#include "platform/timeline.h"
#include "progress/keys.h"

namespace sw::calendar {

std::string Reward::text() const { return std::to_string(reward) + " " + unit; }

int dailyCash(int day) {
    static constexpr int kCash[] = {500, 700, 1000, 1500, 2000, 3000, 5000};
    return day >= 1 && day <= 7 ? kCash[day - 1] : 0;
}

void DailyRewards::Start() { InitializeTimer(); }

void DailyRewards::InitializeTimer() {
    InitializeDate();
    if (isErrorConnect) {
        onInitialize.invoke(true, errorMessage);
        return;
    }
    debugTime = static_cast<std::int64_t>(prefs::getInt(keys::kDebugTime)) * kMicrosPerHour;
    CheckRewards();
    onInitialize.invoke(false, "");
}

void DailyRewards::CheckRewards() {
    const std::string stored = prefs::getString(keys::kLastRewardTime);
    // Indexes the claimed markers and the reward list: checked against the calendar's length.
    lastReward = prefs::getIndex(keys::kLastReward, 0, static_cast<int>(rewards.size()));

    if (stored.empty()) {
        availableReward = 1;  // a first claim is always possible
        return;
    }
    const auto parsed = parseRoundTrip(stored, now.utcOffsetMinutes);
    if (!parsed) {
        // Not a time this game writes: rather than stop the calendar, start it over.
        logError("stored \"" + std::string(keys::kLastRewardTime) + "\" = \"" +
                 stored.substr(0, 64) +
                 "\" is not a round-trip time; the daily rewards start again at day 1");
        lastRewardTime = {kNeverMicros, 0};
        availableReward = 1;
        lastReward = 0;
        return;
    }
    lastRewardTime = *parsed;

    const std::int64_t elapsed = now.unixMicros + debugTime - lastRewardTime.unixMicros;
    logDebug(" Last claim was " + std::to_string(elapsed / kMicrosPerHour) + " hours ago.");
    // A claim time in the future counts like one in the past.
    const std::int64_t days = std::llabs(elapsed) / kMicrosPerDay;
    // Whole 24-hour periods count, not calendar dates: 23 hours after a claim give 0 and nothing
    // to claim, 30 hours give 1 and the next day, 48 hours give 2 and a restart at day 1.
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        // After the last day the calendar wraps to day 1, and lastReward goes back to 0 so the
        // tiles start afresh.
        if (lastReward == static_cast<int>(rewards.size())) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
            logDebug(" Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        availableReward = 1;
        lastReward = 0;
        logDebug(" Prize reset ");
    }
}

// Relies on availableReward from the latest CheckRewards. After a successful claim the closing
// check sets it to 0, so a second call ends in the error branch.
void DailyRewards::ClaimPrize() {
    device::LocalTime at = now;
    // An overflowing sum leaves a wrapped value in `at`, so `sums` is tested before roundTrips
    // looks at it.
    const bool sums = !__builtin_add_overflow(now.unixMicros, debugTime, &at.unixMicros);
    if (availableReward >= 1 && (!sums || !roundTrips(at))) {
        // Its record could not be read back, and the same gift would be offered again.
        logError("the clock reads a time the calendar cannot record (" + formatRoundTrip(at) +
                 " at the nearest); the reward is not claimed");
    } else if (availableReward >= 1) {
        // The gift and the record of its claim are one save: never one without the other.
        prefs::Batch batch;
        // Handlers run inside the batch, so cash they add is saved together with the claim.
        onClaimPrize.invoke(availableReward);
        const Reward* r = GetReward(availableReward);
        logDebug(" Reward [" + (r ? r->text() : std::string()) + "] Claimed!");
        prefs::setInt(keys::kLastReward, availableReward);
        // `at` includes debugTime, which CheckRewards also adds to the clock, so the shift cancels
        // out: right after the claim, elapsed is 0.
        prefs::setString(keys::kLastRewardTime, formatRoundTrip(at));
        prefs::setInt(keys::kDebugTime, static_cast<int>(debugTime / kMicrosPerHour));
    } else {
        logError("Error! The player is trying to claim the same reward twice.");
    }
    CheckRewards();
}

const Reward* DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<std::size_t>(day - 1)];
}

// Clears the store only: availableReward and lastReward follow at the next CheckRewards, debugTime
// at the next InitializeTimer.
void DailyRewards::Reset() {
    prefs::deleteKey(keys::kLastReward);
    prefs::deleteKey(keys::kLastRewardTime);
    prefs::deleteKey(keys::kDebugTime);
}

// The clock is read anew before the check, as TickTime adds only frame time and a day may have
// passed in the background.
void DailyRewards::OnApplicationPause(bool paused) {
    if (!paused) RefreshTime();
    CheckRewards();
}

void DailyRewards::describe(Describe<DailyRewards>& d) {
    describeCore(d);
    d.field("availableReward", &DailyRewards::availableReward)
        .field("lastReward", &DailyRewards::lastReward)
        .field("keepOpen", &DailyRewards::keepOpen)
        .handler("InitializeTimer", &DailyRewards::InitializeTimer)
        .handler("CheckRewards", &DailyRewards::CheckRewards)
        .handler("ClaimPrize", &DailyRewards::ClaimPrize)
        .handler("Reset", &DailyRewards::Reset);
}

}  // namespace sw::calendar
