#include "app/demo.h"

#include <cstdio>

#include "app/runner.h"

namespace sw {

// The demo is itself a session script, so it exercises the same paths a test does.
const char* demoScript() {
    return R"(# splash, consent, menu
launch
wait until scene "mainmenu" timeout 30
)";
}

int runDemo(Session& session) {
    Script script = parseScript(demoScript(), "demo");
    RunResult r = runScript(script, session);
    if (r.exitCode != 0) std::fprintf(stderr, "demo: %s\n", r.message.c_str());
    return r.exitCode;
}

}  // namespace sw
