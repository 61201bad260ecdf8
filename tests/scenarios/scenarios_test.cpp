// Every session script in this folder is a flow that crosses scenes, played on a fresh install
// (an in-memory store); each must run to its end with every `expect` holding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

fs::path folder() { return fs::path(STUNTWAY_TEST_DATA) / "scenarios"; }

std::vector<std::string> scripts() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder()))
        if (e.is_regular_file() && e.path().extension() == ".txt") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = fs::path(info.param).stem().string();
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, RunsToTheEndWithEveryExpectHolding) {
    Script script;
    try {
        script = loadScript(folder() / GetParam());
    } catch (const ScriptError& e) {
        FAIL() << e.what();
    }
    Session session({});
    RunResult r = runScript(script, session);
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST(ScenarioFolder, HoldsTheFlowScripts) { EXPECT_FALSE(scripts().empty()) << folder(); }

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scripts()), testName);

}  // namespace
}  // namespace sw
