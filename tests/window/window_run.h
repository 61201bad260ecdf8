// Runs the built game in a real window on a private Xvfb server (or the given DISPLAY) and
// collects what it reports: its exit code, stderr, the screenshots it took and its frame times.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sw::test {

// A screen to photograph: once `condition` (script syntax) has held for `hold` seconds.
struct Screen {
    std::string name;
    double hold = 0.5;
    std::string condition;
};

struct GameRun {
    int exitCode = -1;
    bool timedOut = false;
    std::string err;
    std::map<std::string, std::string> shots;  // name -> its report line
    std::vector<std::string> frames;           // frame-time lines, one per screen
    std::string end;                           // the run's last report line ("end exit=...")
};

// The game binary next to the test binaries (<build>/stuntway), and whether that build has
// the window (STUNTWAY_WINDOW in its CMake cache). Empty / false when missing.
std::filesystem::path gameBinary();
bool buildHasWindow();

// An X server for the tests: Xvfb on a display it picks itself, else the DISPLAY we run on.
class TestDisplay {
public:
    // Empty with `why` filled when there is neither.
    static std::optional<std::string> acquire(std::string& why);
    static void release();

private:
    static inline pid_t xvfb_ = 0;
    static inline std::string name_;
};

// `stuntway ARGS` running on `display`, game frames at the fixed 60 Hz step, screenshots into
// `folder` (emptied first), the window rects of the `where` objects reported with each shot.
class WindowedGame {
public:
    WindowedGame(const std::string& display, const std::filesystem::path& folder, std::vector<std::string> args,
                 const std::vector<Screen>& screens, const std::vector<std::string>& extraEnv = {},
                 const std::vector<std::string>& where = {});
    ~WindowedGame();  // kills a game still running
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    const std::string& startError() const { return startError_; }
    // Until the game reports shot `name`; false when it ends or `seconds` pass first.
    bool waitForShot(const std::string& name, double seconds);
    // The centre of OBJECT as last reported, in window (and, full screen, screen) pixels.
    std::optional<std::array<int, 2>> centreOf(const std::string& object) const;
    // Its rect (left, top, right, bottom) as last reported.
    std::optional<std::array<double, 4>> rectOf(const std::string& object) const;
    // Waits for the game to end (killing it after `timeoutSeconds`) and collects what it said.
    GameRun finish(int timeoutSeconds);

private:
    std::filesystem::path folder_;
    pid_t pid_ = 0;
    std::string startError_;
};

GameRun runWindowed(const std::string& display, const std::filesystem::path& folder,
                    std::vector<std::string> args, const std::vector<Screen>& screens, int timeoutSeconds,
                    const std::vector<std::string>& extraEnv = {});

std::string readText(const std::filesystem::path& file);

// A classic level (`slot` from 0) picked through the main menu's statics, its intro skipped,
// up to the start of play: the script lines a recorded or windowed run begins with.
std::string classicLevelStart(int slot);
// The game played headless on `script` with the data folder `data`, its output dropped: how a
// test records the run that a windowed one then finds there. Fails unless the game exits 0.
::testing::AssertionResult playHeadless(const std::filesystem::path& script,
                                        const std::filesystem::path& data);

class XInput;

// What every window test starts from. Skipped without the game binary, a window build or an X
// server (and, for a fixture made with `Input::needed`, synthetic input); otherwise `display`,
// the run's `folder` (<build>/window_shots/<test>, which each run empties) and `x` are set.
class WindowTest : public ::testing::Test {
  protected:
    enum class Input { none, needed };
    explicit WindowTest(Input input = Input::none);
    ~WindowTest() override;

    static void TearDownTestSuite() { TestDisplay::release(); }
    void SetUp() override;

    // Synthetic input for one test of a fixture that needs none; false, the test marked
    // skipped, when there is none to be had.
    bool openInput();

    // `text` as a script beside the run folders, named `name`.script.
    std::filesystem::path script(const std::string& name, const std::string& text) const;
    // The game's arguments to play `scriptFile` with its progress in the run's folder, never in
    // the player's own data folder.
    std::vector<std::string> scriptArgs(const std::filesystem::path& scriptFile) const;
    // A fresh copy of the game's data beside the run folders, for a test that changes its
    // levels; `firstClassic` (a level file in it), when given, is played as classic level 1.
    std::filesystem::path copyGameData(const std::string& name,
                                       const std::string& firstClassic = "") const;

    std::string display;
    std::filesystem::path folder;
    std::unique_ptr<XInput> x;

  private:
    Input input_;
};

}  // namespace sw::test
