// Runs the built game in a real window on a private Xvfb server (or the given DISPLAY) and
// collects what it reports: its exit code, stderr, the screenshots it took and its frame times.
#pragma once

#include <sys/types.h>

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

// Runs `stuntway ARGS` on `display`, game frames at the fixed 60 Hz step, screenshots into
// `folder`; kills it after `timeoutSeconds`.
GameRun runWindowed(const std::string& display, const std::filesystem::path& folder,
                    std::vector<std::string> args, const std::vector<Screen>& screens, int timeoutSeconds,
                    const std::vector<std::string>& extraEnv = {});

std::string readText(const std::filesystem::path& file);

}  // namespace sw::test
