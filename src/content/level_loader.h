// Level files (data/levels/*.json, format in data/levels/README.md): parsed and checked once per
// process, then built into scene objects under an inactive root at every scene load.
//
// Every error throws std::runtime_error naming the file, the JSON path and the reason, e.g.
//   classic_02.json: objects[4].behaviours[0].fields.objs[2]: no object named "gate"
// Track behaviours are attached by class name through the reflection registry, so the game
// classes must be registered before a file is parsed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/level_data.h"
#include "platform/engine.h"

namespace sw {

// `fileName` only names the source in messages and qualifies material names.
std::shared_ptr<const level::LevelData> parseLevel(const std::string& text,
                                                   const std::string& fileName);
std::shared_ptr<const level::LevelData> readLevelFile(const std::filesystem::path& file);
// Read once per process and kept, by path; a file that failed is read again next time.
std::shared_ptr<const level::LevelData> cachedLevel(const std::filesystem::path& file);
void clearLevelCache();
// The level's name alone, as the full read gives it, without reading the rest of the file (the
// level-select tiles); throws as readLevelFile does when there is no name to read.
std::string readLevelName(const std::filesystem::path& file);
// Read once per process and kept, by path, until clearLevelCache.
const std::string& cachedLevelName(const std::filesystem::path& file);

// Creates the level's objects under a new root (inactive, so nothing on it wakes until the
// gameplay controller activates it) and returns the root. The root carries the level's
// RacingLine and its LevelStart.
Obj buildLevel(Engine& engine, const level::LevelData& level, std::string_view rootName,
               Obj parent = {});
// The same onto a root made elsewhere (kept inactive until the level is built).
void buildLevelOnto(Engine& engine, const level::LevelData& level, GameObject& root);
// cachedLevel + buildLevel.
Obj loadLevel(Engine& engine, const std::filesystem::path& file, std::string_view rootName,
              Obj parent = {});

// data/levels/index.json: the level file of each slot, 15 classic and 10 challenging.
struct LevelIndex {
    static constexpr std::size_t kClassic = 15;
    static constexpr std::size_t kChallenging = 10;
    std::vector<std::string> classic;
    std::vector<std::string> challenging;
};
LevelIndex parseLevelIndex(const std::string& text, const std::string& fileName);
const LevelIndex& cachedLevelIndex(const std::filesystem::path& file);

// The levels folder of the data root.
std::filesystem::path levelsDir();

}  // namespace sw
