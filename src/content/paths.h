// Where the shipped data files (levels, cars, settings, audio) are found.
#pragma once

#include <filesystem>

namespace sw::paths {

// The data/ folder of the game: set by the app; defaults to the source tree's data/.
const std::filesystem::path& dataRoot();
void setDataRoot(std::filesystem::path p);

}  // namespace sw::paths
