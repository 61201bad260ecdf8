// The game as the window runs it: a session, and the script or demo played on it. The app owns
// both and implements this face; the window calls it from its loop and never sees the app.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sw {

class Engine;

// How a script or the demo ended: exit code 0 when every expectation held, else the reason.
struct GameEnd {
    int exitCode = 0;
    std::string message;
};

class WindowGame {
  public:
    virtual ~WindowGame() = default;

    // Makes the session once the window's audio and input are up, and launches the game unless a
    // script or the demo does. `onLaunch` runs after every launch a script makes (the window
    // resets its own state there).
    virtual void start(std::function<void()> onLaunch) = 0;
    // The game's frame of `dt` seconds: the script's or demo's next step while one runs, else a
    // plain frame of the launched game. Returns how the script or demo ended, in the call where it
    // ends (no frame runs then); after the demo the player drives.
    virtual std::optional<GameEnd> frame(double dt) = 0;
    // A script or the demo is running and has not ended.
    virtual bool scriptRunning() const = 0;
    // Where the script is, for the readout; empty without one.
    virtual std::string where() const = 0;
    // The running game's engine; null before the first launch.
    virtual Engine* engine() = 0;
    virtual double frameSeconds() const = 0;
    // A condition in script words (e.g. `active MainMenu.storePanel`) as a test of the running
    // game; one whose class is not in the scene does not hold. Throws for words that do not
    // parse, naming `file` and `line`.
    virtual std::function<bool()> condition(const std::string& words, const std::string& file,
                                            int line) = 0;
    // The session ends; the window's audio and input go after it.
    virtual void stop() = 0;
};

}  // namespace sw
