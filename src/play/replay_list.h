// The replays kept in the data folder's replays/: the last run of each level (last_<level>) and
// the runs saved from the completion panel (<level>_<k>), newest first, for the menus' list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sw::replays {

struct Entry {
    std::string file;   // under the data folder: "replays/classic_3_1.replay"
    std::string level;  // as recorded: "classic_3"
    int car = 0;
    int finishMs = 0;
    std::int64_t savedAt = 0;                    // the file's time, seconds since 1970 (UTC)
    bool last = false;                           // the level's last run, replaced by the next one
    std::filesystem::file_time_type modified{};  // the file's time, to the file system's grain
};

// Every replay under `dataFolder`/replays that this game can play, newest first (then by file
// name, so that files of the same time keep one order). A file that cannot be read or is not
// a replay (damaged, another version, a stray file) is left out with a log line naming it.
std::vector<Entry> list(const std::filesystem::path& dataFolder);

// "classic_3" -> "Classic 3"; a name of another shape is shown as it is.
std::string levelTitle(const std::string& level);
// "2026-12-25 17:30", in the player's time zone.
std::string formatDate(std::int64_t secondsSince1970);

}  // namespace sw::replays
