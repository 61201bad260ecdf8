// Opening the player's preference file, with recovery: a file SQLite reports as not a database
// or as corrupt (or that fails quick_check) is moved aside (with its WAL side files) as
// prefs.sqlite3.corrupt-<time>, the player is told with both paths, and a fresh file takes its
// place. Any other trouble (permissions, a full disk, a read-only file, a folder in the way)
// leaves the file untouched: the player is told, and the run keeps its progress in memory (read
// from the file when it can be) and saves nothing. Nothing is ever deleted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/prefs.h"

namespace sw {

// Creates dataDir (0700) when missing and opens dataDir/prefs.sqlite3 (0600). When no file
// can be used for saving, it reports why (storage status) and returns a store that keeps
// everything in memory and fails every save. Null only if even that fails.
std::unique_ptr<PrefStore> openPrefStore(const std::filesystem::path& dataDir);

// The same, naming a moved-aside file after `unixSeconds` instead of the wall clock.
std::unique_ptr<PrefStore> openPrefStore(const std::filesystem::path& dataDir,
                                         std::int64_t unixSeconds);

}  // namespace sw
