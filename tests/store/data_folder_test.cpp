// The data folder belongs to one running game: a second one on the same folder says so and
// exits 2 without writing a byte, and the first loses nothing. Files the game creates there
// are the player's alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/session.h"
#include "child_process.h"
#include "platform/prefs.h"
#include "platform/storage_status.h"
#include "sdk/analytics_sinks.h"
#include "store/data_lock.h"
#include "store/open_prefs.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = readAll(e.path());
    return out;
}

fs::path gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "stuntway";
}

SessionOptions on(const fs::path& dir) {
    SessionOptions o;
    o.dataDir = dir;
    return o;
}

TEST(DataFolder, ASecondGameExitsTwoWritingNothingAndTheFirstLosesNothing) {
    const fs::path binary = gameBinary();
    if (!fs::exists(binary)) GTEST_SKIP() << "no game binary at " << binary;
    TempDir data, elsewhere;
    {
        std::ofstream script(elsewhere / "buy.txt");
        script << "prefs set cash 1\nlaunch\nwait until scene \"mainmenu\" timeout 30\n";
    }
    {
        Session first(on(data.path()));
        prefs::setInt("cash", 4321);
        const auto before = snapshot(data.path());

        int error = 0;
        const pid_t pid =
            spawnProgram({binary.string(), "--headless", "--data", data.path().string(), "--script",
                          (elsewhere / "buy.txt").string()},
                         {elsewhere / "out.txt", elsewhere / "err.txt", {}, -1}, error);
        ASSERT_NE(pid, 0) << "cannot start " << binary;
        EXPECT_EQ(waitExit(pid), 2);
        EXPECT_NE(readAll(elsewhere / "err.txt")
                      .find("another Stuntway is using " + data.path().string()),
                  std::string::npos)
            << readAll(elsewhere / "err.txt");
        EXPECT_EQ(snapshot(data.path()), before) << "the second game wrote to the folder";

        prefs::setInt("levels", 2);  // the first plays on
        EXPECT_EQ(prefs::getInt("cash"), 4321);
    }
    auto after = openPrefStore(data.path(), 0);
    EXPECT_EQ(after->getInt("cash"), 4321);
    EXPECT_EQ(after->getInt("levels"), 2);
}

// Within one process too (the lock is per open file, not per process); once the first is gone
// the folder is free again. A session with no data folder takes no lock at all.
TEST(DataFolder, OneSessionPerFolderAtATimeAndNoneForMemory) {
    TempDir data;
    {
        Session first(on(data.path()));
        EXPECT_THROW(Session second(on(data.path())), DataFolderInUse);
        Session inMemory{SessionOptions{}};
        Session another{SessionOptions{}};
    }
    EXPECT_NO_THROW(Session again(on(data.path())));
}

TEST(DataFolder, TheGamesFilesThereAreOwnerOnly) {
    TempDir base;
    UmaskGuard permissive(0);
    const fs::path data = base / "fresh";
    {
        Session s(on(data));
        s.launch();
        s.frame();
    }
    for (const char* name : {DataLock::kFileName, JsonlFileSink::kFileName, "prefs.sqlite3"})
        EXPECT_EQ(modeOf(data / name), 0600u) << name;
    EXPECT_EQ(modeOf(data), 0700u);
}

}  // namespace
}  // namespace sw::test
