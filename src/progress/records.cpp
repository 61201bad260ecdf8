/*
 * Keeps a level's best time and best star count in the preference store, each compared and written
 * on its own, so the two may come from different runs.
 */
#include "progress/records.h"

#include <cstdio>
#include <string>

#include "platform/prefs.h"
#include "progress/keys.h"

namespace sw::records {

std::optional<int> bestTime(std::string_view mode, int levelIndex) {
    const std::string key = keys::bestTimeKey(mode, levelIndex);
    // An absent key reads 0, and no run takes no time: either way there is no record yet.
    int ms = prefs::getInt(key);
    if (ms <= 0) return std::nullopt;
    return ms;
}

int bestStars(std::string_view mode, int levelIndex) {
    return prefs::getInt(keys::bestStarsKey(mode, levelIndex));
}

Outcome store(const Run& run) {
    Outcome out;
    std::optional<int> best = bestTime(run.mode, run.levelIndex);
    // A tie keeps the stored time and is not a new record; a time of zero or less is not stored.
    out.newBestTime = run.timeMs > 0 && (!best || run.timeMs < *best);
    if (out.newBestTime) prefs::setInt(keys::bestTimeKey(run.mode, run.levelIndex), run.timeMs);
    out.bestMs = out.newBestTime ? run.timeMs : best.value_or(0);

    out.bestStars = bestStars(run.mode, run.levelIndex);
    if (run.stars > out.bestStars) {
        prefs::setInt(keys::bestStarsKey(run.mode, run.levelIndex), run.stars);
        out.bestStars = run.stars;
    }
    return out;
}

std::string formatTime(int ms) {
    if (ms < 0) ms = 0;
    // Cuts instead of rounding: 65309 ms gives 6530 centiseconds, so 1 minute, 65 % 60 = 5 seconds
    // and 30, shown as 1:05.30.
    const int centis = ms / 10;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", centis / 6000, centis / 100 % 60, centis % 100);
    return buf;
}

}  // namespace sw::records
