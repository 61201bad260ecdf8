// Named events to the app analytics SDK: what reaches it, what is logged, and an SDK that
// throws never reaching the caller.
#include "ads_fixture.h"

namespace sw::test {
namespace {

using AnalyticsEventsTest = AdsTest;

TEST_F(AnalyticsEventsTest, EventsReachTheSdkByNameThenTheLogLine) {
    launchLoaded({.debugLogs = true});
    timeline().clear();
    for (const char* name : {"mode1_level1", "mode1_complete_level1", "mode2_failed_level10", ""})
        ads()->LogEvent(name);
    ASSERT_EQ(sink->records().size(), 4u);
    EXPECT_EQ(sink->records()[0].name, "mode1_level1");
    EXPECT_EQ(sink->records()[1].name, "mode1_complete_level1");
    EXPECT_EQ(sink->records()[2].name, "mode2_failed_level10");
    EXPECT_EQ(sink->records()[3].name, "");
    // Handed to the SDK first, then logged.
    const auto& e = timeline().entries();
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[0].kind, "event");
    EXPECT_EQ(e[0].text, "mode1_level1");
    EXPECT_EQ(e[1].kind, "log");
    EXPECT_EQ(e[1].text, "Logging an Event: mode1_level1");
    EXPECT_TRUE(hasLog("Logging an Event: "));
}

TEST_F(AnalyticsEventsTest, NoLogLineWithoutTheSwitch) {
    launchLoaded({.debugLogs = false});
    timeline().clear();
    ads()->LogEvent("mode1_level3");
    EXPECT_EQ(sink->records().size(), 1u);
    EXPECT_TRUE(lines("log").empty());
}

TEST_F(AnalyticsEventsTest, ThrowingSdkIsCaughtAndOnlyLoggedWithTheSwitch) {
    for (bool debugLogs : {false, true}) {
        SCOPED_TRACE(debugLogs);
        launchLoaded({.debugLogs = debugLogs});
        appAnalytics->setThrowOnLog(true);
        timeline().clear();
        EXPECT_NO_THROW(ads()->LogEvent("mode1_level2"));
        EXPECT_TRUE(sink->records().empty());
        EXPECT_FALSE(timeline().contains("log", "Logging an Event"));
        std::vector<std::string> expected;
        if (debugLogs) expected.push_back("Exception Generatedevent not sent: analytics unavailable");
        EXPECT_EQ(lines("log"), expected);
        // The next event goes out once the SDK recovers.
        appAnalytics->setThrowOnLog(false);
        ads()->LogEvent("mode1_level2");
        EXPECT_EQ(sink->records().size(), 1u);
    }
}

// The level controller's sends go through the ad manager.
TEST_F(AnalyticsEventsTest, LevelEventsGoThroughTheAdManager) {
    launchLoaded();
    enter(kGameplayScene);
    level.level->FireBaseEvents("custom_button");
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_EQ(sink->records()[0].name, "custom_button");
}

}  // namespace
}  // namespace sw::test
