// Screenshots taken when the game reaches a screen, for play-tests of the window: a list of
// `NAME SECONDS CONDITION` lines (script condition syntax, e.g.
// `store 0.5 active MainMenu.storePanel`); once a condition has held for SECONDS of game
// frames, NAME.png is written next to the list and a line goes to shots_report.txt there.
// `where OBJECT` lines ask for the window rect of the widget of that object name after every
// shot (`where OBJECT LEFT TOP RIGHT BOTTOM`), so a test can click it.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"
#include "app/session.h"

namespace sw {

class Shots {
public:
    // Throws ScriptError for a bad line.
    explicit Shots(const std::filesystem::path& list);
    ~Shots();
    Shots(const Shots&) = delete;
    Shots& operator=(const Shots&) = delete;

    // After a game frame of `dt` seconds: the shot whose condition has now held long enough.
    std::optional<std::string> due(Session& session, double dt);
    using Locate = std::function<std::optional<std::array<float, 4>>(const std::string& object)>;
    // Reads the back buffer (`width` x `height`) into NAME.png and notes it in the report, with
    // the rects of the objects asked for.
    void take(const std::string& name, int width, int height, Session& session, const Locate& locate);
    bool allTaken() const;
    // A free line in the report (the end of the run, frame statistics).
    void note(const std::string& line);

private:
    struct Shot {
        std::string name;
        double hold = 0;
        ScriptLine condition;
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
