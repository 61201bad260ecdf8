// The two half-actions a kill used to leave, reproduced exactly: the game is killed right after
// the timeline shows one write of an action, and the next start must find the action either
// whole or not there at all. Before actions were saved as one, the first gave a free car and
// the second a gift that could be claimed again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/device.h"
#include "platform/storage_status.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

// A timeline echo that kills its own process once `trigger` has been written to it.
const char* gTrigger = nullptr;

ssize_t killOnTrigger(void*, const char* buf, size_t size) {
    if (gTrigger && std::string_view(buf, size).find(gTrigger) != std::string_view::npos)
        ::kill(::getpid(), SIGKILL);
    return static_cast<ssize_t>(size);
}

[[noreturn]] void playUntilKilled(const std::filesystem::path& dir, const std::string& before,
                                  const char* trigger, const std::string& action) {
    storage::echoTo(nullptr);
    device::setClockBase({1798797600000000, 0});
    SessionOptions o;
    o.dataDir = dir;
    Session s(o);
    auto run = [&](const std::string& text) {
        const RunResult r = runScript(parseScript(text, "half"), s);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            ::_exit(5);
        }
    };
    run(before);
    gTrigger = trigger;
    cookie_io_functions_t io{};
    io.write = killOnTrigger;
    timeline().echoTo(fopencookie(nullptr, "w", io));
    run(action);
    ::_exit(6);  // the trigger never showed
}

TEST(KilledMidAction, TheNextStartFindsTheActionWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::string before;
        const char* trigger;
        std::string action;
        std::function<void(PrefStore&)> check;
    };
    const Case cases[] = {
        {"purchase, killed after pref car1 = 1",
         "prefs set policy 1\nprefs set once 1\nprefs set cash 10000\nlaunch\n"
         "wait until scene \"mainmenu\" timeout 30\nframes 1\npress MainMenu.OnGarageBtnClick\n"
         "frames 1\nset Store_Script.num 1\n",
         "pref car1 = 1", "press Store_Script.onPurchase\n",
         [](PrefStore& s) {
             const bool bought = s.getInt("car1") == 1;
             EXPECT_EQ(s.getInt("cash"), bought ? 5000 : 10000) << (bought ? "a free car" : "");
             EXPECT_EQ(s.getInt("currentPlayer"), bought ? 1 : 0);
         }},
        {"daily claim, killed after pref cash = 500",
         "prefs set policy 1\nprefs set once 0\nlaunch\nwait until scene \"mainmenu\" timeout 30\n"
         "frames 2\n",
         "pref cash = 500", "press DailyRewardsInterface.buttonClaim\n",
         [](PrefStore& s) {
             const bool claimed = s.getInt("LastReward") == 1;
             EXPECT_EQ(s.getInt("cash"), claimed ? 500 : 0)
                 << (claimed ? "" : "paid, but claimable again");
             EXPECT_EQ(s.getString("LastRewardTime").empty(), !claimed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) playUntilKilled(dir.path(), c.before, c.trigger, c.action);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child did not reach the write, status " << status;
        storage::echoTo(nullptr);
        auto store = openPrefStore(dir.path(), 0);
        storage::echoTo(stderr);
        ASSERT_TRUE(store);
        c.check(*store);
    }
}

}  // namespace
}  // namespace sw::test
