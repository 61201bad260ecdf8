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

// The settings panel's choices; absent until changed. Whole numbers, percentages or 0/1.
inline constexpr const char* kMasterVolume = "masterVolume";    // 0..100, absent 100
inline constexpr const char* kMusicVolume = "musicVolume";      // 0..100, absent 100
inline constexpr const char* kEffectsVolume = "effectsVolume";  // 0..100, absent 100
// Shadows: 0 off, 1 on (the window picks low or high from its first frames' timing), 2 low,
// 3 high; absent: the timing picks off, low or high.
inline constexpr const char* kShadows = "shadows";
inline constexpr const char* kResolutionScale = "resolutionScale";  // 50..100 %, absent 100
inline constexpr const char* kFullscreen = "fullscreen";        // 0/1, absent 0
inline constexpr const char* kVsync = "vsync";                  // 0/1, absent 1
inline constexpr const char* kSteerSensitivity = "steerSensitivity";  // 50..150 %, absent 100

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

// A setting as stored, `fallback` when absent; a stored value out of [lo, hi] is clamped.
int setting(const char* key, int fallback, int lo, int hi);
void addCash(int amount);  // read, add, write

// Stored progress used as an index, checked: a value out of range is logged and clamped.
int unlockedClassic();      // "levels" within 0..14
int unlockedChallenging();  // "levels2" within 0..9
int currentCar();           // "currentPlayer" within 0..6

}  // namespace sw::keys
