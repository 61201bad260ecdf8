#include "content/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/paths.h"

namespace sw {
namespace {
using nlohmann::json;

struct Reader {
    std::string file;
    [[noreturn]] void fail(const std::string& path, const std::string& why) const {
        throw std::runtime_error(file + ": " + path + ": " + why);
    }
    const json& member(const json& j, const std::string& path, const char* key) const {
        if (!j.is_object()) fail(path, "expected an object");
        auto it = j.find(key);
        if (it == j.end()) fail(path + "." + key, "missing");
        return *it;
    }
    std::string text(const json& j, const std::string& path) const {
        if (!j.is_string()) fail(path, "expected a text");
        return j.get<std::string>();
    }
    bool flag(const json& j, const std::string& path) const {
        if (!j.is_boolean()) fail(path, "expected true or false");
        return j.get<bool>();
    }
};

AdPosition positionNamed(const Reader& r, const std::string& name, const std::string& path) {
    static const char* names[] = {"Top",      "Bottom",      "TopLeft", "TopRight",
                                  "BottomLeft", "BottomRight", "Center"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return static_cast<AdPosition>(i);
    r.fail(path, "unknown banner position \"" + name + "\"");
}
}  // namespace

GameSettings loadSettings(const std::filesystem::path& file) {
    Reader r{file.string()};
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the file");
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(file.string() + ": not valid JSON");
    GameSettings s;
    const json& links = r.member(j, "", "links");
    s.privacyPolicy = r.text(r.member(links, "links", "privacyPolicy"), "links.privacyPolicy");
    s.developerPage = r.text(r.member(links, "links", "developerPage"), "links.developerPage");
    s.storePage = r.text(r.member(links, "links", "storePage"), "links.storePage");
    const json& promo = r.member(links, "links", "promo");
    if (!promo.is_array() || promo.size() != 5) r.fail("links.promo", "expected 5 addresses");
    for (std::size_t i = 0; i < 5; ++i)
        s.promo[i] = r.text(promo[i], "links.promo[" + std::to_string(i) + "]");
    const json& ads = r.member(j, "", "ads");
    s.bannerId = r.text(r.member(ads, "ads", "bannerId"), "ads.bannerId");
    s.rectBannerId = r.text(r.member(ads, "ads", "rectBannerId"), "ads.rectBannerId");
    s.interstitialMediationId =
        r.text(r.member(ads, "ads", "interstitialMediationId"), "ads.interstitialMediationId");
    s.interstitialLoadingId =
        r.text(r.member(ads, "ads", "interstitialLoadingId"), "ads.interstitialLoadingId");
    s.rewardedVideoId = r.text(r.member(ads, "ads", "rewardedVideoId"), "ads.rewardedVideoId");
    s.bannerPosition = positionNamed(
        r, r.text(r.member(ads, "ads", "bannerPosition"), "ads.bannerPosition"), "ads.bannerPosition");
    s.testAds = r.flag(r.member(ads, "ads", "testAds"), "ads.testAds");
    s.debugLogs = r.flag(r.member(ads, "ads", "debugLogs"), "ads.debugLogs");
    return s;
}

const GameSettings& settings() {
    static GameSettings s = loadSettings(paths::dataRoot() / "settings.json");
    return s;
}

}  // namespace sw
