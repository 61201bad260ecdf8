// A ghost survives the game being killed while it writes one: a child process keeps replacing
// the level's ghost with runs of a new finish time each and reports every write that returned;
// the parent kills it with SIGKILL at seeded random moments, and afterwards the file must be a
// whole ghost holding either the last reported run or the one being written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/data_files.h"
#include "play/ghost_file.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLevelHash = 0xfeed'beefull;

// A three-minute run: large enough that a kill lands inside the write often.
std::string ghostOfTime(std::uint32_t finishMs) {
    ghost::Recording r;
    r.levelHash = kLevelHash;
    r.level = "classic_1";
    r.finishMs = finishMs;
    r.checkpointMs = {finishMs / 3, finishMs / 2};
    r.samples.resize(3 * 60 * ghost::kStepsPerSecond);
    for (std::size_t i = 0; i < r.samples.size(); ++i)
        r.samples[i].position = {static_cast<float>(i), static_cast<float>(finishMs), 0};
    return ghost::encode(r);
}

[[noreturn]] void writeForever(const fs::path& file, std::uint32_t from, int ackFd) {
    for (std::uint32_t t = from;; ++t) {
        if (!datafiles::writeAtomically(file, ghostOfTime(t)).empty()) ::_exit(3);
        if (::write(ackFd, &t, sizeof t) != static_cast<ssize_t>(sizeof t)) ::_exit(4);
    }
}

int killCount() {
    if (const char* env = std::getenv("STUNTWAY_KILLS")) return std::max(1, std::atoi(env));
    return 60;
}

TEST(KillDuringGhostWrite, LeavesTheOldGhostOrTheNewOneNeverABrokenFile) {
    TempDir dir;
    const fs::path file = dir.path() / "ghosts" / "classic_1.ghost";
    std::mt19937 rng(20261225);
    std::uint32_t next = 1000;  // the finish time the next child writes first
    bool any = false;           // a ghost has been written whole at least once
    int killedInWrite = 0;   // a temporary file was left: the kill fell inside a write
    int killedAfterRename = 0;  // the new ghost was in place but not yet reported

    for (int round = 0; round < killCount(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int waitMicros = static_cast<int>(rng() % 30000);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(file, next, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(waitMicros));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended otherwise, status " << status;
        std::uint32_t acked = 0, t = 0;
        bool reported = false;
        while (::read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t)) {
            acked = t;
            reported = true;
        }
        ::close(fds[0]);

        auto bytes = datafiles::readWhole(file, std::size_t{16} << 20);
        std::error_code ec;
        if (fs::exists(fs::path(file.string() + ".tmp"), ec)) ++killedInWrite;
        if (!any && !reported && !bytes) continue;  // killed before the first ghost was whole
        ASSERT_TRUE(bytes.has_value()) << "the ghost is gone";
        ghost::Decoded d = ghost::decode(*bytes, kLevelHash);
        ASSERT_EQ(d.problem, ghost::Problem::None) << d.why;
        const std::uint32_t low = reported ? acked : (any ? next - 1 : next);
        EXPECT_GE(d.recording.finishMs, low) << "an older ghost than the last reported one";
        EXPECT_LE(d.recording.finishMs, low + 1) << "a ghost never written";
        if (d.recording.finishMs != low) ++killedAfterRename;
        any = true;
        next = d.recording.finishMs + 1;
    }
    std::printf("%d kills, %d inside a write, %d between a rename and its report\n", killCount(),
                killedInWrite, killedAfterRename);
    EXPECT_GT(killedInWrite, 0) << "no kill landed inside a write; the checks above prove little";
}

}  // namespace
}  // namespace sw::test
