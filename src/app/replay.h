// Replay files outside the game: `stuntway --replay FILE`. Headless, the replay is played
// through at its physics rate and its timeline printed: the checkpoints and the finish, at the
// times the run took them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "play/ghost_file.h"

namespace sw {

struct LoadedReplay {
    ghost::Recording recording;
    std::string error;    // why it cannot be played; empty when it can
    std::string warning;  // playable, but something to say (the level changed since)
};
LoadedReplay loadReplay(const std::filesystem::path& file);

// Prints the replay's timeline to stdout; 0 when it played, 2 when the file cannot be.
int playReplayHeadless(const std::filesystem::path& file);

}  // namespace sw
