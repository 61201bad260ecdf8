/*
 * Plays script parts inside a game that is drawn frame by frame. step() takes lines in order:
 * begin() either completes a line at once or sets wait_ and its target, and step() then spends one
 * session frame per call until that wait is over and pc_ moves on. When a part runs out of lines,
 * step() picks the next part whose condition holds. Every ending goes through finish(), which
 * stores the exit code and message and makes later calls of step() return false without a frame.
 */
#include "app/script_stepper.h"

#include <cstdio>
#include <cstdlib>

#include "platform/input.h"

namespace sw {
namespace {

std::string seconds(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", s);
    return b;
}

}  // namespace

// The parser wants a command first, so the words are parsed as an `expect` line. The condition
// itself therefore starts at word 1, the index evaluateCondition() has to be given for such a
// line.
ScriptLine conditionLine(const std::string& words, const std::string& file) {
    Script s = parseScript("expect " + words + "\n", file);
    if (s.lines.empty()) throw ScriptError(file, 1, "empty condition");
    return s.lines.front();
}

ScriptStepper::ScriptStepper(std::vector<Part> parts, Session& session)
    : parts_(std::move(parts)), session_(session) {
    // script() indexes parts_, so an empty list must be finished before step() or where() can
    // reach it. It counts as a success, exit code 0.
    if (parts_.empty()) finish(0, {});
}

void ScriptStepper::error(const ScriptLine& line, const std::string& why) const {
    throw ScriptError(script().file, line.number, why);
}

void ScriptStepper::finish(int code, std::string message) {
    finished_ = true;
    wait_ = Wait::None;
    result_ = {code, std::move(message)};
}

std::string ScriptStepper::where() const {
    if (finished_) return result_.exitCode == 0 ? "script done" : "script stopped";
    const Script& s = script();
    // A part without lines has no current line to show before its first step, so only its file is
    // named.
    if (pc_ >= s.lines.size()) return s.file;
    return s.file + ":" + std::to_string(s.lines[pc_].number) + "  " + scriptWords(s.lines[pc_], 0);
}

// Starts one line. A line that takes time leaves wait_ set and runs no frame itself; the others
// are complete on return with wait_ still None. False comes only after finish() has been called,
// while errors in the line are thrown for step() to turn into exit code 2.
bool ScriptStepper::begin(const ScriptLine& line) {
    const std::string& cmd = line.words.at(0);
    auto word = [&](std::size_t i, const char* what) -> const std::string& {
        // error() does not return, so the index below is in range.
        if (i >= line.words.size()) error(line, std::string("missing ") + what);
        return line.words[i];
    };
    if (cmd == "wait") {
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        if (word(1, "seconds or until") == "until") {
            UntilWait until = parseWaitUntil(line, script().file);
            cond_ = std::move(until.condition);
            wait_ = Wait::Until;
            target_ = until.timeout;
        } else {
            const double t = durationOf(line.words[1], script().file, line.number);
            wait_ = Wait::Seconds;
            // Headless counts whole frames of 1/rate; the last partial frame rounds the same way.
            target_ = t - 0.5 * session_.frameSeconds();
        }
        waited_ = 0;
        return true;
    }
    if (cmd == "frames") {
        const std::string& n = word(1, "a frame count");
        char* end = nullptr;
        long v = std::strtol(n.c_str(), &end, 10);
        // The whole word must be a number: `12x` or `1.5` leaves end short of the text's end and
        // is refused. `frames 0` is allowed and runs no frame.
        if (end != n.c_str() + n.size() || v < 0) error(line, "expected a frame count");
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        wait_ = Wait::Frames;
        frames_ = v;
        return true;
    }
    if (cmd == "key") {
        const std::string& k = word(1, "a key");
        if (k != "escape" && k != "pause")
            error(line, "unknown key \"" + line.words[1] + "\" (escape or pause)");
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        // The tap is followed by one frame, so the game has run with the key before the next line
        // is looked at.
        input::tap(k == "pause" ? Key::Pause : Key::Escape);
        wait_ = Wait::Frames;
        frames_ = 1;
        return true;
    }
    if (cmd == "load") {
        const std::string& name = word(1, "a scene name");
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        if (!session_.engine().hasScene(name)) error(line, "no scene named \"" + name + "\"");
        session_.engine().loadScene(name);
        wait_ = Wait::Frames;
        frames_ = 1;
        return true;
    }
    if (cmd == "launch") {
        try {
            session_.launch();
        } catch (const std::exception& e) {
            error(line, std::string("the game could not start: ") + e.what());
        }
        // Reached only when the launch succeeded, with the new game already at its first scene.
        if (onLaunch_) onLaunch_();
        return true;
    }
    if (cmd == "expect") {
        std::string found;
        if (!evaluateCondition(line, 1, session_, script().file, found)) {
            // An expectation that does not hold ends the script with 1; a condition that cannot be
            // evaluated throws instead and ends it with 2.
            finish(1, script().file + ":" + std::to_string(line.number) + ": expected " +
                          scriptWords(line, 1) + ", found " + found);
            return false;
        }
        return true;
    }
    // The line goes to the runner as a script of its own. It keeps its file and number, so
    // messages still point at the place in the full script.
    RunResult r = runScript(Script{script().file, {line}}, session_);
    if (r.exitCode != 0) {
        finish(r.exitCode, r.message);
        return false;
    }
    return true;
}

bool ScriptStepper::step(double dt) {
    // One call may pass through many lines that need no time, but it returns true right after the
    // first frame it runs.
    while (!finished_) {
        const Script& s = script();
        if (wait_ != Wait::None) {
            const ScriptLine& line = s.lines[pc_];
            try {
                switch (wait_) {
                    case Wait::Seconds:
                        // This break leaves only the switch: the wait is over, and control goes on
                        // to where wait_ is cleared and pc_ moves. The other cases end their waits
                        // the same way.
                        if (waited_ >= target_) break;
                        session_.frame(dt);
                        waited_ += dt;
                        return true;
                    case Wait::Frames:
                        if (frames_ <= 0) break;
                        session_.frame(dt);
                        --frames_;
                        return true;
                    case Wait::Until: {
                        std::string found;
                        bool holds = false;
                        try {
                            // cond_ keeps the words `wait until`, so its condition starts at word
                            // 2. It is tested before the timeout, so one that comes true on the
                            // last frame still passes.
                            holds = evaluateCondition(cond_, 2, session_, s.file, found);
                        } catch (const NotInScene& e) {
                            // As the app's runner has it: a class whose scene is still loading
                            // does not hold yet; any other error stops the script.
                            found = e.reason;
                        }
                        if (holds) break;
                        if (waited_ >= target_) {
                            finish(1, s.file + ":" + std::to_string(line.number) + ": waited " +
                                          seconds(target_) + " s for " + scriptWords(cond_, 2) +
                                          ", found " + found);
                            return false;
                        }
                        session_.frame(dt);
                        waited_ += dt;
                        return true;
                    }
                    case Wait::None:
                        break;
                }
            } catch (const ScriptError& e) {
                finish(2, e.what());
                return false;
            }
            wait_ = Wait::None;
            // pc_ stays on a waiting line until here, which lets where() and the timeout message
            // name it.
            ++pc_;
            continue;
        }
        if (pc_ >= s.lines.size()) {
            // On to the next part whose condition holds.
            std::size_t next = part_ + 1;
            // Conditions are tested against the game as the ended part left it, and parts that
            // fail theirs are skipped. The first part never comes through here and starts without
            // a test.
            for (; next < parts_.size(); ++next) {
                const auto& p = parts_[next];
                if (!p.onlyIf) break;
                std::string found;
                try {
                    if (evaluateCondition(*p.onlyIf, 1, session_, p.script.file, found)) break;
                } catch (const ScriptError& e) {
                    finish(2, e.what());
                    return false;
                }
            }
            if (next >= parts_.size()) {
                finish(0, {});
                return false;
            }
            part_ = next;
            pc_ = 0;
            // s still refers to the part that ended; going round the loop fetches the new one.
            continue;
        }
        const ScriptLine& line = s.lines[pc_];
        try {
            if (!begin(line)) return false;
        } catch (const ScriptError& e) {
            finish(2, e.what());
            return false;
        } catch (const std::exception& e) {
            // A ScriptError already carries file and line in its text; other exceptions get them
            // here.
            finish(2, s.file + ":" + std::to_string(line.number) + ": " + e.what());
            return false;
        }
        if (wait_ == Wait::None) ++pc_;
    }
    return false;
}

}  // namespace sw
