/*
 * Finds the folder the data files are read from and remembers it. dataRoot() searches on its first
 * call unless setDataRoot() has already filled the same slot; both take one lock. The search walks
 * the list from dataRootCandidates() in order, takes the first folder that passes holdsData(), and
 * otherwise throws with the whole list.
 */
#include "content/paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sw::paths {
namespace {

// From the build: the share folder relative to the installed binary's folder, and absolute.
#ifndef STUNTWAY_SHARE_FROM_BIN
#define STUNTWAY_SHARE_FROM_BIN "../share/stuntway"
#endif
#ifndef STUNTWAY_SHARE_DIR
#define STUNTWAY_SHARE_DIR "/usr/local/share/stuntway"
#endif

constexpr const char* kEnv = "STUNTWAY_GAME_DATA";

// The error_code overload turns an unreadable or missing folder into a plain miss, so the search
// goes on.
bool holdsData(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "levels" / "index.json", ec);
}

// Empty when the link can't be read; the candidates beside the binary are then left out.
std::filesystem::path runningBinary() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path findRoot() {
    std::vector<std::filesystem::path> tried = dataRootCandidates(runningBinary());
    for (const auto& dir : tried)
        if (holdsData(dir)) return dir;
    std::string why = "cannot find the game's data (levels/index.json) in";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        why.append(i ? ", " : " ");
        why.append(tried[i].string());
    }
    why.append("; set ").append(kEnv).append(" to its folder");
    throw std::runtime_error(why);
}

// Found on first use, which may come from more than one thread.
std::mutex rootLock;
std::optional<std::filesystem::path> root;

}  // namespace

std::vector<std::filesystem::path> dataRootCandidates(const std::filesystem::path& exe) {
    // A variable set to an empty string counts as unset.
    if (const char* e = std::getenv(kEnv); e && *e) return {std::filesystem::path(e)};
    std::vector<std::filesystem::path> dirs;
    if (!exe.empty()) {
        dirs.push_back(exe.parent_path() / "data");
        // Folds the ".." away: /opt/bin with ../share/stuntway gives /opt/share/stuntway.
        dirs.push_back((exe.parent_path() / STUNTWAY_SHARE_FROM_BIN).lexically_normal());
    }
    dirs.emplace_back(STUNTWAY_SHARE_DIR);
    return dirs;
}

const std::filesystem::path& dataRoot() {
    std::lock_guard lock(rootLock);
    // If findRoot() throws, root stays empty and the next call searches again.
    if (!root) root = findRoot();
    return *root;
}

void setDataRoot(std::filesystem::path p) {
    std::lock_guard lock(rootLock);
    root = std::move(p);
}

}  // namespace sw::paths
