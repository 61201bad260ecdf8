// `cmake --install` of this build folder into a temporary prefix: the layout a packager expects,
// desktop files that validate, and an install that still runs once moved to another folder.
// Skipped when the test binary is not in a configured build folder with the game built.

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/game_binary.h"
#include "content/paths.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

const std::string kApp = STUNTWAY_APP_ID;

class InstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        build = buildDir();
        if (build.empty() || !fs::exists(build / "cmake_install.cmake") ||
            !fs::exists(build / "stuntway"))
            GTEST_SKIP() << "no built game in " << build;
        Outcome o = runProgram(
            {STUNTWAY_CMAKE_COMMAND, "--install", build.string(), "--prefix", prefix.string()},
            dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
    }

    // The game as a player runs it: no display, a home of its own, no data folder override.
    Outcome play(const fs::path& binary, std::vector<std::string> args) {
        fs::create_directories(dir / "home");
        args.insert(args.begin(), binary.string());
        return runProgram(
            std::move(args), dir.path(),
            environmentWith({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "STUNTWAY_GAME_DATA",
                             "XDG_DATA_HOME", "HOME=" + (dir / "home").string()}));
    }

    fs::path build;
    TempDir dir;
    fs::path prefix = dir / "prefix";
};

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).string());
    return names;
}

// The value of `key=` in a desktop entry, empty when absent.
std::string desktopValue(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

TEST_F(InstallTest, PutsEachFileWhereDesktopsLookAndTheEntriesValidate) {
    std::vector<std::string> expected = {
        "bin/stuntway",
        "share/applications/" + kApp + ".desktop",
        "share/metainfo/" + kApp + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + kApp + ".svg",
    };
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"})
        expected.push_back("share/icons/hicolor/" + std::string(size) + "/apps/" + kApp + ".png");
    for (const auto& f : expected) EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    EXPECT_EQ(filesUnder(prefix / "share/stuntway"),
              filesUnder(fs::path(STUNTWAY_SOURCE_DIR) / "data"))
        << "every shipped data file, and nothing else";

    // What the entry names must be what was installed.
    const fs::path desktop = prefix / "share/applications" / (kApp + ".desktop");
    EXPECT_TRUE(fs::exists(prefix / "bin" / desktopValue(desktop, "Exec")));
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/256x256/apps" /
                           (desktopValue(desktop, "Icon") + ".png")));

    fs::path validator = onPath("desktop-file-validate");
    if (validator.empty()) {
        ADD_FAILURE()
            << "desktop-file-validate not found (tools/setup.sh installs desktop-file-utils)";
    } else {
        Outcome v = runProgram({validator.string(), desktop.string()}, dir.path());
        EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
        EXPECT_EQ(v.out + v.err, "") << "no warnings either";
    }
    // AppStream's validator is optional; without it the metainfo is only checked for its version.
    const fs::path metainfo = prefix / "share/metainfo" / (kApp + ".metainfo.xml");
    EXPECT_NE(readFile(metainfo).find("<release version=\"" STUNTWAY_VERSION "\""),
              std::string::npos);
    if (fs::path appstream = onPath("appstreamcli"); !appstream.empty()) {
        Outcome v =
            runProgram({appstream.string(), "validate", "--no-net", metainfo.string()}, dir.path());
        EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    }
}

TEST_F(InstallTest, AMovedInstallRunsFromItsNewFolder) {
    const fs::path moved = dir / "elsewhere" / "games";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix, moved);
    const fs::path binary = moved / "bin" / "stuntway";

    Outcome version = play(binary, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "stuntway " STUNTWAY_VERSION "\n");

    Outcome demo = play(binary, {"--headless", "--demo"});
    EXPECT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_NE(demo.out, "") << "the demo's timeline";

    // It reads the moved copy, not some other data folder: take a file away there and the run
    // names it.
    const fs::path cars = moved / "share" / "stuntway" / "cars.json";
    fs::remove(cars);
    Outcome damaged = play(binary, {"--headless", "--demo"});
    EXPECT_EQ(damaged.exitCode, 2);
    EXPECT_NE(damaged.err.find(cars.string()), std::string::npos) << damaged.err;

    // Without its data beside it, the binary alone names where it looked (unless the configured
    // prefix holds an installed game, its last resort).
    if (fs::exists(paths::dataRootCandidates({}).back())) return;
    const fs::path alone = dir / "alone" / "stuntway";
    fs::create_directories(alone.parent_path());
    fs::copy_file(binary, alone);
    Outcome lost = play(alone, {"--headless", "--demo"});
    EXPECT_EQ(lost.exitCode, 2);
    EXPECT_NE(lost.err.find("cannot find the game's data"), std::string::npos) << lost.err;
    EXPECT_NE(lost.err.find((alone.parent_path() / "data").string()), std::string::npos);
}

}  // namespace
}  // namespace sw::test
