#include "progress/keys.h"

#include "platform/prefs.h"

namespace sw::keys {

std::string carKey(int car) { return "car" + std::to_string(car); }
std::string starKey(int levelIndex) { return "m1_level" + std::to_string(levelIndex); }

bool soundOn() { return prefs::getInt(kSound) == 0; }

void addCash(int amount) { prefs::setInt(kCash, prefs::getInt(kCash) + amount); }

int unlockedClassic() { return prefs::getIndex(kLevels, 0, kClassicLevels - 1); }
int unlockedChallenging() { return prefs::getIndex(kLevels2, 0, kChallengingLevels - 1); }
int currentCar() { return prefs::getIndex(kCurrentPlayer, 0, kCars - 1); }

}  // namespace sw::keys
