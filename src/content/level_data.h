// A level file as parsed: everything checked and every name resolved, so that building the
// level's objects from it (once per scene load) cannot meet a data error. Objects are a flat
// list in creation order; a parent always comes before its children.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "platform/render.h"

namespace sw::level {

struct MaterialDef {
    std::string name;       // as the level file names it
    std::string qualified;  // the scene-wide name: "<file stem>:<name>", so levels never clash
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;
};

struct FieldDef {
    const MemberInfo* member = nullptr;
    std::string path;  // JSON path, for the rare error only the build can find
    Value value;       // plain values, clip names, qualified material names
    // Object and component references: indices into LevelData::objects. `list` marks an
    // array field (possibly empty); a single reference left empty has no index.
    std::vector<int> objects;
    bool isReference = false;
    bool list = false;
};

struct BehaviourDef {
    const ClassInfo* info = nullptr;
    std::string path;
    std::vector<FieldDef> fields;
};

enum class Collide { None, Solid, Trigger };

struct BodyDef {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0;
    float angularDrag = 0.05f;
};

// What the loader itself puts on an object besides renderer, collider and body.
enum class Extra { None, Camera, Voice, Fade };

struct ObjectDef {
    std::string name;
    std::string path;
    int parent = -1;  // -1: the level root
    glm::vec3 position{0};
    glm::vec3 rotation{0};  // Euler degrees, local
    glm::vec3 size{1};
    glm::vec3 volume{0};  // the box collider when it differs from `size` (0: the same)
    bool render = false;
    MeshShape shape = MeshShape::Box;
    std::vector<glm::vec3> triangles;  // MeshShape::Mesh, local space
    // Drawn as this model node instead of its shape ("models/pieces.gltf#arch"), scaled by
    // `size`; the collider still follows the shape.
    std::string model;
    int material = -1;                 // index into LevelData::materials
    Collide collide = Collide::None;
    std::optional<BodyDef> body;
    bool active = true;
    std::string tag;
    Extra extra = Extra::None;
    std::vector<BehaviourDef> behaviours;
};

// The set piece a player remembers a level by: in words, the object it is, the point of the racing
// line where it starts and the way the road runs there, and where a car put down on level road
// drives into it.
struct SignatureDef {
    std::string text;
    std::string piece;  // the object the set piece is (its first part), or ""
    glm::vec3 position{0};
    glm::vec3 rotation{0};  // Euler degrees: looking along the road
    std::optional<glm::vec3> approachPosition;
    glm::vec3 approachRotation{0};
};

struct LevelData {
    std::string file;  // the file's name, for messages
    std::string name;
    // The world the level is set in (an id of world::kIds), or "" for the mode's own look.
    std::string world;
    std::vector<MaterialDef> materials;
    glm::vec3 startPosition{0};
    glm::vec3 startRotation{0};
    std::vector<ObjectDef> objects;
    std::vector<glm::vec3> racingPoints;
    std::vector<float> racingSpeeds;
    // The road's up at each point where the road carries the car (steep or upside down), else
    // zero; empty when no point gives one.
    std::vector<glm::vec3> racingUps;
    // The bottom of the lowest fail volume: a world's ground and scenery lie below it, so a
    // falling car fails before it reaches them.
    float lowestFail = 0;
    // Medal target times in ms (0: none) and the hash of the file's bytes, which tells a
    // ghost recorded on this content from one recorded on an older course.
    std::uint32_t bronzeMs = 0, silverMs = 0, goldMs = 0, authorMs = 0;
    std::uint64_t contentHash = 0;
    float timeLimit = 0;  // seconds on a challenging level's clock; 0: the game's table
    std::optional<SignatureDef> signature;
};

// The wedge of a ramp of the given size, centred like a box: it rises from the bottom at its
// -z edge to full height at +z. Eight triangles, wound counter-clockwise seen from outside.
std::vector<glm::vec3> rampTriangles(glm::vec3 size);

}  // namespace sw::level
