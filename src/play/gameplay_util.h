// Small helpers shared by the gameplay controller's files.
#pragma once

#include <string>

#include "ads/ads_manager.h"

namespace sw::play_detail {

// The ad manager lives from the splash scene on; a level started on its own (tests, tools)
// has none, and every ad or analytics call is then skipped.
inline AdsManager* liveAds() { return AdsManager::Instance.get(); }

// Analytics names count levels from 1: index 0 is "...level1".
inline std::string levelName(const char* prefix, int index) {
    return prefix + std::to_string(static_cast<long long>(index) + 1);
}

}  // namespace sw::play_detail
