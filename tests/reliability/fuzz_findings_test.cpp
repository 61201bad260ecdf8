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
#include "platform/storage_status.h"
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

// The file's header asks for a newer write format, so SQLite only reads it. It may well be a
// healthy file of a newer game: it is kept as it is, its progress is read, the player is told
// that nothing is saved, and every save fails honestly instead of being lost unseen.
TEST(FuzzFindings, AStoreThatCanOnlyBeReadIsKeptReadAndNeverSavedTo) {
    TempDir dir;
    const std::string bytes = bytesOf(kCorpus / "prefs" / "readonly_header.sqlite3");
    {
        std::ofstream f(dir / "prefs.sqlite3", std::ios::binary);
        f << bytes;
    }
    timeline().clear();
    storage::reset();
    storage::echoTo(nullptr);
    auto store = openPrefStore(dir.path(), 0);
    storage::echoTo(stderr);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(timeline().contains("log", "only allows reading it"));
    EXPECT_EQ(storage::warning(), "Progress is not being saved: the file is read-only");
    EXPECT_FALSE(store->setInt("cash", 120));
    EXPECT_EQ(store->getInt("cash"), 120);  // the run goes on with it, in memory
    store.reset();
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3.corrupt-19700101T000000Z"));
    EXPECT_TRUE(bytesOf(dir / "prefs.sqlite3") == bytes);
    storage::reset();
}

}  // namespace
}  // namespace sw::test
