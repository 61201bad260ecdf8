// The five worlds a level can be set in (data/worlds.json): each one's sky, sun, fog, ground,
// road palette, scenery and music. A level file names its world by id; a level that names none
// keeps its mode's sky and its own colours.
//
// Errors read like every data file's: "worlds.json: worlds[2].fog.end: ...".
#pragma once

#include <array>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sw::world {

// The ids level files use, in slot order: classic 1-5, 6-10, 11-15, challenging 1-5, 6-10.
inline constexpr std::array<const char*, 5> kIds = {"meadow", "canyon", "alpine", "harbour",
                                                    "volcano"};
// Index into kIds, or -1.
int idIndex(std::string_view id);
// "meadow, canyon, ...", for messages.
std::string idList();

// The props a world may scatter; each has a model in data/models/scenery/<kind>.gltf.
inline constexpr std::array<const char*, 16> kSceneryKinds = {
    "tree",  "rock",      "fence",    "cactus", "mesa", "pine",     "snowrock", "iceblock",
    "crane", "container", "building", "barrel", "cone", "deadtree", "spire",    "lavapool"};
int sceneryIndex(std::string_view kind);

// A level material's look in this world, by the material's name.
struct Paint {
    std::string material;
    glm::vec3 color{1};
    std::string texture;  // "" keeps the file's
};

struct Scenery {
    int kind = 0;       // index into kSceneryKinds
    float density = 1;  // props per 100 m of course on each side
    float scale = 1;    // the model's size times this
};

struct WorldDef {
    std::string id;
    glm::vec3 skyHorizon{0.75f, 0.85f, 1.0f}, skyZenith{0.22f, 0.45f, 0.9f};
    float clouds = 0.5f;  // share of the sky the cloud deck covers, 0..1
    glm::vec3 cloudColor{0.94f, 0.96f, 1.0f};
    glm::vec3 sunDirection{0.42f, 0.78f,
                           -0.46f};  // towards the sun, unit length, above the horizon
    glm::vec3 sunColor{0.88f, 0.84f, 0.76f};
    glm::vec3 ambient{1, 1, 1};  // tints the sky's fill light
    glm::vec3 fogColor{0.75f, 0.85f, 1.0f};
    float fogStart = 110, fogEnd = 800;  // metres from the eye
    glm::vec3 groundColor{0.3f, 0.5f, 0.25f};
    float groundDepth = 5;  // metres below the lowest fail volume: where props stand
    std::vector<Paint> palette;
    std::vector<Scenery> scenery;
    std::string music;  // the clip the gameplay music source plays

    const Paint* paint(std::string_view material) const;
};

// Every id of kIds, once each, in kIds' order.
std::vector<WorldDef> parseWorlds(std::string_view json, const std::string& fileName);
std::vector<WorldDef> loadWorlds(const std::filesystem::path& file);
// data/worlds.json of the shipped data folder, read at first use.
const std::vector<WorldDef>& shippedWorlds();
// The shipped world of an id kIds holds.
const WorldDef& shipped(std::string_view id);

}  // namespace sw::world
