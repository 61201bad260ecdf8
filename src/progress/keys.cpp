/*
 * Builds the preference keys for cars, levels and records, and reads or changes stored values
 * while holding them to a range.
 */
#include "progress/keys.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/prefs.h"

namespace sw::keys {

std::string carKey(int car) { return "car" + std::to_string(car); }
std::string starKey(int levelIndex) { return "m1_level" + std::to_string(levelIndex); }

namespace {
// Mode and level are both in the key, so modes do not share records: "medal", "classic" and 3 give
// "medal_classic_3".
std::string recordKey(const char* what, std::string_view mode, int levelIndex) {
    return std::string(what) + "_" + std::string(mode) + "_" + std::to_string(levelIndex);
}
}  // namespace

std::string bestTimeKey(std::string_view mode, int levelIndex) {
    return recordKey("best_ms", mode, levelIndex);
}
std::string bestStarsKey(std::string_view mode, int levelIndex) {
    return recordKey("best_stars", mode, levelIndex);
}
std::string medalKey(std::string_view mode, int levelIndex) {
    return recordKey("medal", mode, levelIndex);
}

// The stored value runs the other way round: 0 means sound on.
bool soundOn() { return prefs::getInt(kSound) == 0; }

// Only a stored value is clamped: 12 with limits 0 to 10 reads as 10, but the fallback is returned
// as given. lo must not exceed hi.
int setting(const char* key, int fallback, int lo, int hi) {
    if (!prefs::store() || !prefs::store()->hasKey(key)) return fallback;
    return std::clamp(prefs::getInt(key), lo, hi);
}

// A stored balance near the int limit must not overflow into a negative one.
void addCash(int amount) {
    std::int64_t sum = static_cast<std::int64_t>(prefs::getInt(kCash)) + amount;
    prefs::setInt(kCash, static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX)));
}

// The limits are indices, so the highest is the count less one.
int unlockedClassic() { return prefs::getIndex(kLevels, 0, kClassicLevels - 1); }
int unlockedChallenging() { return prefs::getIndex(kLevels2, 0, kChallengingLevels - 1); }
int currentCar() { return prefs::getIndex(kCurrentPlayer, 0, kCars - 1); }

}  // namespace sw::keys
