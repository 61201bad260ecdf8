// Where the shipped data files (levels, cars, settings, audio) are found.
#pragma once

#include <filesystem>
#include <vector>

namespace sw::paths {

// The game's data folder. Unless set, the first that holds levels/index.json of:
// $STUNTWAY_GAME_DATA (when set, the only one tried), `data/` beside the running binary (a
// build folder links it there), the installed share folder relative to the binary, then the
// install prefix's share folder. Throws std::runtime_error naming every place tried.
const std::filesystem::path& dataRoot();
void setDataRoot(std::filesystem::path p);

// The folders dataRoot() tries, in order, for a binary at `exe`.
std::vector<std::filesystem::path> dataRootCandidates(const std::filesystem::path& exe);

}  // namespace sw::paths
