/*
 * Builds a temporary copy of the game's data in which one classic level holds its objects 64 times
 * over. The first call to bigLevelDataRoot makes a temporary folder, copies the shipped data into
 * it, multiplies the level's objects and points the index at the new level file; later calls
 * return the same path. The shipped files are only read, and a failure on the way comes out as an
 * exception.
 */
#include "big_level.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

#include "content/paths.h"

namespace sw::bench {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr float kSpacing = 1200;  // metres between copies: the course spans about 800 m

Json readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return Json::parse(in);
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "stuntway-bigXXXXXX").string();
        // mkdtemp replaces the Xs in place, so it needs the string's own writable buffer.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~TempFolder() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

void collectNames(const Json& objects, std::set<std::string>& names) {
    for (const Json& o : objects) {
        if (o.contains("name") && o["name"].is_string()) names.insert(o["name"].get<std::string>());
        if (o.contains("children")) collectNames(o["children"], names);
    }
}

// Object names are unique in a level: a copy's objects, and its behaviours' references to
// them, get the copy's number.
void renameCopy(Json& value, const std::set<std::string>& names, const std::string& suffix) {
    // A string equal to a collected name is taken as a reference, whatever field holds it: "Ramp"
    // becomes "Ramp #3" in copy 3. Keys are left alone.
    if (value.is_string()) {
        if (names.count(value.get<std::string>())) value = value.get<std::string>() + suffix;
    } else if (value.is_array() || value.is_object()) {
        for (Json& v : value) renameCopy(v, names, suffix);
    }
}

fs::path makeDataRoot(const fs::path& into) {
    const fs::path shipped = paths::dataRoot();
    fs::copy(shipped, into, fs::copy_options::recursive);
    const fs::path indexFile = into / "levels" / "index.json";
    Json index = readJson(indexFile);
    const std::string original = index["classic"][kBigLevelSlot].get<std::string>();
    Json level = readJson(into / "levels" / original);
    const Json objects = level["objects"];
    std::set<std::string> names;
    collectNames(objects, names);
    Json all = Json::array();
    // Copy 10, for instance, is column 2, row 1: 2400 m along x and 1200 m along z.
    for (int k = 0; k < kBigLevelCopies; ++k) {
        // Copy 0 is the course itself; the others fill an 8 x 8 grid around it.
        const float dx = static_cast<float>(k % 8) * kSpacing, dz = static_cast<float>(k / 8) * kSpacing;
        for (Json o : objects) {
            if (k > 0) {
                renameCopy(o, names, " #" + std::to_string(k));
                // Only the top-level object is shifted; its children are renamed but keep their
                // own positions. One without a position counts as standing at the origin.
                if (!o.contains("position")) o["position"] = Json::array({0, 0, 0});
                Json& p = o["position"];
                p[0] = p[0].get<float>() + dx;
                p[2] = p[2].get<float>() + dz;
            }
            all.push_back(std::move(o));
        }
    }
    level["objects"] = std::move(all);
    level["name"] = level.value("name", std::string()) + " x" + std::to_string(kBigLevelCopies);
    writeText(into / "levels" / "big.json", level.dump());
    index["classic"][kBigLevelSlot] = "big.json";
    writeText(indexFile, index.dump(2));
    return into;
}

}  // namespace

const fs::path& bigLevelDataRoot() {
    // Declared before root, so the folder exists when the data is written into it.
    static TempFolder folder;
    static const fs::path root = makeDataRoot(folder.path / "data");
    return root;
}

}  // namespace sw::bench
