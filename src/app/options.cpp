/*
 * Builds the run's Options from the command line. Fields start from their defaults, the arguments
 * are then read left to right in one pass, and a repeated option overwrites its earlier value.
 * Nothing is opened or created here. A bad argument throws before any Options is returned, so the
 * caller never sees a half-read command line.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace sw {

const char* usage() {
    return "usage: stuntway [--headless] [--demo] [--script FILE] [--replay FILE] [--data DIR] "
           "[--seed N] [--timeline] [--version]\n"
           "  (no option)    play in a window; without a display, exit 2\n"
           "  --headless     never open a window (default when no display is available)\n"
           "  --demo         play a whole session by itself and print its timeline\n"
           "  --script FILE  run a session script; exit 0 when every expect held, 1 when one\n"
           "                 failed, 2 on a script or data error\n"
           "  --replay FILE  watch a replay; headless, print its checkpoints and finish\n"
           "  --data DIR     where progress and analytics are kept\n"
           "                 (default $XDG_DATA_HOME/stuntway or ~/.local/share/stuntway)\n"
           "  --seed N       fix every random draw\n"
           "  --timeline     print the timeline to stdout\n"
           "  --version      print the version\n"
           "The game's data is found beside the binary or in its install folder;\n"
           "STUNTWAY_GAME_DATA=DIR points elsewhere.\n";
}

// A variable that is set but empty counts as unset. With neither variable usable the folder is
// relative, so it depends on where the program was started.
std::filesystem::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "stuntway";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "stuntway";
    return std::filesystem::path(".stuntway");
}

Options parseOptions(int argc, char** argv) {
    Options o;
    o.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Captures `i` by reference and steps it past the value, so the loop does not read the
        // value as an option. The next word is taken whatever it looks like: `--script --demo`
        // names a file "--demo".
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(a) + " needs " + what);
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--timeline") o.timeline = true;
        else if (a == "--script") o.script = value("a file");
        else if (a == "--replay") o.replay = value("a file");
        else if (a == "--data") {
            o.dataDir = value("a folder");
            // Tells a chosen folder from the default one: without it a demo run keeps its progress
            // in memory.
            o.dataDirGiven = true;
        }
        else if (a == "--seed") {
            std::string v = value("a number");
            std::uint64_t n = 0;
            // The parse must also end at the last character, so "12x" is refused, as are "-1" and
            // a number past 64 bits.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size())
                throw std::invalid_argument("--seed needs a whole number, not \"" + v + "\"");
            o.seed = n;
        } else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else throw std::invalid_argument("unknown option \"" + std::string(a) + "\"");
    }
    return o;
}

}  // namespace sw
