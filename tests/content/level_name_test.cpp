// The level-select tiles read a level's name alone: the same name the full read gives, the
// top-level one only, and an error (the tile shows its number alone) where there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/level_loader.h"
#include "content/register.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// The short read and the full read are compared over both lists of the index. Level files name
// behaviour classes, so the game's classes are registered before the full read starts.
TEST(LevelName, EachShippedLevelsNameIsTheFullReadsName) {
    registerGameClasses();
    const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
    // A set, so a file that fills several slots, or stands in both lists, is read only once.
    std::set<std::string> files(index.classic.begin(), index.classic.end());
    files.insert(index.challenging.begin(), index.challenging.end());
    for (const std::string& f : files)
        EXPECT_EQ(readLevelName(levelsDir() / f), readLevelFile(levelsDir() / f)->name) << f;
}

// Each case is written to disk and read back. A case sets either `name` or `error` and leaves the
// other null, and that choice decides which outcome passes.
TEST(LevelName, OnlyTheTopLevelNameIsTaken) {
    struct Case {
        const char* what;
        std::string text;
        const char* name;   // the name read, or
        const char* error;  // the error's message
    };
    const Case cases[] = {
        {"name first", R"({"name": "Sunday Drive", "objects": []})", "Sunday Drive", nullptr},
        {"inner names before it",
         R"({"materials": [{"name": "road"}], "start": {"name": {"x": 1}}, "name": "Late"})",
         "Late", nullptr},
        {"the rest is not read", R"({"name": "Kept", "objects": [ broken)", "Kept", nullptr},
        {"escaped text", R"({"name": "Hill \"Two\" \u00e9"})", "Hill \"Two\" \xc3\xa9", nullptr},
        {"no name", R"({"materials": [{"name": "road"}]})", nullptr,
         "t.json: name: no top-level \"name\""},
        {"empty name", R"({"name": ""})", nullptr, "t.json: name: empty name"},
        {"a number", R"({"name": 3})", nullptr, "t.json: name: expected a text, found a number"},
        {"an object", R"({"name": {"en": "x"}})", nullptr,
         "t.json: name: expected a text, found an object"},
        {"an array", R"({"name": ["x"]})", nullptr,
         "t.json: name: expected a text, found an array"},
        {"not an object", R"(["name", "x"])", nullptr, "t.json: name: not an object"},
        {"a bare text", R"("x")", nullptr, "t.json: name: not an object"},
        {"broken before the name", R"({"objects": [ , "name": "x"})", nullptr, "parse error"},
        {"too deep before the name",
         "{\"a\": " + std::string(100, '[') + std::string(100, ']') + ", \"name\": \"x\"}", nullptr,
         "t.json: name: nested too deep"},
        {"empty file", "", nullptr, "parse error"},
    };
    // Every case overwrites the same t.json, the file name the expected messages begin with.
    const fs::path dir = fs::temp_directory_path() / "stuntway_level_name";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        { std::ofstream(dir / "t.json", std::ios::binary) << c.text; }
        try {
            // The uncached read is needed here: cachedLevelName would give the first case's name
            // again for the same path.
            const std::string name = readLevelName(dir / "t.json");
            if (c.name)
                EXPECT_EQ(name, c.name) << c.what;
            else
                ADD_FAILURE() << c.what << ": read \"" << name << "\"";
        } catch (const std::runtime_error& e) {
            // Only a part of the message is matched, so the parse error cases need not spell out
            // the JSON library's wording.
            if (c.error)
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                    << c.what << ": " << e.what();
            else
                ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(readLevelName(dir / "missing.json"), std::runtime_error);
    fs::remove_all(dir);
}

// Read once per process, like the full read, and read again after the cache is cleared.
TEST(LevelName, KeptUntilTheCacheIsCleared) {
    const fs::path dir = fs::temp_directory_path() / "stuntway_level_name_cache";
    fs::create_directories(dir);
    const fs::path file = dir / "level.json";
    // A name already kept for this path would otherwise be returned in place of "First".
    clearLevelCache();
    { std::ofstream(file) << R"({"name": "First"})"; }
    EXPECT_EQ(cachedLevelName(file), "First");
    { std::ofstream(file) << R"({"name": "Second"})"; }
    // The file says "Second" by now, so "First" can only come from the cache.
    EXPECT_EQ(cachedLevelName(file), "First");
    clearLevelCache();
    EXPECT_EQ(cachedLevelName(file), "Second");
    // Leaves no name behind for a file that is about to be deleted.
    clearLevelCache();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sw::test
