/*
 * Reads the settings file into a GameSettings, carrying each value's JSON path along so that an
 * error can name it. loadSettings() fetches the links, then the ads section, and turns the banner
 * position's name into its enum value. settings() does this once for the data root's file and
 * hands out the same object from then on.
 */
#include "content/settings.h"

#include "content/json_reader.h"
#include "content/paths.h"

namespace sw {
namespace {
using data::at;
using data::Json;

// The names must stand in AdPosition's order, since the index itself is cast: "TopRight" is at 3
// and becomes the enumerator of value 3.
AdPosition positionNamed(const data::JsonReader& r, const std::string& name,
                         const std::string& path) {
    static const char* names[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                  "BottomLeft", "BottomRight", "Center"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return static_cast<AdPosition>(i);
    r.fail(path, "unknown banner position \"" + name + "\"");
}
}  // namespace

GameSettings loadSettings(const std::filesystem::path& file) {
    data::JsonReader r(file.string());
    const Json j = r.parseFile(file);
    // One key serves both the lookup and the error path, so the two can't drift apart.
    auto text = [&](const Json& obj, const std::string& path, const char* key) {
        return r.text(r.need(obj, path, key), at(path, key));
    };
    GameSettings s;
    const Json& links = r.need(j, "", "links");
    s.privacyPolicy = text(links, "links", "privacyPolicy");
    s.developerPage = text(links, "links", "developerPage");
    s.storePage = text(links, "links", "storePage");
    const Json& promo = r.need(links, "links", "promo");
    // The count must match the size of GameSettings::promo, which the loop below fills.
    if (!promo.is_array() || promo.size() != 5) r.fail("links.promo", "expected 5 addresses");
    for (std::size_t i = 0; i < 5; ++i) s.promo[i] = r.text(promo[i], at("links.promo", i));
    const Json& ads = r.need(j, "", "ads");
    s.bannerId = text(ads, "ads", "bannerId");
    s.rectBannerId = text(ads, "ads", "rectBannerId");
    s.interstitialMediationId = text(ads, "ads", "interstitialMediationId");
    s.interstitialLoadingId = text(ads, "ads", "interstitialLoadingId");
    s.rewardedVideoId = text(ads, "ads", "rewardedVideoId");
    s.bannerPosition = positionNamed(r, text(ads, "ads", "bannerPosition"), "ads.bannerPosition");
    s.testAds = r.flag(r.need(ads, "ads", "testAds"), "ads.testAds");
    s.debugLogs = r.flag(r.need(ads, "ads", "debugLogs"), "ads.debugLogs");
    return s;
}

const GameSettings& settings() {
    // If loading throws, the static stays unset and the next call tries again. After a success, a
    // later setDataRoot() no longer changes these settings.
    static GameSettings s = loadSettings(paths::dataRoot() / "settings.json");
    return s;
}

}  // namespace sw
