/*
 * Reads and decodes each replay in the folder to build the menu's list, so an entry exists only
 * for a recording that decodes and has poses. A bad file is logged and passed over, and the scan
 * goes on. Nothing is kept between calls, so each call pays for decoding the whole folder again.
 * Two formatters turn an entry's level and time into text.
 */
#include "play/replay_list.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>

#include "platform/data_files.h"
#include "platform/timeline.h"
#include "play/ghost_file.h"

namespace sw::replays {
namespace {

namespace fs = std::filesystem;

// A replay is a few hundred kilobytes; the viewer refuses anything past this too.
constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
constexpr std::string_view kExtension = ".replay";
constexpr std::string_view kLastPrefix = "last_";

// The file clock may count from another epoch, so the time moves to the system clock before it is
// counted in seconds.
std::int64_t secondsOf(fs::file_time_type t) {
    const auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace

std::vector<Entry> list(const fs::path& dataFolder) {
    std::vector<Entry> out;
    if (dataFolder.empty()) return out;
    const fs::path dir = dataFolder / "replays";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    // With the error_code overloads a failed step ends the loop instead of throwing, and the
    // entries found so far are still returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != kExtension) continue;  // the atomic write's temporary files too
        const std::string rel = "replays/" + p.filename().string();
        // Kept apart from ec, so that one unreadable file does not end the walk.
        std::error_code fileEc;
        const fs::file_time_type when = fs::last_write_time(p, fileEc);
        const auto bytes = fileEc ? std::nullopt : datafiles::readWhole(p, kMaxFileBytes);
        if (!bytes) {
            logError(rel + ": not listed: cannot read it");
            continue;
        }
        ghost::Decoded d = ghost::decode(*bytes, 0);
        if (d.problem == ghost::Problem::None && d.recording.samples.empty())
            d = {ghost::Problem::Damaged, "no poses", {}};
        if (d.problem != ghost::Problem::None) {
            logError(rel + ": not listed: " + d.why);
            continue;
        }
        Entry e;
        e.file = rel;
        e.level = d.recording.level;
        e.car = d.recording.car;
        // Capped before the cast, so a finish past INT_MAX cannot turn negative.
        e.finishMs = static_cast<int>(std::min<std::uint32_t>(d.recording.finishMs, INT_MAX));
        e.savedAt = secondsOf(when);
        e.modified = when;
        e.last = p.filename().string().starts_with(kLastPrefix);
        out.push_back(std::move(e));
    }
    if (ec) logError("replays: the folder cannot be listed: " + ec.message());
    // Compares the full file time, not savedAt, so two files saved within the same second still
    // sort by age.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.file > b.file;
    });
    return out;
}

std::string levelTitle(const std::string& level) {
    const std::size_t us = level.rfind('_');
    // Both sides of the last underscore must hold something: "_3" and "classic_" come back
    // unchanged.
    if (us == std::string::npos || us == 0 || us + 1 >= level.size()) return level;
    for (std::size_t i = us + 1; i < level.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(level[i]))) return level;
    std::string mode = level.substr(0, us);
    mode[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0])));
    return mode + " " + level.substr(us + 1);
}

std::string formatDate(std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "?";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local) == 0) return "?";
    return buf;
}

}  // namespace sw::replays
