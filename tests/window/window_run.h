// Runs the built game in a real window on a private Xvfb server (or the given DISPLAY) and
// collects what it reports: its exit code, stderr, the screenshots it took and its frame times.
#pragma once

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <map>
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

}  // namespace sw::test
