/*
 * Loads a replay file and plays its events through the timeline without a window. loadReplay reads
 * and decodes the bytes, then compares the level hash stored in the recording with that of the
 * shipped level; a mismatch is a warning, while an unreadable or undecodable file is an error.
 * playReplayHeadless prints the warning to stderr and the events to stdout, so the timeline output
 * stays apart from the messages.
 */
#include "app/replay.h"

#include <cstdio>

#include "content/level_loader.h"
#include "content/register.h"
#include "platform/data_files.h"
#include "platform/timeline.h"

namespace sw {
namespace {

// 8 MiB, or 8,388,608 bytes: the size limit handed to the file read.
constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

// The content hash of the shipped level a replay names ("classic_3"), 0 when it names none.
std::uint64_t shippedHash(const std::string& level) {
    registerGameClasses();  // the level files name track classes
    const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
    // Cuts at the last underscore, so a mode name could itself hold one.
    auto cut = level.rfind('_');
    if (cut == std::string::npos) return 0;
    std::string mode = level.substr(0, cut);
    const std::vector<std::string>* files = mode == "classic"       ? &index.classic
                                            : mode == "challenging" ? &index.challenging
                                                                    : nullptr;
    int n = 0;
    for (char c : level.substr(cut + 1)) {
        // Testing n before it grows keeps it from overflowing: it can reach at most 1000 * 10 + 9
        // = 10009.
        if (c < '0' || c > '9' || n > 1000) return 0;
        n = n * 10 + (c - '0');
    }
    // An empty number, as in "classic_", leaves n at 0 and is refused here too.
    if (!files || n < 1 || static_cast<std::size_t>(n) > files->size()) return 0;
    // Level names count from 1 and the list from 0, so "classic_3" reads entry 2.
    return cachedLevel(levelsDir() / (*files)[static_cast<std::size_t>(n - 1)])->contentHash;
}

// Milliseconds as seconds with three decimals: 12345 gives "12.345".
std::string seconds(std::uint32_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ms) / 1000.0);
    return buf;
}

}  // namespace

// Check `error` first: when it is set, `recording` is still empty. A warning comes with a complete
// recording.
LoadedReplay loadReplay(const std::filesystem::path& file) {
    LoadedReplay out;
    auto bytes = datafiles::readWhole(file, kMaxBytes);
    if (!bytes) {
        out.error = file.string() + ": cannot read the replay";
        return out;
    }
    ghost::Decoded d = ghost::decode(*bytes, 0);
    if (d.problem != ghost::Problem::None) {
        out.error = file.string() + ": not a replay this game can play (" + d.why + ")";
        return out;
    }
    out.recording = std::move(d.recording);
    std::uint64_t now = shippedHash(out.recording.level);
    if (now == 0)
        out.warning = file.string() + ": no level " + out.recording.level + " in this game";
    else if (now != out.recording.levelHash)
        out.warning = file.string() + ": " + out.recording.level +
                      " has changed since this replay was recorded";
    return out;
}

int playReplayHeadless(const std::filesystem::path& file) {
    LoadedReplay r = loadReplay(file);
    if (!r.error.empty()) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 2;
    }
    if (!r.warning.empty()) std::fprintf(stderr, "%s\n", r.warning.c_str());
    const ghost::Recording& rec = r.recording;
    Timeline& t = timeline();
    t.echoTo(stdout);
    t.setTime(0);
    t.add("replay", rec.level + " car " + std::to_string(rec.car) + " poses " +
                        std::to_string(rec.samples.size()));
    // Step by step as the run went, so each event shows at the step it happened on.
    std::size_t next = 0;
    for (std::size_t step = 0; step <= rec.samples.size(); ++step) {
        const auto ms = static_cast<std::uint32_t>(step * ghost::kStepMs);
        // `next` carries over between steps, so a checkpoint is printed once, and several within
        // one step come out together. The times must be in ascending order, as the loop stops at
        // the first one still ahead.
        for (; next < rec.checkpointMs.size() && rec.checkpointMs[next] <= ms; ++next) {
            // Stamped with the checkpoint's own time, not the step's, which may be a little later.
            t.setTime(rec.checkpointMs[next] / 1000.0);
            t.add("replay", "checkpoint " + std::to_string(next + 1) + " " +
                                seconds(rec.checkpointMs[next]));
        }
    }
    t.setTime(rec.finishMs / 1000.0);
    t.add("replay", "finish " + seconds(rec.finishMs));
    // The timeline is shared, so the echo is switched off again before returning.
    t.echoTo(nullptr);
    return 0;
}

}  // namespace sw
