/*
 * Connects a Session, and a ScriptStepper when a script or the demo is asked for, to the interface
 * the window plays through. The constructor parses, start() builds the session, frame() advances
 * it either through the stepper or directly, and stop() takes it down. The two entry functions
 * choose the options, run the window and return its exit code; a script or replay that cannot be
 * loaded gives 2.
 */
#include "app/window_session.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/demo.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/script_stepper.h"
#include "app/session.h"
#include "front/shots.h"
#include "front/window.h"
#include "play/replay_view.h"
#include "progress/scene_names.h"

namespace sw {
namespace {

// The demo as parts for the stepper.
std::vector<ScriptStepper::Part> demoAsParts() {
    std::vector<ScriptStepper::Part> parts;
    for (const DemoPart& p : demoParts()) {
        std::optional<ScriptLine> onlyIf;
        // A part without a condition keeps onlyIf empty and is played without a test. Each part is
        // parsed on its own, so line numbers in messages count from the start of that part.
        if (p.onlyIf) onlyIf = conditionLine(p.onlyIf, "demo");
        parts.push_back({parseScript(p.script, "demo"), std::move(onlyIf)});
    }
    return parts;
}

// frameSeconds() and the functions made by condition() use session_ directly, so they belong
// between start() and stop(). engine() may be asked at any time.
class WindowSession : public WindowGame {
  public:
    // Loads the script first: a bad one ends the run before the window opens.
    explicit WindowSession(const Options& opt) : opt_(opt) {
        // A script wins when the demo is asked for as well.
        if (opt.script) {
            parts_.push_back({loadScript(*opt.script), std::nullopt});
        } else if (opt.demo) {
            parts_ = demoAsParts();
        }
    }

    void start(std::function<void()> onLaunch) override {
        const bool scripted = opt_.demo || opt_.script.has_value();
        SessionOptions so;
        // As headless: the demo plays a fresh install unless told where to keep progress; a
        // replay is only watched and keeps nothing.
        so.dataDir = (opt_.demo && !opt_.dataDirGiven) || opt_.replay ? std::filesystem::path()
                                                                       : opt_.dataDir;
        so.seed = opt_.seed;
        so.echoTimeline = opt_.timeline;
        // Scripts and the demo were written for ads that close by themselves; a player closes
        // them.
        so.playerClosesAds = !scripted;
        session_ = std::make_unique<Session>(so);
        if (scripted) {
            // The parts are moved out, so a scripted WindowSession can be started once. The game
            // is not launched here: the script's own `launch` line does that, and onLaunch is
            // called from there.
            stepper_ = std::make_unique<ScriptStepper>(std::move(parts_), *session_);
            stepper_->onLaunch(std::move(onLaunch));
        } else {
            session_->launch();
            if (opt_.replay) {
                // Straight into the viewer; leaving it closes the game.
                ReplayView::file = std::filesystem::absolute(*opt_.replay).string();
                ReplayView::leaveTo.clear();
                session_->engine().loadNow(kReplayScene);
            }
        }
    }

    // An empty result means the game goes on. The end of a script is reported once; if the window
    // keeps calling, the stepper is finished and frames go straight to the session.
    std::optional<GameEnd> frame(double dt) override {
        if (stepper_ && !stepper_->finished()) {
            if (stepper_->step(dt)) return std::nullopt;
            const RunResult& r = stepper_->result();
            // The demo is over: the player drives.
            if (!opt_.script) session_->setDrive(DriveMode::Off);
            return GameEnd{r.exitCode, r.message};
        }
        // A script may end without ever launching the game, and then there is nothing to advance.
        if (session_->launched()) session_->frame(dt);
        return std::nullopt;
    }

    bool scriptRunning() const override { return stepper_ && !stepper_->finished(); }
    std::string where() const override { return stepper_ ? stepper_->where() : std::string(); }
    Engine* engine() override {
        // Null before start(), after stop(), and in a scripted run until its `launch` line has
        // run.
        return session_ && session_->launched() ? &session_->engine() : nullptr;
    }
    double frameSeconds() const override { return session_->frameSeconds(); }

    // Parses once, so a malformed condition throws here and not on each test. The returned
    // function holds this object's pointer and must not be called after it is gone.
    std::function<bool()> condition(const std::string& words, const std::string& file,
                                    int line) override {
        ScriptLine parsed = conditionLine(words, file);
        // The text was parsed as a file of one line; errors should carry the caller's line number.
        parsed.number = line;
        return [this, parsed = std::move(parsed), file] {
            std::string found;
            try {
                return evaluateCondition(parsed, 1, *session_, file, found);
            } catch (const ScriptError&) {
                return false;  // its class is not in this scene (yet)
            }
        };
    }

    void stop() override {
        // The stepper holds a reference to the session, so it goes first.
        stepper_.reset();
        session_.reset();
    }

  private:
    Options opt_;
    std::vector<ScriptStepper::Part> parts_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ScriptStepper> stepper_;
};

}  // namespace

int watchReplayInWindow(const Options& opt) {
    // Loaded here to find errors before a window opens; the viewer itself is given only the path.
    // A warning is printed and the replay still plays.
    LoadedReplay r = loadReplay(*opt.replay);
    if (!r.error.empty()) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 2;
    }
    if (!r.warning.empty()) std::fprintf(stderr, "%s\n", r.warning.c_str());
    Options watch = opt;
    // start() opens the replay only in its unscripted branch, so a demo or script must not be left
    // in the options.
    watch.demo = false;
    watch.script.reset();
    WindowSession game(watch);
    return runWindow(game, {false, false});
}

int playInWindow(const Options& opt) {
    try {
        WindowSession game(opt);
        return runWindow(game, {opt.demo || opt.script.has_value(), opt.script.has_value()});
    } catch (const ScriptError& e) {
        // Errors in a line while the script plays do not come this way: the stepper catches them
        // and frame() reports them.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

}  // namespace sw
