// Running built programs from a test: the game binary of this build folder, programs found on
// PATH, each with an environment made from this process's with some variables changed.
#pragma once

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/app_fixture.h"
#include "child_process.h"

namespace sw::test {

// The build folder this test binary belongs to (<build>/tests/test_app); empty when unknown.
inline std::filesystem::path buildDir() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path();
}

inline std::filesystem::path gameBinary() {
    std::filesystem::path b = buildDir();
    return b.empty() ? b : b / "stuntway";
}

// The program's full path, empty when it is not on PATH.
inline std::filesystem::path onPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return {};
}

// This process's environment with each change applied: "NAME=VALUE" sets NAME, "NAME" removes
// it.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool changed = false;
        for (const auto& c : changes) changed = changed || nameOf(c) == nameOf(*e);
        if (!changed) env.emplace_back(*e);
    }
    for (const auto& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Runs a program, no shell in between; its output passes through files in `scratch`. One that
// is still running after a minute is killed and reported (a game that opened a window nobody
// sees would otherwise hang the test).
inline Outcome runProgram(std::vector<std::string> args, const std::filesystem::path& scratch,
                          std::vector<std::string> env = {}) {
    std::filesystem::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
    int error = 0;
    std::string program = args.front();
    pid_t pid = spawnProgram(std::move(args), {outFile, errFile, std::move(env), -1}, error);
    Outcome o;
    if (!pid) {
        ADD_FAILURE() << "cannot start " << program << ": "
                      << std::generic_category().message(error);
        return o;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done > 0) break;
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << "lost " << program;
            return o;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            waitExit(pid);
            ADD_FAILURE() << program << " still ran after a minute";
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = readFile(outFile);
    o.err = readFile(errFile);
    return o;
}

}  // namespace sw::test
