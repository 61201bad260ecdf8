// The shipped level files are tools/make_levels.py's output: a course edited by hand would be
// lost the next time the levels are generated, so the files must match what the tool writes.
// The tool also refuses a set where a racing line leaves the road, a fall is not caught, two
// levels drive the same course or a track behaviour goes unused.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace sw {
namespace {

namespace fs = std::filesystem;

TEST(GeneratedLevels, TheShippedFilesAreWhatTheGeneratorWrites) {
    const fs::path tool = fs::path(STUNTWAY_TEST_DATA).parent_path() / "tools" / "make_levels.py";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    std::vector<std::string> args = {"python3", tool.string(), "--check"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
        GTEST_SKIP() << "no python3 to run the generator";
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 127: the shell convention for a program that could not be run.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "no python3 to run the generator";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "data/levels differs from tools/make_levels.py's output (its message is above); "
           "change the recipe in the tool and run it";
}

}  // namespace
}  // namespace sw
