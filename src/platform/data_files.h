// Files the game keeps in the player's data folder beside the preference store (ghosts,
// replays). Without a data folder the run keeps nothing on disk and nothing is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sw::datafiles {

// The run's data folder; empty when progress stays in memory.
const std::filesystem::path& folder();
void setFolder(std::filesystem::path dir);

// Replaces `file` so that a crash or power cut at any moment leaves either the old file or the
// new one: a temporary file beside it, fsync, rename over the old, fsync of the folder. The
// folder is made when missing; the file is the owner's alone. Empty on success, else why not.
std::string writeAtomically(const std::filesystem::path& file, std::string_view bytes);

// The whole file, or nothing when it is missing, not a regular file, unreadable or larger than
// `maxBytes`.
std::optional<std::string> readWhole(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace sw::datafiles
