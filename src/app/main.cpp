// stuntway: the game. A window when a display is there, else headless (demo or script).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/demo.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/session.h"
#include "content/paths.h"
#include "platform/timeline.h"

#ifdef STUNTWAY_HAS_WINDOW
#include "app/window_session.h"
#include "front/display_probe.h"
#endif

#ifndef STUNTWAY_VERSION
#define STUNTWAY_VERSION "unknown"
#endif

#if defined(__SANITIZE_ADDRESS__) && defined(STUNTWAY_HAS_WINDOW)
// Opening SDL's video starts libdbus, which keeps its global state until the process ends (SDL
// leaves dbus_shutdown to the program, and other libraries may still use the bus): not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

constexpr const char* kNoDisplay = "no display: use --demo, --script FILE, or set DISPLAY\n";

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Why a window cannot be shown here, empty when it can. Without a display named in the
// environment there is nothing to say: the headless runs are the expected use then.
std::string windowProblem(bool& displayNamed) {
    displayNamed = envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
    if (!displayNamed) return "no display";
#ifdef STUNTWAY_HAS_WINDOW
    return sw::probeDisplay();
#else
    return "this build has no window";
#endif
}

// A folder reads as an empty script on Linux, which would run nothing and pass.
bool scriptReadable(const std::filesystem::path& p) {
    std::error_code ec;
    auto st = std::filesystem::status(p, ec);
    const char* why = nullptr;
    if (!std::filesystem::exists(st))
        why = "no such file";
    else if (std::filesystem::is_directory(st))
        why = "is a folder, not a script";
    if (!why) return true;
    std::fprintf(stderr, "%s: cannot read the script file: %s\n", p.string().c_str(), why);
    return false;
}

void sayWhereTheDemoKeepsProgress(const sw::Options& opt) {
    if (opt.dataDirGiven)
        std::fprintf(stderr, "demo: progress in %s\n", opt.dataDir.string().c_str());
    else
        std::fputs("demo: progress stays in memory (--data DIR keeps it)\n", stderr);
}

}  // namespace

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
    if (opt.version) {
        std::puts("stuntway " STUNTWAY_VERSION);
        return 0;
    }
    try {
        // Everything that can refuse the run does so before any data folder is touched.
        if (opt.script && !scriptReadable(*opt.script)) return 2;
        bool displayNamed = false;
        std::string noWindow = opt.headless ? "--headless" : windowProblem(displayNamed);
        bool window = noWindow.empty();
        // A replay touches no data folder: it is only watched; in the viewer when there is a
        // window, else played through.
        if (opt.replay) {
            paths::dataRoot();
#ifdef STUNTWAY_HAS_WINDOW
            if (window) return watchReplayInWindow(opt);
#endif
            if (displayNamed && !opt.headless)
                std::fprintf(stderr, "stuntway: %s; playing the replay headless\n",
                             noWindow.c_str());
            return playReplayHeadless(*opt.replay);
        }
        if (!window && !opt.demo && !opt.script) {
            if (opt.headless) {
                std::fputs("stuntway: --headless needs --demo or --script FILE\n", stderr);
            } else {
                if (displayNamed) std::fprintf(stderr, "stuntway: %s\n", noWindow.c_str());
                std::fputs(kNoDisplay, stderr);
            }
            return 2;
        }
        if (!window && displayNamed)
            std::fprintf(stderr, "stuntway: %s; running headless\n", noWindow.c_str());
        paths::dataRoot();  // a missing data folder is a clear error before anything starts
        if (opt.demo && !opt.script) sayWhereTheDemoKeepsProgress(opt);
#ifdef STUNTWAY_HAS_WINDOW
        if (window) return playInWindow(opt);
#endif
        SessionOptions so;
        // The demo plays a fresh install unless told where to keep progress, so two runs with
        // one seed print the same timeline.
        so.dataDir = opt.demo && !opt.dataDirGiven ? std::filesystem::path() : opt.dataDir;
        so.seed = opt.seed;
        so.echoTimeline = opt.timeline || (opt.demo && !opt.script);
        std::optional<Script> script;
        if (opt.script) {
            try {
                script = loadScript(*opt.script);
            } catch (const ScriptError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 2;
            }
        }
        Session session(so);
        if (script) {
            RunResult r = runScript(*script, session);
            if (r.exitCode != 0) std::fprintf(stderr, "%s\n", r.message.c_str());
            return r.exitCode;
        }
        return runDemo(session);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntway: %s\n", e.what());
        return 2;
    }
}
