// Every game action lands whole or not at all, however the game is killed: a child process plays
// the real game on a data folder (purchases, daily claims, level completions, rewarded-video
// rewards) and reports, around each action, the progress before it and what the action must
// leave; the parent kills it with SIGKILL at seeded random moments, inside actions too, then
// checks that the store is sound and that the last action is either fully there or not at all.
// STUNTWAY_ACTION_KILLS sets the number of kills (200 by default).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "action_player.h"
#include "platform/storage_status.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"
#include "store/sqlite_store.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

using namespace actions;

int killCount() {
    if (const char* env = std::getenv("STUNTWAY_ACTION_KILLS")) return std::max(1, std::atoi(env));
    return 200;
}

std::uint32_t seed() {
    if (const char* env = std::getenv("STUNTWAY_KILL_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10));
    return 20261225;
}

TEST(KillDuringActions, EveryActionIsWholeOrAbsentAndTheStoreStaysSound) {
    TempDir dir;
    const int kills = killCount();
    std::mt19937 rng(seed());
    int done = 0, actions = 0, halves = 0, insideActions = 0;
    int perAction[static_cast<int>(Action::Count)] = {};
    {
        auto store = openPrefStore(dir.path(), 0);
        store->setInt(keys::kCash, 1'000'000);
    }
    Progress start{};
    {
        auto store = openPrefStore(dir.path(), 0);
        start = read(*store);
    }

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round) + " (seed " + std::to_string(seed()) + ")");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // After a random number of reports (0: during the start), a random moment later: often
        // inside the action the last report began.
        const int waitReports = static_cast<int>(rng() % 6);
        const int waitMicros = static_cast<int>(rng() % (rng() % 2 ? 3000 : 300));
        const std::uint32_t childSeed = static_cast<std::uint32_t>(rng());

        std::fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            storage::echoTo(nullptr);
            Player player(dir.path(), fds[1], childSeed, round);
            player.playForever();
        }
        ::close(fds[1]);
        int flags = ::fcntl(fds[0], F_GETFL);
        ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);

        Heard heard;
        bool open = true;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (open && heard.reports < waitReports && std::chrono::steady_clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            ::poll(&p, 1, 50);
            open = drain(fds[0], heard, start);
        }
        if (open) ::usleep(static_cast<useconds_t>(waitMicros));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(open) << "the child stopped by itself, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended otherwise, status " << status;
        ::fcntl(fds[0], F_SETFL, flags);
        while (drain(fds[0], heard, start)) {
        }
        ::close(fds[0]);
        actions += heard.actions;
        ++done;

        timeline().clear();
        storage::echoTo(nullptr);
        auto store = openPrefStore(dir.path(), 0);
        storage::echoTo(stderr);
        auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
        ASSERT_NE(sqlite, nullptr);
        ASSERT_NE(sqlite->path(), ":memory:") << "the store could not be opened";
        ASSERT_EQ(integrityCheck(sqlite->connection()), "ok");
        const Progress now = read(*store);

        if (heard.begin && !heard.done) {
            ++insideActions;
            const Msg& b = *heard.begin;
            ++perAction[static_cast<int>(b.action)];
            const bool whole = fulfils(now, b.progress, b.after);
            const bool absent = now == b.progress;
            if (!whole && !absent) {
                ++halves;
                ADD_FAILURE() << "half a " << kActionNames[static_cast<int>(b.action)]
                              << ":\n before " << show(b.progress) << "\n stored " << show(now);
            }
        } else {
            const Progress& expected = heard.done ? heard.done->progress : start;
            EXPECT_EQ(show(now), show(expected)) << "a finished action was lost or changed";
        }
        start = now;  // the next child goes on from what is there
        if (::testing::Test::HasFailure()) break;
    }
    std::printf(
        "%d kills, %d actions, %d kills inside an action (%d purchases, %d claims, "
        "%d completions, %d menu rewards, %d store rewards, %d resets), %d half-actions\n",
        done, actions, insideActions, perAction[0], perAction[1], perAction[2], perAction[3],
        perAction[4], perAction[5], halves);
    EXPECT_EQ(halves, 0);
    EXPECT_GT(actions, kills / 2) << "the children did too little for the kills to prove much";
    EXPECT_GT(insideActions, kills / 10) << "too few kills landed inside an action";
}

}  // namespace
}  // namespace sw::test
