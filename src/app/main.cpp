// stuntway: the game. A window when a display is there, else headless (demo or script).
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/demo.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/session.h"
#include "platform/timeline.h"

#ifdef STUNTWAY_HAS_WINDOW
#include "front/window.h"
#endif

int main(int argc, char** argv) {
    using namespace sw;
    Options opt;
    try {
        opt = parseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntway: %s\n%s", e.what(), usage());
        return 2;
    }
    if (opt.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    try {
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                       std::getenv("SDL_VIDEODRIVER");
#ifdef STUNTWAY_HAS_WINDOW
        if (!opt.headless && display) return runWindow(opt);
#else
        (void)display;
#endif
        SessionOptions so;
        // The demo plays a fresh install unless told where to keep progress, so two runs with
        // one seed print the same timeline.
        so.dataDir = opt.demo && !opt.dataDirGiven ? std::filesystem::path() : opt.dataDir;
        so.seed = opt.seed;
        so.echoTimeline = opt.timeline || (opt.demo && !opt.script);
        Session session(so);
        if (opt.script) {
            Script script;
            try {
                script = loadScript(*opt.script);
            } catch (const ScriptError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 2;
            }
            RunResult r = runScript(script, session);
            if (r.exitCode != 0) std::fprintf(stderr, "%s\n", r.message.c_str());
            return r.exitCode;
        }
        return runDemo(session);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntway: %s\n", e.what());
        return 2;
    }
}
