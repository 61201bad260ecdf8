/*
 * Runs a script a frame at a time, so a caller with its own loop can drive it. Each step carries
 * out lines through begin until one has to wait, runs one session frame for it and returns; the
 * next step takes up the same wait. When a part's lines run out, step moves to the next part whose
 * condition holds. Every ending goes through finish: code 0 when the parts are done, 1 when an
 * expectation fails or a wait times out, 2 for a script error, or the code runScript gave.
 */
#include "front/script_stepper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/input.h"
#include "platform/timeline.h"

namespace sw {
namespace {

// The mark is an index into the timeline: entries before it are ignored, and a mark at the end
// finds nothing. With exact the whole text must be equal, otherwise containing it is enough.
bool sinceMark(std::size_t mark, const std::string& kind, const std::string& text, bool exact) {
    const auto& es = timeline().entries();
    for (std::size_t i = mark; i < es.size(); ++i)
        if (es[i].kind == kind && (exact ? es[i].text == text : es[i].text.find(text) != std::string::npos))
            return true;
    return false;
}

// Puts back the quotes the parser took off, so messages read like the script: toast and a quoted
// Level up become toast "Level up". A word with no entry in quoted counts as unquoted.
std::string wordsFrom(const ScriptLine& l, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < l.words.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += i < l.quoted.size() && l.quoted[i] ? "\"" + l.words[i] + "\"" : l.words[i];
    }
    return s;
}

// A bare number is in seconds: "2" gives 2, "5m" 300 and "1.5h" 5400. Empty text, a lone unit,
// trailing characters, negative and non-finite numbers give nullopt, and the caller words the
// error.
std::optional<double> duration(const std::string& w) {
    if (w.empty()) return std::nullopt;
    double unit = 1;
    std::string digits = w;
    char last = w.back();
    if (last == 'h' || last == 'm' || last == 's') {
        unit = last == 'h' ? 3600 : last == 'm' ? 60 : 1;
        digits = w.substr(0, w.size() - 1);
    }
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    return v * unit;
}

std::string seconds(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", s);
    return b;
}

}  // namespace

// `first` is the index of the condition's first word: 1 after `expect`, 2 after `wait until`.
// `found` gets what was seen, for the caller's failure message. A missing word throws ScriptError.
bool checkCondition(const ScriptLine& line, std::size_t first, Session& session, const std::string& file,
                    std::size_t since, std::string& found) {
    // Events, toasts and log lines count from our own launch mark; the app's runner keeps its
    // mark per run, and we run it one line at a time.
    auto at = [&](std::size_t i) -> const std::string& {
        if (i >= line.words.size()) throw ScriptError(file, line.number, "missing a condition word");
        return line.words[i];
    };
    const std::string& kind = at(first);
    bool negate = kind == "no";
    // A leading `no` moves the rest along by one. In `expect no event crash` with first 1, the
    // kind is word 2 and the text word 3.
    const std::string& what = negate ? at(first + 1) : kind;
    if (what == "event" || what == "toast") {
        const std::string& text = at(first + (negate ? 2 : 1));
        bool seen = sinceMark(since, what, text, true);
        found = seen ? what + " " + text + " seen" : "no " + what + " " + text;
        return negate ? !seen : seen;
    }
    // Log lines match on part of their text, unlike events and toasts. A negated log condition is
    // not handled here and goes to evaluateCondition.
    if (!negate && kind == "log") {
        bool seen = sinceMark(since, "log", at(first + 1), false);
        found = seen ? "logged" : "no log line containing \"" + at(first + 1) + "\"";
        return seen;
    }
    return evaluateCondition(line, first, session, file, found);
}

// The added `expect` takes word 0, so the condition starts at word 1, where step looks for it in a
// part's onlyIf.
ScriptLine conditionLine(const std::string& words, const std::string& file) {
    Script s = parseScript("expect " + words + "\n", file);
    if (s.lines.empty()) throw ScriptError(file, 1, "empty condition");
    return s.lines.front();
}

// The mark starts at the timeline's present end and moves at each `launch`. With no parts the
// stepper is finished from the start, so step never asks for a script that isn't there.
ScriptStepper::ScriptStepper(std::vector<Part> parts, Session& session) : parts_(std::move(parts)), session_(session) {
    launchMark_ = timeline().entries().size();
    if (parts_.empty()) finish(0, {});
}

// Never returns: callers use values straight after their check on the strength of that. step
// catches the exception and finishes with code 2.
void ScriptStepper::error(const ScriptLine& line, const std::string& why) const {
    throw ScriptError(script().file, line.number, why);
}

void ScriptStepper::finish(int code, std::string message) {
    finished_ = true;
    wait_ = Wait::None;
    result_ = {code, std::move(message)};
}

// During a wait pc_ still points at the waiting line, so that line is what shows.
std::string ScriptStepper::where() const {
    if (finished_) return result_.exitCode == 0 ? "script done" : "script stopped";
    const Script& s = script();
    if (pc_ >= s.lines.size()) return s.file;
    return s.file + ":" + std::to_string(s.lines[pc_].number) + "  " + wordsFrom(s.lines[pc_], 0);
}

// Returns false only after finish has been called. On true, either wait_ is set and step runs the
// frames, or the line is complete. Mistakes in the line are thrown.
bool ScriptStepper::begin(const ScriptLine& line) {
    const std::string& cmd = line.words.at(0);
    auto word = [&](std::size_t i, const char* what) -> const std::string& {
        if (i >= line.words.size()) error(line, std::string("missing ") + what);
        return line.words[i];
    };
    if (cmd == "wait") {
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        if (word(1, "seconds or until") == "until") {
            double timeout = 120;
            std::size_t end = line.words.size();
            // A quoted "timeout" is part of the condition, not the option. For `wait until toast
            // "Done" timeout 5m`, end drops from 6 to 4 and the limit becomes 300 seconds; without
            // the option it is 120.
            if (end >= 4 && line.words[end - 2] == "timeout" && !line.quoted[end - 2]) {
                auto t = duration(line.words[end - 1]);
                if (!t) error(line, "\"" + line.words[end - 1] + "\" is not a duration (like 30h, 5m or 2s)");
                timeout = *t;
                end -= 2;
            }
            // Works on a copy, as the script's own line must keep its timeout for where.
            cond_ = line;
            cond_.words.resize(end);
            cond_.quoted.resize(end);
            wait_ = Wait::Until;
            target_ = timeout;
        } else {
            auto t = duration(line.words[1]);
            if (!t) error(line, "\"" + line.words[1] + "\" is not a duration (like 30h, 5m or 2s)");
            wait_ = Wait::Seconds;
            // Headless counts whole frames of 1/rate; the last partial frame rounds the same way.
            target_ = *t - 0.5 * session_.frameSeconds();
        }
        waited_ = 0;
        return true;
    }
    if (cmd == "frames") {
        const std::string& n = word(1, "a frame count");
        char* end = nullptr;
        long v = std::strtol(n.c_str(), &end, 10);
        if (end != n.c_str() + n.size() || v < 0) error(line, "expected a frame count");
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        wait_ = Wait::Frames;
        frames_ = v;
        return true;
    }
    if (cmd == "key") {
        if (word(1, "a key") != "escape") error(line, "unknown key \"" + line.words[1] + "\" (escape)");
        if (!session_.launched()) error(line, "the game is not running: `launch` first");
        input::tap(Key::Escape);
        // One frame passes before the next line, so the game gets to run with the key tapped.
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
        // Taken before the launch, so that what the game logs while starting counts for later
        // conditions.
        launchMark_ = timeline().entries().size();
        try {
            session_.launch();
        } catch (const std::exception& e) {
            error(line, std::string("the game could not start: ") + e.what());
        }
        if (onLaunch_) onLaunch_();
        return true;
    }
    // Tested once, with no frame run; a condition that needs time belongs in `wait until`.
    if (cmd == "expect") {
        std::string found;
        if (!checkCondition(line, 1, session_, script().file, launchMark_, found)) {
            finish(1, script().file + ":" + std::to_string(line.number) + ": expected " + wordsFrom(line, 1) +
                          ", found " + found);
            return false;
        }
        return true;
    }
    // Any other command goes to the shared runner as a script of one line, which keeps its file
    // and line number for messages.
    RunResult r = runScript(Script{script().file, {line}}, session_);
    if (r.exitCode != 0) {
        finish(r.exitCode, r.message);
        return false;
    }
    return true;
}

// Returns true after exactly one session frame, and false once the script has finished. Lines that
// need no frame run one after another within the same call.
bool ScriptStepper::step(double dt) {
    while (!finished_) {
        const Script& s = script();
        if (wait_ != Wait::None) {
            const ScriptLine& line = s.lines[pc_];
            try {
                // A break here leaves only the switch: the wait is over, and the code below it
                // moves on to the next line. Cases that need another frame return instead.
                switch (wait_) {
                    case Wait::Seconds:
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
                            // Tested before the time limit, so a condition that comes true on the
                            // last frame still passes, and a timeout of 0 gets one test.
                            holds = checkCondition(cond_, 2, session_, s.file, launchMark_, found);
                        } catch (const ScriptError& e) {
                            // As the app's runner has it: a class whose scene is still loading
                            // does not hold yet; any other error stops the script.
                            std::string what = e.what();
                            if (what.find(" in the running scene") == std::string::npos) throw;
                            // Cuts off the file and line in front. From "a.txt:4: no Car in the
                            // running scene" it skips the first colon, finds the next ": " and
                            // keeps "no Car in the running scene", as the timeout message adds its
                            // own position.
                            found = what.substr(what.find(": ", what.find(':') + 1) + 2);
                        }
                        if (holds) break;
                        if (waited_ >= target_) {
                            finish(1, s.file + ":" + std::to_string(line.number) + ": waited " + seconds(target_) +
                                          " s for " + wordsFrom(cond_, 2) + ", found " + found);
                            return false;
                        }
                        session_.frame(dt);
                        waited_ += dt;
                        return true;
                    }
                    case Wait::None: break;
                }
            } catch (const ScriptError& e) {
                finish(2, e.what());
                return false;
            }
            wait_ = Wait::None;
            ++pc_;
            continue;
        }
        if (pc_ >= s.lines.size()) {
            // On to the next part whose condition holds.
            std::size_t next = part_ + 1;
            // A part without a condition always runs; one whose condition fails is skipped. The
            // mark isn't reset between parts, so events since the last launch count here too.
            for (; next < parts_.size(); ++next) {
                const auto& p = parts_[next];
                if (!p.onlyIf) break;
                std::string found;
                try {
                    if (checkCondition(*p.onlyIf, 1, session_, p.script.file, launchMark_, found)) break;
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
            continue;
        }
        const ScriptLine& line = s.lines[pc_];
        try {
            if (!begin(line)) return false;
        } catch (const ScriptError& e) {
            finish(2, e.what());
            return false;
        } catch (const std::exception& e) {
            // These exceptions don't come with a script position, so it is put in front here.
            finish(2, s.file + ":" + std::to_string(line.number) + ": " + e.what());
            return false;
        }
        // A waiting line keeps pc_ until its wait ends, since the wait code and where both read
        // the line through it.
        if (wait_ == Wait::None) ++pc_;
    }
    return false;
}

}  // namespace sw
