// Files a tool generates are committed, and a hand edit to one would be lost the next time the
// tool runs: `tools/TOOL --check` tells whether the committed files are its output.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace sw::test {

// Fails naming `files` when they are not what `tool` writes (the tool's own message, above,
// says where); skipped without python3.
inline void expectGeneratorOutput(const std::string& tool, const std::string& files) {
    const std::filesystem::path script =
        std::filesystem::path(STUNTWAY_SOURCE_DIR) / "tools" / tool;
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    std::vector<std::string> args = {"python3", script.string(), "--check"};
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
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        GTEST_SKIP() << "no python3 to run the generator";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << files << ": not tools/" << tool << "'s output; change the recipe in the tool and run it";
}

}  // namespace sw::test
