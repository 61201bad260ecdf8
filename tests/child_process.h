// Starting a program from a test: no shell in between, stdin from /dev/null, stdout and stderr
// to files (an empty path: /dev/null).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace sw::test {

struct SpawnOptions {
    std::filesystem::path out, err;  // empty: /dev/null
    std::vector<std::string> env;    // empty: this process's environment
    int closeInChild = -1;           // a descriptor the child must not keep
};

// The child's pid; 0 with errno-style `error` set when it could not start.
inline pid_t spawnProgram(std::vector<std::string> args, const SpawnOptions& o, int& error) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = o.env;
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    auto target = [](const std::filesystem::path& p) { return p.empty() ? "/dev/null" : p.c_str(); };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, target(o.out), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, target(o.err), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o.closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, o.closeInChild);
    pid_t pid = 0;
    error = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(),
                        o.env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// Waits for the child: its exit code, or 128 + the signal that ended it.
inline int waitExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace sw::test
