// LevelData to scene objects, at every scene load: objects and components first, then the
// behaviours' fields, so that references may point anywhere in the level.
#include <map>
#include <stdexcept>

#include "content/level_loader.h"
#include "content/level_start.h"
#include "content/paths.h"
#include "content/racing_line.h"
#include "content/world_level.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/level_targets.h"

namespace sw {
using namespace level;

namespace level {
// Turns checked level data into scene objects and keeps parsed levels and their names for reuse.
// loadLevel takes a level from cachedLevel and passes it to buildLevel, which makes an inactive
// root for buildLevelOnto to fill. There the materials, ids and attached behaviours are collected
// in vectors that follow the level's own order, so the indices stored at parse time lead straight
// to live objects. The two caches share one way of making keys and are emptied together by
// clearLevelCache.
std::vector<glm::vec3> rampTriangles(glm::vec3 size) {
    glm::vec3 h = size * 0.5f;
    // Low edge at the -z bottom, high edge at the +z top.
    glm::vec3 a{-h.x, -h.y, -h.z}, b{h.x, -h.y, -h.z};
    // For size {2, 4, 6} the half size is {1, 2, 3}, so the slope climbs from y = -2 at z = -3 to
    // y = 2 at z = 3.
    glm::vec3 c{-h.x, -h.y, h.z}, d{h.x, -h.y, h.z};
    glm::vec3 e{-h.x, h.y, h.z}, f{h.x, h.y, h.z};
    // Vertex order sets which way a face looks. With size {2, 4, 6}, (e - a) x (f - a) is (0, 12,
    // -8): up and toward -z, out of the wedge. Swapping two vertices would turn the face inward.
    return {a, e, f, a, f, b,  // slope
            c, d, f, c, f, e,  // back wall
            a, b, d, a, d, c,  // bottom
            a, c, e,           // left side
            b, f, d};          // right side
}
}  // namespace level

namespace {

void addCollider(GameObject& o, const ObjectDef& s) {
    Collider* c = nullptr;
    if (s.shape == MeshShape::Mesh) {
        auto& m = o.add<MeshCollider>();
        m.triangles = s.triangles;
        c = &m;
    } else if (s.shape == MeshShape::Ramp) {
        auto& m = o.add<MeshCollider>();
        m.triangles = rampTriangles(s.size);
        c = &m;
    } else {
        // Only volume.x decides. A star has size 1 and a volume of 2.5 a side, so its collider is
        // the 2.5 box.
        glm::vec3 box = s.volume.x > 0 ? s.volume : s.size;
        c = &o.add<BoxCollider>(glm::vec3(0), box);
    }
    c->isTrigger = s.collide == Collide::Trigger;
}

void addComponents(GameObject& o, const ObjectDef& s, const std::vector<MaterialRef>& mats) {
    if (s.render) {
        auto& r = o.add<MeshRenderer>();
        r.shape = s.shape;
        // A mesh's vertices already hold its dimensions, so the renderer gets a scale of 1.
        r.size = s.shape == MeshShape::Mesh ? glm::vec3(1) : s.size;
        if (s.material >= 0) r.material = mats[static_cast<std::size_t>(s.material)];
        if (s.shape == MeshShape::Mesh) r.vertices = s.triangles;
        // Comes after the shape is set, because it replaces it in the renderer alone; addCollider
        // still reads s.shape.
        if (!s.model.empty()) {
            r.shape = MeshShape::Model;
            r.model = s.model;
        }
    }
    if (s.body) {
        auto& b = o.add<RigidBody>();
        b.mass = s.body->mass;
        b.isKinematic = s.body->kinematic;
        b.useGravity = s.body->gravity;
        b.drag = s.body->drag;
        b.angularDrag = s.body->angularDrag;
    }
    if (s.collide != Collide::None) addCollider(o, s);
    switch (s.extra) {
        case Extra::None:
            break;
        case Extra::Camera:
            o.add<Camera>().depth = 5;
            break;
        case Extra::Voice:
            o.add<AudioSource>();
            break;
        case Extra::Fade:
            o.add<UiRect>(glm::vec2{640, 360}, glm::vec2{1280, 720}, "fade");
            o.add<Image>(glm::vec4{0, 0, 0, 1});
            break;
    }
}

// Turns stored indices into live ids, so it may run only once `ids` is filled for the whole level.
// An empty single reference gives a null Obj, an empty list an empty vector.
Value valueOf(const FieldDef& f, const std::vector<Obj>& ids) {
    if (!f.isReference) return f.value;
    if (!f.list) return f.objects.empty() ? Obj{} : ids[static_cast<std::size_t>(f.objects[0])];
    std::vector<Obj> list;
    list.reserve(f.objects.size());
    for (int i : f.objects) list.push_back(ids[static_cast<std::size_t>(i)]);
    return list;
}

}  // namespace

Obj buildLevel(Engine& engine, const LevelData& level, std::string_view rootName, Obj parent) {
    GameObject& root = engine.create(rootName, parent);
    // Must come before the build: under an active root, behaviours could wake before their fields
    // are set.
    root.SetActive(false);
    buildLevelOnto(engine, level, root);
    return root.id();
}

void buildLevelOnto(Engine& engine, const LevelData& level, GameObject& root) {
    // A fresh scene gets its materials as the file gives them (a scrolled offset starts over).
    std::vector<MaterialRef> mats;
    mats.reserve(level.materials.size());
    // mats[i] has to stay level.materials[i], since objects pick their material by that index.
    for (const MaterialDef& m : level.materials) {
        Material mat;
        mat.name = m.qualified;
        mat.color = m.color;
        mat.texture = m.texture;
        mats.push_back(render::addMaterial(std::move(mat)));
    }

    auto& line = root.add<RacingLine>();
    line.points = level.racingPoints;
    line.speeds = level.racingSpeeds;
    line.ups = level.racingUps;
    auto& start = root.add<LevelStart>();
    start.levelName = level.name;
    start.position = level.startPosition;
    start.rotation = level.startRotation;
    auto& targets = root.add<LevelTargets>();
    targets.contentHash = level.contentHash;
    targets.medals = {level.bronzeMs, level.silverMs, level.goldMs, level.authorMs};
    targets.timeLimit = level.timeLimit;
    dressLevel(root, level, mats);

    std::vector<Obj> ids(level.objects.size());
    // These pointers are held while more components are added, so a component must keep its
    // address once made.
    std::vector<Component*> attached;  // every behaviour, in file order
    for (std::size_t i = 0; i < level.objects.size(); ++i) {
        const ObjectDef& s = level.objects[i];
        // The parent's id is already in `ids` because parents come first in the list; a later
        // parent would still be an empty Obj here.
        Obj p = s.parent < 0 ? root.id() : ids[static_cast<std::size_t>(s.parent)];
        GameObject& o = engine.create(s.name, p);
        ids[i] = o.id();
        if (!s.active) o.SetActive(false);
        o.tag = s.tag;
        o.transform.setLocalPosition(s.position);
        o.transform.setLocalEulerAngles(s.rotation);
        addComponents(o, s, mats);
        for (const BehaviourDef& b : s.behaviours) attached.push_back(&b.info->addTo(o));
    }

    std::size_t next = 0;
    for (const ObjectDef& s : level.objects)
        for (const BehaviourDef& b : s.behaviours) {
            // Walks the behaviours in the order the first loop attached them. If object 0 has two,
            // object 1 none and object 2 one, they are entries 0, 1 and 2. A behaviour without
            // fields still uses up its entry.
            Component& c = *attached[next++];
            for (const FieldDef& f : b.fields) {
                try {
                    f.member->set(c, valueOf(f, ids));
                } catch (const ReflectError& e) {
                    throw std::runtime_error(level.file + ": " + f.path + ": " + e.what());
                }
            }
        }
}

// ---------------------------------------------------------------- caches and the index

namespace {
std::map<std::string, std::shared_ptr<const LevelData>>& levelCache() {
    static std::map<std::string, std::shared_ptr<const LevelData>> c;
    return c;
}
std::string keyOf(const std::filesystem::path& file) {
    // Makes different spellings of a path share one entry: "levels/./a.json" and "levels/a.json"
    // give the same key. Symbolic links are not followed.
    return std::filesystem::absolute(file).lexically_normal().string();
}
}  // namespace

std::shared_ptr<const LevelData> cachedLevel(const std::filesystem::path& file) {
    auto& cache = levelCache();
    std::string key = keyOf(file);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto level = readLevelFile(file);
    cache.emplace(key, level);
    return level;
}

namespace {
std::map<std::string, std::string>& nameCache() {
    static std::map<std::string, std::string> c;
    return c;
}
}  // namespace

// The reference stays valid while other names are added, as std::map does not move its entries;
// clearLevelCache ends it.
const std::string& cachedLevelName(const std::filesystem::path& file) {
    auto& cache = nameCache();
    std::string key = keyOf(file);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(std::move(key), readLevelName(file)).first->second;
}

void clearLevelCache() {
    levelCache().clear();
    nameCache().clear();
}

Obj loadLevel(Engine& engine, const std::filesystem::path& file, std::string_view rootName,
              Obj parent) {
    // The shared pointer lives until the call returns, so the level outlasts the build even if the
    // cache is cleared meanwhile.
    return buildLevel(engine, *cachedLevel(file), rootName, parent);
}

std::filesystem::path levelsDir() { return paths::dataRoot() / "levels"; }

}  // namespace sw
