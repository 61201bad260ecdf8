// Everything the game remembers between launches, by key. Values are read at the moment of use
// and written at the moment they change; nothing is cached.
#pragma once

#include <string>
#include <string_view>

namespace sw::keys {

inline constexpr const char* kLevels = "levels";    // highest unlocked classic level, 0..14
inline constexpr const char* kLevels2 = "levels2";  // highest unlocked challenging level, 0..9
inline constexpr const char* kCash = "cash";
inline constexpr const char* kCurrentPlayer = "currentPlayer";  // car index 0..6
inline constexpr const char* kSound = "sound";                  // 0 = on, 1 = off
inline constexpr const char* kControl = "control";              // "btn" or "tilt"
inline constexpr const char* kGhost = "ghost";                  // 0 = race the ghost, 1 = off
inline constexpr const char* kOnce = "once";
inline constexpr const char* kPolicy = "policy";
inline constexpr const char* kLastReward = "LastReward";
inline constexpr const char* kLastRewardTime = "LastRewardTime";
inline constexpr const char* kDebugTime = "DebugTime";

inline constexpr int kClassicLevels = 15;
inline constexpr int kChallengingLevels = 10;
inline constexpr int kCars = 7;

// "car1" .. "car6": ownership of car n.
std::string carKey(int car);
// "m1_level" + the level index in plain decimal digits.
std::string starKey(int levelIndex);

// Records per mode ("classic" or "challenging") and level index 0..n-1, for example
// "best_ms_classic_0". Absent until the level is first finished.
std::string bestTimeKey(std::string_view mode, int levelIndex);   // best finish time in ms
std::string bestStarsKey(std::string_view mode, int levelIndex);  // most stars in one run
std::string medalKey(std::string_view mode, int levelIndex);      // 0 none, 1 bronze .. 3 gold, 4 author

bool soundOn();  // "sound" reads 0
void addCash(int amount);  // read, add, write

// Stored progress used as an index, checked: a value out of range is logged and clamped.
int unlockedClassic();      // "levels" within 0..14
int unlockedChallenging();  // "levels2" within 0..9
int currentCar();           // "currentPlayer" within 0..6

}  // namespace sw::keys
