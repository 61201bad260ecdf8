// The simulated analytics SDKs and their sinks.
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/timeline.h"
#include "sdk/analytics_sinks.h"
#include "sdk/sim_analytics.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// Checks the simulated analytics SDK with a sink that writes JSON lines to a file and one that
// keeps records in memory, then the process-wide slots that hold the installed SDKs. An event
// passes from logEvent to the shared timeline and to the sink, stamped with the time last set on
// the timeline, so tests set that time before logging. Answers to the dependency check arrive from
// pump, not from the call that asks. The fixture clears the timeline and gives each test its own
// folder, because both would otherwise carry over.
std::vector<std::string> readLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        timeline().clear();
        timeline().setTime(0);
        // The test's name is part of the folder name, so tests of this fixture that run in
        // parallel processes do not share a file.
        dir_ = fs::temp_directory_path() /
               ("stuntway_analytics_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An interrupted run can leave its folder behind, and the sink appends, so old lines would
        // upset the line counts below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / JsonlFileSink::kFileName; }

    fs::path dir_;
};

TEST_F(AnalyticsTest, FileSinkAppendsOneFlushedJsonObjectPerEvent) {
    {
        // The inner scope ends this SDK's life before the next one opens the same file, as between
        // two launches.
        SimAppAnalytics sdk(std::make_unique<JsonlFileSink>(file()));
        timeline().setTime(1.5);
        sdk.logEvent("mode1_level1");
        // Flushed while the sink is still open: a crash now loses nothing.
        EXPECT_EQ(readLines(file()),
                  std::vector<std::string>{R"({"t": 1.500, "name": "mode1_level1"})"});
        timeline().setTime(12.25);
        // The raw newline in this name has to be escaped in the file. Written as it is, it would
        // split the event over two lines and the count of three below would fail.
        sdk.logEvent("quote\" back\\slash\nnew line \xc3\xa9");
    }
    {
        SimAppAnalytics again(std::make_unique<JsonlFileSink>(file()));  // a later launch appends
        timeline().setTime(20);
        again.logEvent("mode2_failed_level10");
    }
    const auto lines = readLines(file());
    // An assertion that stops the test, because the loop indexes the three expected entries by
    // line number.
    ASSERT_EQ(lines.size(), 3u);
    const struct {
        double t;
        const char* name;
    } expected[] = {{1.5, "mode1_level1"},
                    {12.25, "quote\" back\\slash\nnew line \xc3\xa9"},
                    {20.0, "mode2_failed_level10"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto j = nlohmann::json::parse(lines[i]);
        // Exactly two keys, so a field added to the format fails here even if both values are
        // right.
        EXPECT_EQ(j.size(), 2u);
        EXPECT_DOUBLE_EQ(j.at("t").get<double>(), expected[i].t);
        EXPECT_EQ(j.at("name").get<std::string>(), expected[i].name);
    }
}

TEST_F(AnalyticsTest, UnwritableFileLeavesOneErrorLineAndEventsStillReachTheTimeline) {
    // SetUp creates only dir_ itself, so the "missing" folder does not exist and the file cannot
    // be opened.
    SimAppAnalytics sdk(std::make_unique<JsonlFileSink>(dir_ / "missing" / "analytics.jsonl"));
    sdk.logEvent("a");
    sdk.logEvent("b");
    std::size_t errors = 0;
    for (const auto& e : timeline().entries())
        if (e.kind == "log" && e.text.find("analytics: cannot write") != std::string::npos)
            ++errors;
    // Two events were logged but one error is expected: the failure is reported once, not per
    // event.
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(timeline().contains("event", "a", true));
    EXPECT_TRUE(timeline().contains("event", "b", true));
}

TEST_F(AnalyticsTest, EventGoesToTimelineByNameAndToTheSink) {
    auto sink = std::make_unique<MemorySink>();
    // The pointer is taken before the sink is moved into the SDK, and may be used only while the
    // SDK keeps that sink.
    MemorySink* mem = sink.get();
    SimAppAnalytics sdk(std::move(sink));
    timeline().setTime(3.0);
    sdk.logEvent("mode1_level1");
    EXPECT_EQ(timeline().entries().back().kind, "event");
    EXPECT_EQ(timeline().entries().back().text, "mode1_level1");
    ASSERT_EQ(mem->records().size(), 1u);
    EXPECT_EQ(mem->records()[0].name, "mode1_level1");
    EXPECT_EQ(mem->records()[0].time, 3.0);
}

TEST_F(AnalyticsTest, ThrowingLogEventSendsNothing) {
    auto sink = std::make_unique<MemorySink>();
    MemorySink* mem = sink.get();
    SimAppAnalytics sdk(std::move(sink));
    // The throw has to come before either output is written: the checks below find the event in
    // neither the sink nor the timeline.
    sdk.setThrowOnLog(true);
    std::string caught;
    try {
        sdk.logEvent("mode1_level1");
    } catch (const std::exception& e) {
        caught = e.what();
    }
    EXPECT_FALSE(caught.empty());
    EXPECT_TRUE(mem->records().empty());
    EXPECT_FALSE(timeline().contains("event", "mode1_level1"));
    sdk.setThrowOnLog(false);
    // The same object works again once the switch is off, and the single record shows that the
    // failed event was not kept for later.
    EXPECT_NO_THROW(sdk.logEvent("mode1_level1"));
    EXPECT_EQ(mem->records().size(), 1u);
}

TEST_F(AnalyticsTest, DependencyCheckAnswersFromThePumpWithTheSetStatus) {
    for (DependencyStatus s : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                               DependencyStatus::UnavailableUpdaterequired}) {
        SCOPED_TRACE(std::string(dependencyStatusName(s)));
        SimAppAnalytics sdk;
        sdk.setDependencyStatus(s);
        std::optional<DependencyStatus> got;
        sdk.checkAndFixDependencies([&](DependencyStatus st) { got = st; });
        EXPECT_FALSE(got);  // never inside the call
        sdk.pump(0.016);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, s);
        // Emptied so that a second delivery of the same answer would show after the next pump.
        got.reset();
        sdk.pump(0.033);
        EXPECT_FALSE(got);
        // The default app is there whatever the status, including the two unavailable ones tried
        // here.
        ASSERT_NE(sdk.defaultApp(), nullptr);
    }
}

TEST_F(AnalyticsTest, CheckThatCannotStartThrows) {
    SimAppAnalytics sdk;
    sdk.setThrowOnCheck(true);
    bool called = false;
    EXPECT_THROW(sdk.checkAndFixDependencies([&](DependencyStatus) { called = true; }),
                 std::runtime_error);
    // Pumping after the throw shows that the failed check left no callback queued.
    sdk.pump(1);
    EXPECT_FALSE(called);
}

TEST(DependencyStatusNames, EveryStatusPrintsItsOwnName) {
    const std::pair<DependencyStatus, const char*> names[] = {
        {DependencyStatus::Available, "Available"},
        {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
        {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
        {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
        {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
        {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
        {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
        {DependencyStatus::UnavailableOther, "UnavailableOther"},
    };
    for (const auto& [status, name] : names) EXPECT_EQ(dependencyStatusName(status), name);
}

TEST(AnalyticsInstall, AccessorsNeedInstalledSdks) {
    // The slots are shared by the whole process, so the test empties them first instead of relying
    // on what ran before it.
    analytics::installApp(nullptr);
    analytics::installGame(nullptr);
    EXPECT_FALSE(analytics::installed());
    EXPECT_THROW(analytics::app(), std::logic_error);
    EXPECT_THROW(analytics::game(), std::logic_error);
    auto game = std::make_unique<SimGameAnalytics>();
    // Kept to prove that a call made through the accessor reaches the very object that was
    // installed.
    SimGameAnalytics* g = game.get();
    analytics::installApp(std::make_unique<SimAppAnalytics>());
    analytics::installGame(std::move(game));
    EXPECT_TRUE(analytics::installed());
    analytics::game().initialize();
    EXPECT_EQ(g->initializeCount(), 1);
    analytics::installApp(nullptr);
    analytics::installGame(nullptr);
}

}  // namespace
}  // namespace sw::test
