// A level's records: the fastest finish and the most stars collected in one run, per mode and
// level, kept in the preference store. Times are whole milliseconds of the level's fixed-step
// clock, so a replay of the same run measures the same time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sw::records {

inline constexpr std::string_view kClassic = "classic";
inline constexpr std::string_view kChallenging = "challenging";

struct Run {
    std::string_view mode;  // kClassic or kChallenging
    int levelIndex = 0;
    int timeMs = 0;
    int stars = 0;
};

struct Outcome {
    bool newBestTime = false;  // the first finish of a level is a record too
    int bestMs = 0;            // the best time after this run
    int bestStars = 0;         // the most stars after this run
};

// Writes the run's time and stars where they beat what is stored, through the game's
// preference calls, so a caller's batch saves them with the rest of the completion.
Outcome store(const Run& run);

// The stored best time; none until the level is first finished.
std::optional<int> bestTime(std::string_view mode, int levelIndex);
int bestStars(std::string_view mode, int levelIndex);

// Milliseconds as "m:ss.cc" ("1:05.30"), for the result panel and the level tiles.
std::string formatTime(int ms);

}  // namespace sw::records
