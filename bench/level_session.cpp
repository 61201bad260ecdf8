#include "level_session.h"

#include <stdexcept>

#include "app/runner.h"
#include "app/script.h"
#include "content/paths.h"
#include "platform/engine.h"
#include "platform/timeline.h"
#include "play/gameplay.h"
#include "stress_level.h"

namespace sw::bench {

namespace {
// The data folder `root` (empty: as it is) while it lives, the one before it afterwards.
class DataRootFor {
  public:
    explicit DataRootFor(const std::filesystem::path& root) : before_(paths::dataRoot()) {
        if (!root.empty()) paths::setDataRoot(root);
    }
    ~DataRootFor() { paths::setDataRoot(before_); }
    DataRootFor(const DataRootFor&) = delete;
    DataRootFor& operator=(const DataRootFor&) = delete;

  private:
    std::filesystem::path before_;
};
}  // namespace

void runOrThrow(Session& session, const std::string& script, const std::string& name) {
    RunResult r = runScript(parseScript(script, name), session);
    if (r.exitCode != 0) throw std::runtime_error(name + ": " + r.message);
}

LevelSession::LevelSession(World world)
    : LevelSession(0, true, world == World::Stress ? stressDataRoot() : std::filesystem::path()) {}

LevelSession::LevelSession(int level, bool mode1, std::filesystem::path dataRoot)
    : session_(SessionOptions{}), dataRoot_(std::move(dataRoot)) {
    const std::string n = std::to_string(level);
    setup_ = std::string("launch\n") +
             (mode1 ? "set MainMenu.mode1 true\n" : "set MainMenu.mode2 true\n") +
             (mode1 ? "set MainMenu.levelNum " : "set MainMenu.levelNum2 ") + n +
             "\n"
             "load \"gameplay 1\"\n"
             "press StartingCams.Skip\n"
             "drive autopilot\n"
             "expect state Playing\n";
    restart();
}

void LevelSession::restart() {
    {
        // The scene reads its level files while it loads, and only then.
        DataRootFor root(dataRoot_);
        runOrThrow(session_, setup_, "bench level");
    }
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

glm::vec3 LevelSession::carPosition() {
    GameObject* car = session_.engine().findWithTag("Player").get();
    return car ? car->transform.position() : glm::vec3(0);
}

void LevelSession::firstPhysicsStep() {
    // The setup's frames are a few at most; the bound only keeps a broken scene from hanging.
    for (int i = 0; i < 100 && session_.engine().scaledTime() < Engine::kFixedStep; ++i)
        session_.frame();
}

void LevelSession::warmUp(double seconds) {
    for (double t = 0; t < seconds && playing(); t += session_.frameSeconds()) session_.frame();
}

}  // namespace sw::bench
