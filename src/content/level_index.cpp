// data/levels/index.json: which level file fills each slot of the two modes.
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "content/level_loader.h"

namespace sw {
namespace {
using nlohmann::json;

std::vector<std::string> slots(const json& j, const std::string& file, const char* key,
                               std::size_t count) {
    auto fail = [&](const std::string& path, const std::string& why) {
        throw std::runtime_error(file + ": " + path + ": " + why);
    };
    auto it = j.find(key);
    if (it == j.end()) fail(key, "missing");
    if (!it->is_array() || it->size() != count)
        fail(key, "expected an array of " + std::to_string(count) + " level files");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        const json& e = (*it)[i];
        std::string path = std::string(key) + "[" + std::to_string(i) + "]";
        if (!e.is_string() || e.get<std::string>().empty()) fail(path, "expected a file name");
        out.push_back(e.get<std::string>());
    }
    return out;
}
}  // namespace

LevelIndex parseLevelIndex(const std::string& text, const std::string& fileName) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(fileName + ": not valid JSON");
    if (!j.is_object()) throw std::runtime_error(fileName + ": expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "classic" && it.key() != "challenging" && it.key() != "comment")
            throw std::runtime_error(fileName + ": " + it.key() + ": unknown key");
    LevelIndex index;
    index.classic = slots(j, fileName, "classic", LevelIndex::kClassic);
    index.challenging = slots(j, fileName, "challenging", LevelIndex::kChallenging);
    return index;
}

const LevelIndex& cachedLevelIndex(const std::filesystem::path& file) {
    static std::map<std::string, LevelIndex> cache;
    std::string key = std::filesystem::absolute(file).lexically_normal().string();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    std::string name = file.filename().string();
    if (!in) throw std::runtime_error(name + ": cannot read the file");
    std::ostringstream s;
    s << in.rdbuf();
    return cache.emplace(key, parseLevelIndex(s.str(), name)).first->second;
}

}  // namespace sw
