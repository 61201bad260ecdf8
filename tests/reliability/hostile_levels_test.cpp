// Level data made to crash, hang or exhaust the game: each file stops the load with its
// message. Every case runs twice: through the loader as the gameplay scene calls it (the index,
// then every level it names), and through the built game on a data folder holding it
// (`STUNTWAY_GAME_DATA=DIR stuntway --headless --demo`), which must exit 2 saying why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "content/level_loader.h"
#include "content/register.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kShipped = fs::path(STUNTWAY_TEST_DATA).parent_path() / "data";

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// loader or the child opens it.
void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}
// A file that cannot be opened reads as an empty string, so a missing output file shows up as a
// failed comparison.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// An index whose every slot names `file`.
std::string indexNaming(const std::string& file) {
    json slots = json::array();
    // With the same name in all 15 classic and 10 challenging slots, the first slot already fails,
    // which is why the expected messages name classic[0].
    for (int i = 0; i < 15; ++i) slots.push_back(file);
    json index = {{"classic", slots}, {"challenging", json::array()}};
    for (int i = 0; i < 10; ++i) index["challenging"].push_back(file);
    return index.dump();
}

// A shipped level that carries a TimeTrigger, as a document to edit.
json levelWithTimeTrigger(double scale) {
    json level = json::parse(slurp(kShipped / "levels" / "classic_05.json"));
    // Sets the scale on each TimeTrigger of the level. The value is stored as a double, so the
    // loader's message quotes it as one: -2 comes back as "-2.0".
    for (auto& o : level["objects"])
        if (o.contains("behaviours"))
            for (auto& b : o["behaviours"])
                if (b["class"] == "TimeTrigger") b["fields"]["time_scale"] = scale;
    return level;
}

// The nesting of `children` `depth` levels deep, inside a valid level.
std::string nestedChildren(int depth) {
    json level = json::parse(slurp(kShipped / "levels" / "classic_01.json"));
    std::string inner = R"({"type": "empty"})";
    std::string text;
    // The nest is put together as text. Depth 2 gives an object whose children hold an object
    // whose children hold the plain inner one; the second loop closes them in the same number.
    for (int i = 0; i < depth; ++i) text += R"({"type": "empty", "children": [)";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "]}";
    // dump() without an indent writes no spaces, so this exact text is found; 11 is its length,
    // which puts `at` just behind the bracket.
    std::string doc = level.dump();
    // The first object of the course becomes the nest.
    auto at = doc.find("\"objects\":[") + 11;
    // The comma keeps the original objects after the nest, so the nest becomes objects[0], where
    // deepPath() starts. The shipped level must have at least one object for this to be valid
    // JSON.
    return doc.substr(0, at) + text + "," + doc.substr(at);
}

// classic_01 with one value replaced: `edit` gets the document.
std::string editedLevel(const std::function<void(json&)>& edit) {
    json level = json::parse(slurp(kShipped / "levels" / "classic_01.json"));
    edit(level);
    return level.dump();
}

// Which object of classic_05 holds its TimeTrigger, for the expected path.
std::string timeTriggerPath() {
    json level = json::parse(slurp(kShipped / "levels" / "classic_05.json"));
    // The position is looked up in the shipped file instead of written down, so the expected
    // message follows when objects are moved. The first trigger in document order is the one the
    // loader must name.
    for (std::size_t i = 0; i < level["objects"].size(); ++i) {
        const json& o = level["objects"][i];
        if (!o.contains("behaviours")) continue;
        for (std::size_t k = 0; k < o["behaviours"].size(); ++k)
            if (o["behaviours"][k]["class"] == "TimeTrigger")
                return "objects[" + std::to_string(i) + "].behaviours[" + std::to_string(k) +
                       "].fields.time_scale";
    }
    // This text ends up in the expected message, so a level that lost its trigger fails the
    // comparison and says why.
    return "no TimeTrigger in classic_05.json";
}

std::string deepPath(int containers) {
    // root, objects, objects[0], then children / children[0] pairs.
    std::string p = "objects[0]";
    // The root, the list and objects[0] are three containers, and each step adds two. For 65, c
    // runs from 4 to 64, which is 31 steps: 3 + 62 = 65, the first container past the limit of 64.
    for (int c = 4; c < containers; c += 2) p += ".children[0]";
    return p;
}

// One bad data folder and the answer it must get. The loader test compares the message whole; the
// game test expects it at the end of stderr.
struct Hostile {
    const char* what;
    // Fills the levels folder: index.json and whatever it names.
    std::function<void(const fs::path& levels)> plant;
    // Starts with the name of the offending file, as the loader reports it, without the folder.
    std::string message;
};

std::vector<Hostile> cases() {
    // Captures by value because the returned function outlives this call. The text comes from a
    // function, so a large document is built only when its case is planted.
    auto oneFile = [](std::string name, std::function<std::string()> text) {
        return [name, text](const fs::path& levels) {
            write(levels / "index.json", indexNaming(name));
            write(levels / name, text());
        };
    };
    // The levels folder also holds a good level, h.json, so the load has to stop at the entry's
    // form and not at a bad level.
    auto indexOnly = [](std::string entry) {
        return [entry](const fs::path& levels) {
            write(levels / "index.json", indexNaming(entry));
            write(levels / "h.json", slurp(kShipped / "levels" / "classic_01.json"));
        };
    };
    const std::string outside = "expected the name of a file in the levels folder, found ";
    return {
        {"children nested 9,760 deep", oneFile("h.json", [] { return nestedChildren(9760); }),
         "h.json: " + deepPath(65) + ": nested deeper than 64 levels"},
        {"a million brackets",
         oneFile("h.json",
                 [] { return std::string(1'000'000, '[') + std::string(1'000'000, ']'); }),
         [] {
             // The root bracket has an empty path and each [0] goes one deeper, so 64 of them name
             // the 65th container.
             std::string p = "h.json: ";
             for (int i = 0; i < 64; ++i) p += "[0]";
             return p + ": nested deeper than 64 levels";
         }()},
        {"time scale 1e6", oneFile("h.json", [] { return levelWithTimeTrigger(1e6).dump(); }),
         "h.json: " + timeTriggerPath() + ": expected a number from 0 to 10, found 1000000.0"},
        {"time scale 1e30", oneFile("h.json", [] { return levelWithTimeTrigger(1e30).dump(); }),
         "h.json: " + timeTriggerPath() + ": expected a number from 0 to 10, found 1e+30"},
        {"negative time scale", oneFile("h.json", [] { return levelWithTimeTrigger(-2).dump(); }),
         "h.json: " + timeTriggerPath() + ": expected a number from 0 to 10, found -2.0"},
        {"infinite position",
         oneFile("h.json",
                 [] {
                     // A json value cannot carry 1e999 through dump(), which writes an infinity as
                     // null. The integer 7 is therefore a marker that prints as "[7," and is
                     // swapped for the literal in the finished text.
                     std::string t = editedLevel([](json& l) { l["start"]["position"][0] = 7; });
                     auto at = t.find("[7,");
                     return t.replace(at, 3, "[1e999,");
                 }),
         "h.json: start.position[0]: number out of range"},
        {"NaN",
         oneFile("h.json", [] { return R"({"name": "x", "start": {"position": [NaN, 0, 0]}})"; }),
         "h.json: not valid JSON: parse error at line 1, column 38: syntax error while parsing "
         "value - invalid literal; last read: '\"position\": [N'"},
        {"position 1e7 m away",
         oneFile("h.json",
                 [] { return editedLevel([](json& l) { l["objects"][1]["position"][2] = 1e7; }); }),
         "h.json: objects[1].position[2]: expected a number from -1000000 to 1000000, found "
         "10000000.0"},
        {"a box 1e9 m long",
         oneFile("h.json",
                 [] { return editedLevel([](json& l) { l["objects"][0]["size"][2] = 1e9; }); }),
         "h.json: objects[0].size[2]: expected a number from -1000000 to 1000000, found "
         "1000000000.0"},
        {"a box of no width",
         oneFile("h.json",
                 [] { return editedLevel([](json& l) { l["objects"][0]["size"][0] = 0; }); }),
         "h.json: objects[0].size: every side must be above 0"},
        {"a fail volume of negative height",
         oneFile("h.json",
                 [] { return editedLevel([](json& l) { l["fails"][0]["size"][1] = -10; }); }),
         "h.json: fails[0].size: every side must be above 0"},
        {"index entry up and out", indexOnly("../h.json"),
         "index.json: classic[0]: " + outside + "\"../h.json\""},
        {"index entry absolute", indexOnly("/etc/passwd"),
         "index.json: classic[0]: " + outside + "\"/etc/passwd\""},
        {"index entry in a subfolder", indexOnly("more/h.json"),
         "index.json: classic[0]: " + outside + "\"more/h.json\""},
        {"index entry a folder",
         [](const fs::path& levels) {
             write(levels / "index.json", indexNaming("more"));
             fs::create_directory(levels / "more");
         },
         "more: not a regular file"},
        {"index entry a FIFO",
         [](const fs::path& levels) {
             write(levels / "index.json", indexNaming("pipe.json"));
             // Opening a FIFO for reading blocks until a writer comes, and none does here, so the
             // loader must look at the file's type before it opens it. A failed assertion leaves
             // only this lambda; the tests check for it after planting.
             ASSERT_EQ(::mkfifo((levels / "pipe.json").c_str(), 0600), 0);
         },
         "pipe.json: not a regular file"},
        {"index entry a link to an endless device",
         [](const fs::path& levels) {
             // The name is an ordinary one inside the folder; only following the link shows the
             // device, which never reaches an end of file.
             write(levels / "index.json", indexNaming("zero.json"));
             fs::create_symlink("/dev/zero", levels / "zero.json");
         },
         "zero.json: not a regular file"},
        {"a 16 MB level",
         [](const fs::path& levels) {
             write(levels / "index.json", indexNaming("big.json"));
             write(levels / "big.json", "{}");
             // 16 << 20 is 16777216 bytes; one more is the smallest size that must be refused.
             // Growing the file this way avoids building its contents in memory.
             fs::resize_file(levels / "big.json", (std::uintmax_t{16} << 20) + 1);
         },
         "big.json: larger than the 16 MB a data file may have"},
    };
}

// A data folder holding the shipped cars and settings and the planted levels folder.
fs::path plantedData(const TempDir& dir, const Hostile& c) {
    fs::path data = dir / "game";
    fs::create_directories(data / "levels");
    fs::copy_file(kShipped / "cars.json", data / "cars.json");
    fs::copy_file(kShipped / "settings.json", data / "settings.json");
    // Planted last, when the levels folder exists. The cars and settings are the shipped ones, so
    // the levels are the only thing that can stop the game.
    c.plant(data / "levels");
    return data;
}

// What the gameplay scene does at its load: the index, then every level it names.
std::string loadError(const fs::path& levels) {
    // Starts each case with an empty cache, so a result kept from an earlier case cannot answer
    // for this one.
    clearLevelCache();
    try {
        const LevelIndex& index = cachedLevelIndex(levels / "index.json");
        for (const auto* slots : {&index.classic, &index.challenging})
            for (const std::string& f : *slots) cachedLevel(levels / f);
    } catch (const std::runtime_error& e) {
        // Only a std::runtime_error counts as the loader's answer. The JSON library's own
        // exceptions are not derived from it, so one that slipped through would leave this
        // function and fail the test.
        return e.what();
    }
    // Matches no expected message, so a file that loads by mistake is reported as a failure.
    return "no error";
}

TEST(HostileLevels, EachStopsTheLoaderWithItsMessage) {
    // Levels name behaviour classes such as TimeTrigger, so the classes are registered before the
    // first one is parsed.
    registerGameClasses();
    for (const Hostile& c : cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path data = plantedData(dir, c);
        // An ASSERT inside plant() returns only from plant(), so the test has to stop itself here.
        if (HasFatalFailure()) return;
        EXPECT_EQ(loadError(data / "levels"), c.message);
    }
    // Leaves nothing from the planted folders in the cache for tests that run later in this
    // process.
    clearLevelCache();
}

fs::path gameBinary() {
    std::error_code ec;
    // The game is looked for one folder above the test program's own: build/tests/t leads to
    // build/stuntway. If the link cannot be read the path is empty, and the tests skip.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "stuntway";
}

// The child's exit code; one still running after a minute (a hang) is killed and reported.
int exitWithin(pid_t pid, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so this loop can watch the
    // deadline, which a plain wait could not.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // Collects the killed child, so that no zombie is left behind for the remaining cases.
            waitExit(pid);
            ADD_FAILURE() << what << ": the game still ran after a minute";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A death by signal becomes 128 plus its number, as in a shell: a segmentation fault (11)
    // gives 139. A crash can therefore not be mistaken for the expected exit code 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HostileLevels, EachEndsTheGameWithExitTwoAndItsMessage) {
    const fs::path game = gameBinary();
    if (game.empty() || !fs::exists(game)) GTEST_SKIP() << "no game binary at " << game;
    for (const Hostile& c : cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path data = plantedData(dir, c);
        if (HasFatalFailure()) return;
        std::vector<std::string> env;
        // Copies the environment without any inherited STUNTWAY_GAME_DATA, so the entry added
        // below is the only one and the child cannot pick up another folder.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("STUNTWAY_GAME_DATA=", 0) != 0) env.emplace_back(*e);
        env.push_back("STUNTWAY_GAME_DATA=" + data.string());
        SpawnOptions o{dir / "out.txt", dir / "err.txt", env, -1};
        int error = 0;
        auto start = std::chrono::steady_clock::now();
        pid_t pid = spawnProgram(
            {game.string(), "--headless", "--demo", "--data", (dir / "progress").string()}, o,
            error);
        // spawnProgram reports a failed start as pid 0, which must not reach waitpid: there it
        // would mean any child of the process group.
        ASSERT_NE(pid, 0) << "cannot start " << game;
        int code = exitWithin(pid, c.what);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%-40s exit %d in %.3f s\n", c.what, code, took.count());
        EXPECT_EQ(code, 2);
        // The last line of stderr: "demo: demo:LINE: " and the message.
        std::string err = slurp(dir / "err.txt");
        // Only the end is compared, since the script name and line in front are not part of the
        // case. The leading ": " makes sure that the message begins where expected and is not the
        // tail of a longer one.
        EXPECT_TRUE(err.ends_with(": " + c.message + "\n")) << err;
    }
}

// The running game: a script cannot set what a level file may not.
TEST(HostileLevels, AScriptSettingAnOutOfRangeTimeScaleIsAScriptError) {
    const fs::path game = gameBinary();
    if (game.empty() || !fs::exists(game)) GTEST_SKIP() << "no game binary at " << game;
    TempDir dir;
    // The bad value stands on the fifth line, hence the ":5:" below. The level is loaded before
    // it, so that there is a TimeTrigger to set.
    write(dir / "fast.script",
          "launch\nset MainMenu.mode1 true\nset MainMenu.levelNum 4\nload \"gameplay 1\"\n"
          "set TimeTrigger.time_scale 1e6\n");
    SpawnOptions o{dir / "out.txt", dir / "err.txt", {}, -1};
    int error = 0;
    pid_t pid =
        spawnProgram({game.string(), "--headless", "--script", (dir / "fast.script").string(),
                      "--data", (dir / "progress").string()},
                     o, error);
    ASSERT_NE(pid, 0) << "cannot start " << game;
    EXPECT_EQ(waitExit(pid), 2);
    // Here stderr is compared whole, so the game may print nothing else there. The script error
    // writes the value as 1e+06, while the level loader quotes the same number as 1000000.0.
    EXPECT_EQ(slurp(dir / "err.txt"), (dir / "fast.script").string() +
                                          ":5: TimeTrigger.time_scale: expected a number from 0 "
                                          "to 10, found 1e+06\n");
}

}  // namespace
}  // namespace sw::test
