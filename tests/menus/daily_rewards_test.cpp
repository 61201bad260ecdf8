/*
 * Runs the main menu by script to check which day of the seven-day calendar can be claimed, what
 * it pays and how the countdown to the next one runs. The state lives in the prefs cash,
 * LastReward, LastRewardTime and DebugTime, which a test writes before kFirstMenu launches the
 * game, since the calendar works out its day from them when it opens. Script lines then press the
 * claim and check the result, while the fixture's helpers read the tiles and markers.
 */
#include "menus/daily_rewards.h"

#include <string>

#include "menu_fixture.h"
#include "menus/daily_reward_ui.h"
#include "menus/daily_rewards_interface.h"
#include "menus/round_trip_time.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace sw::test {
namespace {

using namespace calendar;

// A consenting player whose menu opens the calendar by itself (its first run).
constexpr const char* kFirstMenu = R"(
prefs set policy 1
prefs set once 0
launch
wait until scene "mainmenu" timeout 10
frames 2
expect active MainMenu.DailyReward
)";

// shownMarker and ui() need a launched menu, because they go through the interface's instance;
// claimedHoursAgo does not and is called before the launch.
class DailyRewardsTest : public MenuTest {
  protected:
    // A claim `hours` before the device's clock now, as the game would have stored it.
    static std::string claimedHoursAgo(double hours) {
        // An hour is 3600e6 microseconds. Negative hours move the claim forward: -30 gives one 30
        // hours in the future.
        device::LocalTime t = device::now();
        t.unixMicros -= static_cast<std::int64_t>(hours * 3600e6);
        return formatRoundTrip(t);
    }
    DailyRewardsInterface* ui() { return DailyRewardsInterface::instance.get(); }
    // The states in row order. Hidden tiles are left out, and a missing row gives an empty list,
    // so a comparison with seven states fails instead of crashing.
    std::vector<DailyRewardState> tileStates() {
        std::vector<DailyRewardState> out;
        GameObject* row = named("Days");
        if (!row) return out;
        for (Obj c : row->transform.children())
            if (GameObject* g = c.get(); g && g->activeSelf())
                if (auto* t = g->get<DailyRewardUI>()) out.push_back(t->state);
        return out;
    }
    // Index of the marker on show, or -1 for none. A second one fails the test but does not stop
    // the loop, so the last index is returned.
    int shownMarker() {
        int shown = -1;
        for (std::size_t i = 0; i < ui()->ClaimedBtns.size(); ++i)
            if (ui()->ClaimedBtns[i].activeSelf()) {
                EXPECT_EQ(shown, -1) << "two markers";
                shown = static_cast<int>(i);
            }
        return shown;
    }
};

// One letter per state keeps a week on one line: {C, C, C, A, U, U, U} is days 1 to 3 claimed, day
// 4 open and the rest still to come.
constexpr DailyRewardState A = DailyRewardState::UNCLAIMED_AVAILABLE;
constexpr DailyRewardState U = DailyRewardState::UNCLAIMED_UNAVAILABLE;
constexpr DailyRewardState C = DailyRewardState::CLAIMED;

TEST_F(DailyRewardsTest, FreshInstallPaysDayOneAndCountsDownADay) {
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT(R"(
expect value DailyRewards.availableReward == 1
expect active DailyRewardsInterface.buttonClaim
expect inactive DailyRewardsInterface.textTimeDue
expect inactive DailyRewardsInterface.RewardPanel
)");
    EXPECT_EQ(tileStates(), (std::vector<DailyRewardState>{A, U, U, U, U, U, U}));
    EXPECT_EQ(shownMarker(), 0);

    // The countdown rounds down: a frame after the claim slightly less than 24 hours is left,
    // which reads 23:59:59, and two seconds later 23:59:57.
    RUN_SCRIPT(R"(
press DailyRewardsInterface.buttonClaim
expect pref cash == 500
expect pref LastReward == 1
expect active DailyRewardsInterface.RewardPanel
expect inactive DailyRewardsInterface.buttonClaim
expect log " Reward [500 Cash] Claimed!"
frames 1
expect active DailyRewardsInterface.textTimeDue
expect text DailyRewardsInterface.textTimeDue == "23:59:59"
wait 2
expect text DailyRewardsInterface.textTimeDue == "23:59:57"
)");
    EXPECT_EQ(tileStates(), (std::vector<DailyRewardState>{C, U, U, U, U, U, U}));
    EXPECT_EQ(shownMarker(), 1);
    const auto stored = parseRoundTrip(prefs::getString("LastRewardTime"), 0);
    ASSERT_TRUE(stored) << prefs::getString("LastRewardTime");
    // The claim is now as old as the two seconds waited plus a few frames, hence about 2.03 s.
    EXPECT_NEAR(static_cast<double>(device::now().unixMicros - stored->unixMicros), 2.03e6, 0.05e6);
    EXPECT_EQ(prefs::getInt("DebugTime"), 0);
}

// A claim 24.5 to 47 hours old opens the following day, one of 50 hours sends the player back to
// day 1, and one of 10 hours opens nothing yet. After day 7 comes day 1 again.
TEST_F(DailyRewardsTest, TheDayClaimableFollowsTheLastClaim) {
    struct Case {
        int lastReward;
        double hoursAgo;
        int day;          // claimable now, 0 = none
        int cash;         // paid by the claim
        const char* log;  // written when the calendar worked it out, or nullptr
        std::vector<DailyRewardState> tiles;
    };
    const Case cases[] = {
        {3, 30, 4, 1500, " Player can claim prize 4", {C, C, C, A, U, U, U}},
        {3, 50, 1, 500, " Prize reset ", {A, U, U, U, U, U, U}},
        {7, 25, 1, 500, nullptr, {A, U, U, U, U, U, U}},
        {6, 24.5, 7, 5000, " Player can claim prize 7", {C, C, C, C, C, C, A}},
        {1, 47, 2, 700, " Player can claim prize 2", {C, A, U, U, U, U, U}},
        // A claim time in the future counts like one in the past.
        {3, -30, 4, 1500, " Player can claim prize 4", {C, C, C, A, U, U, U}},
        {3, 10, 0, 0, " Last claim was 10 hours ago.", {C, C, C, U, U, U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.lastReward) + ", " + std::to_string(c.hoursAgo) +
                     " h");
        // The cases share one timeline and one set of prefs. Two of them expect " Player can claim
        // prize 4", so an old line could pass for a new one, and cash would add up from case to
        // case.
        timeline().clear();
        prefs::setInt("cash", 0);
        prefs::setInt("LastReward", c.lastReward);
        prefs::setString("LastRewardTime", claimedHoursAgo(c.hoursAgo));
        RUN_SCRIPT(kFirstMenu);
        RUN_SCRIPT("expect value DailyRewards.availableReward == " + std::to_string(c.day) + "\n");
        if (c.log) {
            EXPECT_TRUE(timeline().contains("log", c.log, true)) << c.log;
        }
        EXPECT_EQ(tileStates(), c.tiles);
        if (c.day == 0) {
            RUN_SCRIPT(R"(
expect inactive DailyRewardsInterface.buttonClaim
expect active DailyRewardsInterface.textTimeDue
)");
            // 24 hours less 10 leaves 14, minus the moments since the launch. The last digit is
            // cut off because it depends on how long the menu took to open.
            EXPECT_EQ(ui()->textTimeDue->text.substr(0, 7), "13:59:5");
            continue;
        }
        // LastReward holds the day just paid, not a count of claims: after a reset from day 3 it
        // reads 1.
        RUN_SCRIPT("press DailyRewardsInterface.buttonClaim\nexpect pref LastReward == " +
                   std::to_string(c.day) + "\n");
        EXPECT_EQ(prefs::getInt("cash"), c.cash);
    }
}

TEST_F(DailyRewardsTest, TheClockRunsOnThroughPausesAndCatchesUpOnReturn) {
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT("press DailyRewardsInterface.buttonClaim\nframes 1\n");
    // A paused game (time scale 0) still counts down: the calendar ticks in real time.
    gametime::setTimeScale(0);
    // Thirty hours is past the one-day wait but short of the reset, so day 2 opens and its 700
    // brings cash to 1200. The pause and resume come after the jump, as for a player who returns
    // to the game later.
    RUN_SCRIPT(R"(
wait 2
expect text DailyRewardsInterface.textTimeDue == "23:59:57"
clock advance 30h
app pause
app resume
frames 1
expect value DailyRewards.availableReward == 2
expect active DailyRewardsInterface.buttonClaim
press DailyRewardsInterface.buttonClaim
expect pref cash == 1200
)");
    gametime::setTimeScale(1);
    // Closed, the panel's clock stands still; reopening it catches up with the device.
    ASSERT_TRUE(click("DailyCloseBtn"));
    // Fifty hours after the second claim is too late for day 3, so the calendar restarts and pays
    // 500 again, 1700 in all.
    RUN_SCRIPT("clock advance 50h\nexpect inactive MainMenu.DailyReward\n");
    ASSERT_TRUE(click("DailyRewardBtn"));
    RUN_SCRIPT(R"(
frames 1
expect active MainMenu.DailyReward
expect value DailyRewards.availableReward == 1
expect log " Prize reset "
press DailyRewardsInterface.buttonClaim
expect pref cash == 1700
expect pref LastReward == 1
)");
}

// The claim button is hidden once used, so the second press calls ClaimPrize directly: the refusal
// has to come from the claim itself, not from the missing button.
TEST_F(DailyRewardsTest, ClaimingTwiceIsRefusedAndPaysNothing) {
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT(R"(
press DailyRewardsInterface.buttonClaim
expect pref cash == 500
press DailyRewards.ClaimPrize
expect log "Error! The player is trying to claim the same reward twice."
expect pref cash == 500
expect pref LastReward == 1
)");
}

// A clock past year 9999: the claim's record could not be read back, so the gift would be
// offered again at every start. The claim is refused with a log line and pays nothing.
TEST_F(DailyRewardsTest, AClaimTheCalendarCannotRecordIsRefused) {
    device::setClockBase({253402300800000000 + 3600000000, 0});  // 10000-01-01T01:00Z
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT(R"(
press DailyRewards.ClaimPrize
expect log "the clock reads a time the calendar cannot record"
expect pref cash == 0
expect pref LastReward == 0
)");
    EXPECT_EQ(prefs::getString("LastRewardTime"), "");
}

// A day without a readable time is no use, so the stored 4 drops to 0 and day 1 is offered. The
// claim then writes a time that parses.
TEST_F(DailyRewardsTest, AnUnreadableClaimTimeStartsTheCalendarAgain) {
    prefs::setInt("LastReward", 4);
    prefs::setString("LastRewardTime", "yesterday");
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT(R"(
expect value DailyRewards.availableReward == 1
expect value DailyRewards.lastReward == 0
expect log "is not a round-trip time"
expect active DailyRewardsInterface.buttonClaim
press DailyRewardsInterface.buttonClaim
expect pref cash == 500
expect pref LastReward == 1
)");
    EXPECT_EQ(tileStates(), (std::vector<DailyRewardState>{C, U, U, U, U, U, U}));
    EXPECT_TRUE(parseRoundTrip(prefs::getString("LastRewardTime"), 0));
}

// 12 is read as 7, and a claim of day 7 made 30 hours ago leads on to day 1, hence the 500.
TEST_F(DailyRewardsTest, AStoredDayBeyondTheCalendarIsClamped) {
    prefs::setInt("LastReward", 12);
    prefs::setString("LastRewardTime", claimedHoursAgo(30));
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT(R"(
expect log "is out of range 0..7, using 7"
expect value DailyRewards.availableReward == 1
press DailyRewardsInterface.buttonClaim
expect pref cash == 500
)");
}

// The debug hours are added to the device's clock: a claim made just now looks 30 hours old, which
// opens day 3 and pays 1000.
TEST_F(DailyRewardsTest, DebugHoursMoveTheCalendarsClockAndAreKept) {
    prefs::setInt("LastReward", 2);
    prefs::setString("LastRewardTime", claimedHoursAgo(0));
    prefs::setInt("DebugTime", 30);
    RUN_SCRIPT(kFirstMenu);
    RUN_SCRIPT(R"(
expect value DailyRewards.availableReward == 3
press DailyRewardsInterface.buttonClaim
expect pref cash == 1000
expect pref DebugTime == 30
)");
    const auto stored = parseRoundTrip(prefs::getString("LastRewardTime"), 0);
    ASSERT_TRUE(stored);
    // The claim is stamped with the shifted clock. Stamped with the device's own, it would look 30
    // hours old at once and the next day would open.
    EXPECT_NEAR(static_cast<double>(stored->unixMicros - device::now().unixMicros), 30 * 3600e6,
                1e6);
}

TEST_F(DailyRewardsTest, EachMenuVisitHasItsOwnCalendar) {
    RUN_SCRIPT(kReturningPlayer);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // Leaving the menu and coming back, as after a level.
        if (visit > 0) RUN_SCRIPT("load \"mainmenu\"\nframes 1\n");
        ASSERT_TRUE(click("DailyRewardBtn"));
        RUN_SCRIPT("frames 1\nexpect active MainMenu.DailyReward\n");
        ASSERT_TRUE(DailyRewardsCore::_instance.get());
        // _instance is static and outlives a scene, so after the reload it must point at the new
        // menu's panel and not at the one that went with the old menu.
        EXPECT_EQ(DailyRewardsCore::_instance.obj, menu()->DailyReward);
    }
    RUN_SCRIPT(R"(
expect value DailyRewards.availableReward == 1
press DailyRewardsInterface.buttonClaim
expect pref cash == 500
)");
}

TEST(DailyRewardRules, CashAndCountdownFormat) {
    // The index is the day. Days 0 and 8, like -1 below, lie outside the calendar and pay nothing.
    const int cash[] = {0, 500, 700, 1000, 1500, 2000, 3000, 5000, 0};
    for (int day = 0; day <= 8; ++day) EXPECT_EQ(dailyCash(day), cash[day]) << day;
    EXPECT_EQ(dailyCash(-1), 0);

    struct Case {
        std::int64_t micros;
        const char* text;
    };
    // Fractions of a second are dropped, and so are whole days: 25 hours read 01:00:00.
    const Case spans[] = {{(5 * 3600 + 3 * 60 + 9) * kMicrosPerSecond, "05:03:09"},
                          {0, "00:00:00"},
                          {kMicrosPerDay - 1, "23:59:59"},
                          {25 * kMicrosPerHour, "01:00:00"},
                          {999999, "00:00:00"}};
    for (const Case& c : spans) EXPECT_EQ(DailyRewardsCore::GetFormattedTime(c.micros), c.text);
}

}  // namespace
}  // namespace sw::test
