// Runs session scripts a frame at a time, for the window: the lines that take time (wait, wait
// until, frames, key, load) spread over as many window frames as they need, at the window's
// frame times, and the game is drawn in between. Every other line goes to the script runner, so
// a script means the same in the window as headless.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"

namespace sw {

// One condition written in script words, e.g. `active MainMenu.storePanel`.
ScriptLine conditionLine(const std::string& words, const std::string& file);

class ScriptStepper {
  public:
    struct Part {
        Script script;
        // Run only when this condition holds once the part before has ended.
        std::optional<ScriptLine> onlyIf;
    };

    ScriptStepper(std::vector<Part> parts, Session& session);

    // Called after every `launch` (the window resets its own state there).
    void onLaunch(std::function<void()> f) { onLaunch_ = std::move(f); }

    // Runs lines until one needs a frame and runs that frame, `dt` long. Returns false without
    // running a frame once the script has ended; result() then tells how.
    bool step(double dt);
    bool finished() const { return finished_; }
    const RunResult& result() const { return result_; }
    // Where the script is, for the window's readout.
    std::string where() const;

  private:
    enum class Wait { None, Seconds, Until, Frames };

    bool begin(const ScriptLine& line);  // false when the line ended the script
    void finish(int code, std::string message);
    const Script& script() const { return parts_[part_].script; }
    [[noreturn]] void error(const ScriptLine& line, const std::string& why) const;

    std::vector<Part> parts_;
    Session& session_;
    std::function<void()> onLaunch_;
    std::size_t part_ = 0;
    std::size_t pc_ = 0;
    Wait wait_ = Wait::None;
    double waited_ = 0, target_ = 0;
    long frames_ = 0;
    ScriptLine cond_;
    bool finished_ = false;
    RunResult result_;
};

}  // namespace sw
