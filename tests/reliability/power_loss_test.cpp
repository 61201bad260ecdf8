// Progress survives a power loss, not only a kill: the game plays through a VFS that keeps
// every write in memory until its file is synced and, at a simulated power cut, puts only a
// random subset of the unsynced ones on disk (as SQLite's own crash tests do). After each cut
// the store must be sound, every action the game finished must be there, and the one it was in
// must be whole or absent. The same run with synchronous=OFF must show losses, or this test
// could not fail. STUNTWAY_POWER_CUTS sets the number of cuts (60 by default).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "action_player.h"
#include "platform/storage_status.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"
#include "store/shim_vfs.h"
#include "store/sqlite_store.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

using namespace actions;

int cutCount() {
    if (const char* env = std::getenv("STUNTWAY_POWER_CUTS")) return std::max(1, std::atoi(env));
    return 60;
}

struct Outcome {
    int cuts = 0, actions = 0, insideActions = 0;
    int lost = 0;     // a finished action missing, or the one under way half there
    int damaged = 0;  // the store did not open sound
};

Outcome powerCuts(bool syncOff, int cuts, std::uint32_t seed) {
    TempDir dir;
    std::mt19937 rng(seed);
    Outcome out;
    auto fresh = [&] {
        auto store = openPrefStore(dir.path(), 0);
        store->setInt(keys::kCash, 1'000'000);
        return read(*store);
    };
    Progress start = fresh();
    for (int round = 0; round < cuts; ++round) {
        SCOPED_TRACE("cut " + std::to_string(round) + (syncOff ? " with synchronous=OFF" : ""));
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const long ops = 1 + static_cast<long>(rng() % 150);
        const std::uint32_t childSeed = static_cast<std::uint32_t>(rng());
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            storage::echoTo(nullptr);
            ShimVfs::Use shim;
            ShimVfs::faults().holdUnsynced = true;
            ShimVfs::cutPowerAfter(ops, childSeed);
            Player player(dir.path(), fds[1], childSeed, round, [syncOff] {
                auto* s = dynamic_cast<SqliteStore*>(prefs::store());
                if (syncOff && s)
                    sqlite3_exec(s->connection(), "PRAGMA synchronous=OFF", nullptr, nullptr,
                                 nullptr);
            });
            player.playForever();
        }
        ::close(fds[1]);
        Heard heard;
        while (drain(fds[0], heard, start)) {
        }
        ::close(fds[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ShimVfs::kPowerCut)
            << "the child ended otherwise, status " << status;
        ++out.cuts;
        out.actions += heard.actions;

        timeline().clear();
        storage::reset();
        storage::echoTo(nullptr);
        auto store = openPrefStore(dir.path(), 0);
        storage::echoTo(stderr);
        auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
        if (!sqlite || sqlite->path() == ":memory:" || storage::warning() != "" ||
            integrityCheck(sqlite->connection()) != "ok") {
            ++out.damaged;
            store.reset();
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directory(dir.path());
            start = fresh();
            continue;
        }
        const Progress now = read(*store);
        if (heard.begin && !heard.done) {
            ++out.insideActions;
            const Msg& b = *heard.begin;
            if (now != b.progress && !fulfils(now, b.progress, b.after)) ++out.lost;
        } else if (now != (heard.done ? heard.done->progress : start)) {
            ++out.lost;
        }
        start = now;
    }
    return out;
}

TEST(PowerLoss, EveryFinishedActionSurvivesAndWithoutSyncsSomeDoNot) {
    const Outcome full = powerCuts(false, cutCount(), 20261226);
    std::printf(
        "synchronous=FULL: %d power cuts, %d actions, %d cuts inside an action, %d lost, "
        "%d damaged\n",
        full.cuts, full.actions, full.insideActions, full.lost, full.damaged);
    EXPECT_EQ(full.lost, 0);
    EXPECT_EQ(full.damaged, 0);
    EXPECT_GT(full.actions, full.cuts / 2) << "too few actions for the cuts to prove much";
    EXPECT_GT(full.insideActions, 0);

    const Outcome off = powerCuts(true, std::max(10, cutCount() / 2), 20261227);
    std::printf("synchronous=OFF: %d power cuts, %d actions, %d lost, %d damaged\n", off.cuts,
                off.actions, off.lost, off.damaged);
    EXPECT_GT(off.lost + off.damaged, 0) << "without syncs nothing was lost: the test cannot fail";
}

}  // namespace
}  // namespace sw::test
