// Opening the player's preference file, with recovery: a file that cannot be opened or is
// damaged is moved aside (with its WAL side files) as prefs.sqlite3.corrupt-<time>, logged with
// both paths, and a fresh file takes its place. Nothing is ever deleted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/prefs.h"

namespace sw {

// Creates dataDir (0700) when missing and opens dataDir/prefs.sqlite3 (0600). When no file
// can be used at all (folder not writable, file held by another process), it logs why and
// returns an in-memory store, so the run goes on without saving. Null only if even that fails.
std::unique_ptr<PrefStore> openPrefStore(const std::filesystem::path& dataDir);

// The same, naming a moved-aside file after `unixSeconds` instead of the wall clock.
std::unique_ptr<PrefStore> openPrefStore(const std::filesystem::path& dataDir,
                                         std::int64_t unixSeconds);

}  // namespace sw
