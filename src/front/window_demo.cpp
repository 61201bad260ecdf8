#include "front/window_demo.h"

namespace sw {
namespace {

// The same flow as the headless demo (src/app/demo.cpp), keep the two in step: the app runs
// its copy in one go, the window needs it as lines it can spread over frames.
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

}  // namespace

std::vector<ScriptStepper::Part> windowDemo() {
    std::vector<ScriptStepper::Part> parts;
    parts.push_back({parseScript(kConsent, "demo"), std::nullopt});
    // A returning player has already accepted; only a fresh install shows the notice.
    parts.push_back({parseScript(kAccept, "demo"), conditionLine("active splash.privacyPanel", "demo")});
    parts.push_back({parseScript(kSession, "demo"), std::nullopt});
    return parts;
}

}  // namespace sw
