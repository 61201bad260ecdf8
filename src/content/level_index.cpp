// data/levels/index.json: which level file fills each slot of the two modes.
#include <map>

#include "content/json_reader.h"
#include "content/level_loader.h"

namespace sw {
namespace {
using data::at;
using data::Json;

// A slot names a file of the levels folder itself: never a path that could lead out of it.
bool plainFileName(const std::string& n) {
    // The length of 3 puts the zero byte among the characters searched for; without it the set
    // would end at the backslash. "a.json" passes, "../a.json" fails on its slash.
    return !n.empty() && n != "." && n != ".." &&
           n.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<std::string> slots(const data::JsonReader& r, const Json& j, const char* key,
                               std::size_t count) {
    const Json& list = r.need(j, "", key);
    // The count must match exactly, which also keeps list[i] below in range.
    if (!list.is_array() || list.size() != count)
        r.fail(key, "expected an array of " + std::to_string(count) + " level files");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        const Json& e = list[i];
        // Gives messages the slot itself, such as "classic[3]".
        std::string path = at(key, i);
        if (!e.is_string() || e.get<std::string>().empty()) r.fail(path, "expected a file name");
        if (!plainFileName(e.get<std::string>()))
            r.fail(path,
                   "expected the name of a file in the levels folder, found " + data::shown(e));
        out.push_back(e.get<std::string>());
    }
    return out;
}

LevelIndex readIndex(const data::JsonReader& r, const Json& j) {
    r.keys(j, "", {"classic", "challenging"});
    LevelIndex index;
    index.classic = slots(r, j, "classic", LevelIndex::kClassic);
    index.challenging = slots(r, j, "challenging", LevelIndex::kChallenging);
    return index;
}
}  // namespace

LevelIndex parseLevelIndex(const std::string& text, const std::string& fileName) {
    data::JsonReader r(fileName);
    return readIndex(r, r.parse(text));
}

// The reference holds for the rest of the process: std::map keeps its entries in place and nothing
// removes one. clearLevelCache leaves this cache alone.
const LevelIndex& cachedLevelIndex(const std::filesystem::path& file) {
    static std::map<std::string, LevelIndex> cache;
    std::string key = std::filesystem::absolute(file).lexically_normal().string();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    data::JsonReader r(file.filename().string());
    // Reading comes before the insertion, so an index that fails to parse leaves no entry and is
    // tried again on the next call.
    return cache.emplace(key, readIndex(r, r.parseFile(file))).first->second;
}

}  // namespace sw
