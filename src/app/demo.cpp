#include "app/demo.h"

#include <cstdio>
#include <string>

#include "app/runner.h"

namespace sw {

// The demo is a session script, so it walks the same paths a play-test does: a fresh install
// accepts the privacy notice, picks classic level 1, passes the store, lets the autopilot
// drive to the finish, watches the celebration and opens the result panel.
const std::vector<DemoPart>& demoParts() {
    static const std::vector<DemoPart> parts = {
        {R"(
launch
frames 2
)"},
        {"press splash.Accept\n", "active splash.privacyPanel"},
        {R"(
wait until scene "mainmenu" timeout 30
wait 1
press MainMenu.OnPlayBtnClick
wait 1
press MainMenu.Select_Mode1
wait 1
press MainMenu.SelectLevel 0
wait 3
press MainMenu.OnLevelNextBtnClick
wait 1
press MainMenu.OnStorePlayBtnClick
wait until scene "gameplay 1" timeout 30
wait until state Playing timeout 30
drive autopilot
wait until state Complete timeout 240
wait until active GamePlay.completeEffect timeout 30
expect event mode1_complete_level1
wait 2
press GamePlay.completed
expect active GamePlay.completePanel
wait 2
)"},
    };
    return parts;
}

int runDemo(Session& session) {
    for (const DemoPart& part : demoParts()) {
        if (part.onlyIf) {
            Script cond = parseScript(std::string("expect ") + part.onlyIf, "demo");
            std::string found;
            if (!evaluateCondition(cond.lines.front(), 1, session, "demo", found)) continue;
        }
        RunResult r = runScript(parseScript(part.script, "demo"), session);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "demo: %s\n", r.message.c_str());
            return r.exitCode;
        }
    }
    return 0;
}

}  // namespace sw
