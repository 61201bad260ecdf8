#include "level_session.h"

#include <stdexcept>

#include "app/runner.h"
#include "app/script.h"
#include "platform/timeline.h"
#include "play/gameplay.h"

namespace sw::bench {

void runOrThrow(Session& session, const std::string& script, const std::string& name) {
    RunResult r = runScript(parseScript(script, name), session);
    if (r.exitCode != 0) throw std::runtime_error(name + ": " + r.message);
}

LevelSession::LevelSession(int level, bool mode1) : session_(SessionOptions{}) {
    const std::string n = std::to_string(level);
    setup_ = std::string("launch\n") + (mode1 ? "set MainMenu.mode1 true\n" : "set MainMenu.mode2 true\n") +
             (mode1 ? "set MainMenu.levelNum " : "set MainMenu.levelNum2 ") + n +
             "\n"
             "load \"gameplay 1\"\n"
             "press StartingCams.Skip\n"
             "drive autopilot\n"
             "expect state Playing\n";
    restart();
}

void LevelSession::restart() {
    runOrThrow(session_, setup_, "bench level");
    // The journal of earlier runs is of no use here and would only grow.
    timeline().clear();
}

bool LevelSession::playing() const {
    GamePlay* gp = GamePlay::instance.get();
    return gp && gp->state == GamePlay::game_state::Playing;
}

bool LevelSession::complete() const {
    GamePlay* gp = GamePlay::instance.get();
    return gp && gp->state == GamePlay::game_state::Complete;
}

void LevelSession::warmUp(double seconds) {
    for (double t = 0; t < seconds && playing(); t += session_.frameSeconds()) session_.frame();
}

}  // namespace sw::bench
