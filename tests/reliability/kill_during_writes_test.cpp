// Progress survives the game being killed at any moment: a child process keeps saving cash,
// unlocks and purchases through the real store and reports every write that returned; the
// parent kills it with SIGKILL at seeded random moments (while it opens the store, between
// writes, inside a write) and then checks that the store opens clean and holds every reported
// write. Each child carries on from what the last one left, as the next launch would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>

#include "platform/prefs.h"
#include "platform/timeline.h"
#include "progress/keys.h"
#include "store/open_prefs.h"
#include "store/sqlite_store.h"
#include "reliability/integrity_check.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

// The keys the child writes, and by how much one write moves each: a stored value may be the
// last reported one or, when the kill fell between commit and report, one step past it.
struct KeyPlan {
    std::string key;
    int step;
    int limit;
};
const std::array<KeyPlan, 9> kPlan = {{
    {keys::kCash, 25, 2'000'000'000},
    {keys::kLevels, 1, keys::kClassicLevels - 1},
    {keys::kLevels2, 1, keys::kChallengingLevels - 1},
    {keys::carKey(1), 1, 1},
    {keys::carKey(2), 1, 1},
    {keys::carKey(3), 1, 1},
    {keys::carKey(4), 1, 1},
    {keys::carKey(5), 1, 1},
    {keys::carKey(6), 1, 1},
}};

struct Ack {
    std::int32_t key;
    std::int32_t value;
};
static_assert(sizeof(Ack) <= PIPE_BUF, "one report must reach the pipe whole");

// The child: opens the store as the game does and saves progress until it is killed. Cash on
// every round, an unlock every other round, a purchase every fifth.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int ackFd) {
    prefs::install(openPrefStore(dir, 0));
    if (!prefs::store()) ::_exit(3);
    auto save = [&](std::size_t k) {
        const KeyPlan& p = kPlan[k];
        int now = prefs::getInt(p.key);
        if (now >= p.limit) return;
        int next = now + p.step;
        prefs::setInt(p.key, next);
        Ack a{static_cast<std::int32_t>(k), next};
        if (::write(ackFd, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) ::_exit(4);
    };
    for (unsigned round = 0;; ++round) {
        save(0);
        if (round % 2 == 1) save(1 + (round / 2) % 2);
        if (round % 5 == 4)
            for (std::size_t k = 3; k < kPlan.size(); ++k)
                if (prefs::getInt(kPlan[k].key) == 0) {
                    save(k);
                    break;
                }
    }
}

// Reads every whole report available; returns false at end of file.
bool drain(int fd, std::array<int, kPlan.size()>& acked, int& acks) {
    for (;;) {
        Ack a{};
        ssize_t n = ::read(fd, &a, sizeof a);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        EXPECT_EQ(n, static_cast<ssize_t>(sizeof a)) << "a torn report";
        if (a.key >= 0 && static_cast<std::size_t>(a.key) < kPlan.size()) {
            int& slot = acked[static_cast<std::size_t>(a.key)];
            EXPECT_GE(a.value, slot) << "the child went backwards on " << kPlan[static_cast<std::size_t>(a.key)].key;
            slot = a.value;
        }
        ++acks;
    }
}

int killCount() {
    if (const char* env = std::getenv("STUNTWAY_KILLS")) return std::max(1, std::atoi(env));
    return 200;
}

std::uint32_t seed() {
    if (const char* env = std::getenv("STUNTWAY_KILL_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10));
    return 20240611;
}

TEST(KillDuringWrites, EveryReportedWriteSurvivesAndTheStoreStaysSound) {
    TempDir dir;
    const int kills = killCount();
    std::mt19937 rng(seed());
    std::array<int, kPlan.size()> acked{};
    int totalAcks = 0, killedInOpen = 0;

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round) + " (seed " + std::to_string(seed()) + ")");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Half the kills land at any moment after the start (the open included), the others
        // after a random number of writes, a little into the next one.
        const bool byTime = rng() % 2 == 0;
        const int waitMicros = static_cast<int>(rng() % (byTime ? 8000 : 400));
        const int waitAcks = byTime ? 0 : 1 + static_cast<int>(rng() % 40);

        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        int flags = ::fcntl(fds[0], F_GETFL);
        ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);

        int acks = 0;
        bool open = true;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (open && acks < waitAcks && std::chrono::steady_clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            ::poll(&p, 1, 100);
            open = drain(fds[0], acked, acks);
        }
        if (open && acks >= waitAcks) ::usleep(static_cast<useconds_t>(waitMicros));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(open) << "the child stopped by itself";
        ASSERT_GE(acks, waitAcks) << "the child made no progress";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended otherwise, status " << status;
        ::fcntl(fds[0], F_SETFL, flags);
        while (drain(fds[0], acked, acks)) {
        }
        ::close(fds[0]);
        totalAcks += acks;
        if (acks == 0) ++killedInOpen;

        timeline().clear();
        auto store = openPrefStore(dir.path(), 0);
        auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
        ASSERT_NE(sqlite, nullptr);
        ASSERT_NE(sqlite->path(), ":memory:") << "the store could not be opened";
        ASSERT_FALSE(timeline().contains("log", "cannot be used")) << "the open found damage";
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos)
                << "moved aside: " << e.path();
        ASSERT_EQ(integrityCheck(sqlite->connection()), "ok");

        for (std::size_t k = 0; k < kPlan.size(); ++k) {
            const int stored = store->getInt(kPlan[k].key);
            EXPECT_GE(stored, acked[k]) << kPlan[k].key << " lost a reported write";
            EXPECT_LE(stored, std::min(acked[k] + kPlan[k].step, kPlan[k].limit))
                << kPlan[k].key << " holds a value never written";
            // Committed but not reported: the next child starts from it.
            acked[k] = stored;
        }
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("%d kills, %d reported writes, %d kills before the first write\n", kills, totalAcks,
                killedInOpen);
    // The run must have reached every kind of key, or the checks above prove little.
    EXPECT_GT(totalAcks, kills);
    EXPECT_EQ(acked[1], kPlan[1].limit) << "never unlocked every classic level";
    EXPECT_EQ(acked[kPlan.size() - 1], 1) << "never bought every car";
    EXPECT_GT(killedInOpen, 0) << "no kill landed before the first write";
}

}  // namespace
}  // namespace sw::test
