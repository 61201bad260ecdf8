// Screenshots taken when the game reaches a screen, for play-tests of the window: a list of
// `NAME SECONDS CONDITION` lines (script condition syntax, e.g.
// `store 0.5 active MainMenu.storePanel`); once a condition has held for SECONDS of game
// frames, NAME.png is written next to the list and a line goes to shots_report.txt there.
// `where OBJECT` lines ask for the window rect of the widget of that object name after every
// shot (`where OBJECT LEFT TOP RIGHT BOTTOM`), so a test can click it; for an object of the 3D
// scene (OBJECT or ROOT/OBJECT, the one under ROOT), where its origin is in the picture (a rect
// of no size), unless it is behind the camera.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

class Engine;

// A bad line in the list, as "file:line: reason".
struct ShotListError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Shots {
  public:
    // Makes the test of the running game for a condition in script words; throws for words that
    // do not parse.
    using Condition = std::function<std::function<bool()>(const std::string& words,
                                                          const std::string& file, int line)>;
    // Throws ShotListError for a bad line.
    Shots(const std::filesystem::path& list, const Condition& condition);
    ~Shots();
    Shots(const Shots&) = delete;
    Shots& operator=(const Shots&) = delete;

    // After a frame of the running game, `dt` seconds long: the shot whose condition has now
    // held long enough.
    std::optional<std::string> due(double dt);
    using Locate = std::function<std::optional<std::array<float, 4>>(const std::string& object)>;
    // Reads the back buffer (`width` x `height`) into NAME.png and notes it in the report, with
    // the rects of the objects asked for.
    void take(const std::string& name, int width, int height, const Engine& engine,
              const Locate& locate);
    bool allTaken() const;
    // A free line in the report (the end of the run, frame statistics).
    void note(const std::string& line);

  private:
    struct Shot {
        std::string name;
        double hold = 0;
        std::function<bool()> holds;
        double held = 0;
        bool taken = false;
    };
    std::filesystem::path folder_;
    std::string file_;
    std::vector<Shot> shots_;
    std::vector<std::string> where_;
    std::FILE* report_ = nullptr;
};

}  // namespace sw
