/*
 * Chooses one level from the index and loads it repeatedly for profiling. The choice is made on
 * the first call and kept for the process, so later changes to the environment or the files do not
 * alter it.
 */
#include "largest_level.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "content/level_loader.h"
#include "content/paths.h"
#include "level_session.h"

namespace sw::bench {

namespace fs = std::filesystem;

const LargestLevel& largestLevel() {
    static const LargestLevel found = [] {
        LargestLevel best;
        std::uintmax_t most = 0;
        const char* named = std::getenv("STUNTWAY_BENCH_LEVEL");
        const fs::path dir = paths::dataRoot() / "levels";
        const LevelIndex& index = cachedLevelIndex(dir / "index.json");
        for (bool classic : {true, false}) {
            const auto& files = classic ? index.classic : index.challenging;
            for (std::size_t i = 0; i < files.size(); ++i) {
                std::error_code ec;
                const std::uintmax_t size = fs::file_size(dir / files[i], ec);
                // A name counts only if it equals an index entry, and it wins whatever the file's
                // size. An unmatched name falls back to the largest file.
                if (named && files[i] == named)
                    return LargestLevel{classic, static_cast<int>(i), files[i]};
                // On an error file_size returns the largest possible value, so ec must be checked
                // first. Equal sizes keep the earlier entry, classic before challenging.
                if (!ec && size > most) {
                    most = size;
                    best = {classic, static_cast<int>(i), files[i]};
                }
            }
        }
        return best;
    }();
    return found;
}

namespace {
[[gnu::noipa]] bool measuredLoad(const LargestLevel& l) {
    clearLevelCache();
    LevelSession level(l.slot, l.classic);
    level.firstPhysicsStep();
    return level.playing();
}
}  // namespace

void profileLoads(long loads) {
    const LargestLevel& l = largestLevel();
    for (long i = 0; i < loads; ++i) measuredLoad(l);
}

}  // namespace sw::bench
