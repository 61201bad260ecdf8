// The real game on a data folder whose every preference is out of its range or of the wrong
// kind, as an edited or damaged file would leave it: the menu, level select, the car store, a
// level driven to the finish, the way home and the daily-reward panel must all work on a
// defined value, and say in the log which stored value they did not use.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

struct BadPrefs {
    const char* name;
    std::string prefs;     // `prefs set` lines, written before the launch
    bool classic;          // which mode the walk plays
    int level;             // the level button pressed
    std::string afterLevel;  // `expect` lines once the level has paid out
    std::string afterClaim;  // `expect` lines once the day's reward is claimed
    std::vector<std::string> logged;  // parts of log lines the run must have written
};

const std::string kIntMax = std::to_string(INT_MAX);

const std::vector<BadPrefs>& cases() {
    static const std::vector<BadPrefs> c = {
        {"above their ranges",
         "prefs set levels 99\nprefs set levels2 50\nprefs set currentPlayer 9\n"
         "prefs set control \"x\"\nprefs set sound 7\nprefs set LastRewardTime \"yesterday\"\n"
         "prefs set LastReward 99\nprefs set cash " + kIntMax + "\n",
         true, 14,
         "expect event mode1_level15\nexpect pref cash == " + kIntMax + "\nexpect pref levels == 99\n",
         "expect pref cash == " + kIntMax + "\nexpect pref LastReward == 1\n",
         {"\"levels\" = 99 is out of range 0..14, using 14", "\"currentPlayer\" = 9",
          "\"LastReward\" = 99", "\"LastRewardTime\" = \"yesterday\""}},
        {"below their ranges",
         "prefs set levels -1\nprefs set levels2 -5\nprefs set currentPlayer -3\n"
         "prefs set sound -1\nprefs set LastReward -4\nprefs set LastRewardTime \"\"\n"
         "prefs set cash " + std::to_string(INT_MIN) + "\n",
         true, 0,
         "expect event mode1_level1\nexpect pref levels == 1\nexpect pref cash < -2147480000\n",
         "expect pref cash < -2147480000\nexpect pref LastReward == 1\n",
         {"\"levels\" = -1 is out of range 0..14, using 0", "\"currentPlayer\" = -3",
          "\"LastReward\" = -4"}},
        {"challenging mode above its range",
         "prefs set levels2 50\nprefs set currentPlayer 9\nprefs set control \"x\"\n"
         "prefs set LastRewardTime \"2027-13-45T99:99:99\"\nprefs set cash " +
             std::to_string(INT_MAX - 10) + "\n",
         false, 0,
         "expect event mode2_level1\nexpect pref cash == " + kIntMax + "\nexpect pref levels2 == 50\n",
         "expect pref cash == " + kIntMax + "\n",
         {"\"levels2\" = 50 is out of range 0..9, using 9", "\"currentPlayer\" = 9",
          "is not a round-trip time"}},
        {"of the wrong kind",
         "prefs set levels \"ten\"\nprefs set currentPlayer \"red\"\nprefs set cash \"lots\"\n"
         "prefs set sound \"off\"\nprefs set control 5\nprefs set LastRewardTime 12345\n"
         "prefs set LastReward \"two\"\n",
         true, 0,
         "expect event mode1_level1\nexpect pref levels == 1\nexpect pref cash >= 700\n",
         "expect pref cash >= 1200\nexpect pref LastReward == 1\n",
         {}},
    };
    return c;
}

std::string walk(const BadPrefs& c) {
    const std::string mode = c.classic ? "Select_Mode1" : "Select_Mode2";
    const std::string select = c.classic ? "SelectLevel " : "SelectLevel_2nd_Mode ";
    return "prefs set policy 1\nprefs set once 1\n" + c.prefs + R"(
launch
wait until scene "mainmenu" timeout 10
frames 1
press MainMenu.OnPlayBtnClick
press MainMenu.)" + mode + R"(
wait 0.5
press MainMenu.)" + select + std::to_string(c.level) + R"(
press MainMenu.OnLevelNextBtnClick
frames 1
expect active MainMenu.storePanel
press Store_Script.onNext
press Store_Script.onPurchase
press Store_Script.onPrev
press Store_Script.onPrev
frames 1
press MainMenu.OnStorePlayBtnClick
wait until scene "gameplay 1" timeout 30
wait until state Playing timeout 30
drive autopilot
wait until state Complete timeout 180
drive off
wait until active GamePlay.completeEffect timeout 30
frames 1
)" + c.afterLevel + R"(press GamePlay.completed
wait 1
press GamePlay.OnHome
wait until scene "mainmenu" timeout 30
frames 2
)";
}

void expectLogged(const std::string& part) {
    bool found = false;
    for (const auto& e : timeline().entries())
        if (e.kind == "log" && e.text.find(part) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "no log line mentions " << part;
}

TEST(BadStoredValues, EveryScreenWorksOnADefinedValueAndSaysWhich) {
    for (const BadPrefs& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        timeline().clear();
        Session s({.dataDir = dir.path()});
        RunResult r = runScript(parseScript(walk(c), c.name), s);
        ASSERT_EQ(r.exitCode, 0) << r.message;

        // The calendar, from its button in the menu, and a claim if one is offered.
        GameObject* btn = s.engine().findByName("DailyRewardBtn").get();
        ASSERT_NE(btn, nullptr);
        ASSERT_TRUE(btn->get<Button>()->click());
        r = runScript(parseScript("frames 2\nexpect active MainMenu.DailyReward\n", c.name), s);
        ASSERT_EQ(r.exitCode, 0) << r.message;
        std::string found;
        ScriptLine claimable{1, {"active", "DailyRewardsInterface.buttonClaim"}, {false, false}};
        // Every case leaves no usable claim time: the calendar starts at day 1.
        ASSERT_TRUE(evaluateCondition(claimable, 0, s, c.name, found)) << found;
        r = runScript(parseScript("expect value DailyRewards.availableReward == 1\n"
                                  "press DailyRewardsInterface.buttonClaim\nframes 2\n" +
                                      c.afterClaim,
                                  c.name),
                      s);
        EXPECT_EQ(r.exitCode, 0) << r.message;

        for (const std::string& part : c.logged) expectLogged(part);
        if (HasFailure()) {
            for (const auto& e : timeline().entries())
                if (e.kind == "log" || e.kind == "pref" || e.kind == "event")
                    std::printf("%s\n", Timeline::format(e).c_str());
            return;
        }
    }
}

}  // namespace
}  // namespace sw::test
