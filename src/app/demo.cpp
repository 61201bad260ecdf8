#include "app/demo.h"

#include <cstdio>
#include <string>

#include "app/runner.h"

namespace sw {
namespace {

// The demo is a session script, so it walks the same paths a play-test does: a fresh install
// accepts the privacy notice, picks classic level 1, passes the store, lets the autopilot
// drive to the finish, watches the celebration and opens the result panel.
const char* kConsent = R"(
launch
frames 2
)";

const char* kAccept = R"(
press splash.Accept
)";

const char* kSession = R"(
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
)";

RunResult run(const char* text, Session& session) {
    return runScript(parseScript(text, "demo"), session);
}

}  // namespace

int runDemo(Session& session) {
    RunResult r = run(kConsent, session);
    // A returning player has already accepted; only a fresh install shows the notice.
    std::string found;
    ScriptLine shown;
    shown.words = {"active", "splash.privacyPanel"};
    shown.quoted = {false, false};
    if (r.exitCode == 0 && evaluateCondition(shown, 0, session, "demo", found))
        r = run(kAccept, session);
    if (r.exitCode == 0) r = run(kSession, session);
    if (r.exitCode != 0) std::fprintf(stderr, "demo: %s\n", r.message.c_str());
    return r.exitCode;
}

}  // namespace sw
