// Inputs the fuzzers found (kept in tests/fuzz/corpus/), replayed in the ordinary builds: each
// must end in the documented way, a named error or a working store, never a stray exception or
// a store that silently drops every save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "content/level_loader.h"
#include "content/register.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(STUNTWAY_TEST_DATA) / "fuzz" / "corpus";

std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(FuzzFindings, LevelTextsFailWithTheFileNamed) {
    registerGameClasses();
    // A number past the range of a double is a JSON library error of another kind than a
    // syntax error; it must still come out as the loader's own error.
    for (const char* text : {"5E555222.2", R"({"name": "x", "start": {"position": [1e999, 0, 0]}})"}) {
        SCOPED_TRACE(text);
        try {
            parseLevel(text, "big.json");
            ADD_FAILURE() << "parsed";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("big.json: ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(parseLevel(bytesOf(kCorpus / "level" / "huge_number.json"), "f.json"),
                 std::runtime_error);
}

// The file's header asks for a newer write format, so SQLite would only read it: opened as it
// is, every save would fail. It goes aside like a damaged file and saving works.
TEST(FuzzFindings, AStoreThatCouldOnlyBeReadIsMovedAsideAndSavesWork) {
    TempDir dir;
    {
        std::ofstream f(dir / "prefs.sqlite3", std::ios::binary);
        f << bytesOf(kCorpus / "prefs" / "readonly_header.sqlite3");
    }
    timeline().clear();
    auto store = openPrefStore(dir.path(), 0);
    ASSERT_NE(store, nullptr);
    store->setInt("cash", 120);
    EXPECT_EQ(store->getInt("cash"), 120);
    EXPECT_TRUE(timeline().contains("log", "only allows reading it"));
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3.corrupt-19700101T000000Z"));
    store.reset();
    // And it was saved for the next launch.
    auto again = openPrefStore(dir.path(), 0);
    EXPECT_EQ(again->getInt("cash"), 120);
}

}  // namespace
}  // namespace sw::test
