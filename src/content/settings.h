// The game's settings file (data/settings.json): outbound addresses and the ad manager's units.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "platform/ads.h"

namespace sw {

struct GameSettings {
    std::string privacyPolicy;
    std::string developerPage;
    std::string storePage;
    std::array<std::string, 5> promo;

    std::string bannerId;
    std::string rectBannerId;
    std::string interstitialMediationId;
    std::string interstitialLoadingId;
    std::string rewardedVideoId;
    AdPosition bannerPosition = AdPosition::Top;
    bool testAds = false;
    bool debugLogs = false;
};

// Throws std::runtime_error naming the file and JSON path on a bad file.
GameSettings loadSettings(const std::filesystem::path& file);
// data/settings.json of the data root, loaded once and kept.
const GameSettings& settings();

}  // namespace sw
