// The light and air the renderer draws a frame under: the shown level's world (sky, sun, fog,
// fill light, clouds), or, for a level without one and for the store, the scene's sky material
// under the game's default sun.
#pragma once

#include <glm/glm.hpp>

namespace sw {

class Engine;
struct Material;

struct WorldLook {
    glm::vec3 zenith{0.22f, 0.45f, 0.9f}, horizon{0.75f, 0.85f, 1.0f};
    glm::vec3 ground{0.4f, 0.45f, 0.5f};  // the sky's colour below the horizon
    glm::vec3 sunDir{0, 1, 0};            // towards the sun, unit length
    glm::vec3 sunColor{0.88f, 0.84f, 0.76f};
    glm::vec3 sunDisc{1.0f, 0.9f, 0.7f};  // the disc and its glow in the sky
    glm::vec3 ambient{1, 1, 1};           // tints the sky's fill light
    glm::vec3 fogColor{0.75f, 0.85f, 1.0f};
    glm::vec2 fog{110, 800};   // metres where the fog starts and is thickest
    float cloudCover = 0.52f;  // the cloud density where the deck begins
    glm::vec3 cloudColor{0.94f, 0.96f, 1.0f};
    // The scene shader's terms, folded once a frame instead of per pixel from the above: the
    // fill light is ambientBase + ambientUp * the normal's height, the fog's ramp (0 where it
    // starts, 1 where it is thickest) is distance * fogRamp.x + fogRamp.y.
    glm::vec3 ambientBase{0}, ambientUp{0};
    glm::vec2 fogRamp{0};
};

// Works out the folded terms from the rest of `look`.
void foldShading(WorldLook& look);

// Allocates nothing: read every frame.
WorldLook worldLook(const Engine& engine, const Material* sky);

}  // namespace sw
