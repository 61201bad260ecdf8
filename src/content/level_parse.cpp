// Level files to LevelData: every key, type, class, field and name checked here, with the JSON
// path in the message, so that a build never meets a data error.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>

#include "content/json_reader.h"
#include "content/level_loader.h"
#include "content/level_road.h"
#include "content/world_data.h"
#include "play/ghost_file.h"

namespace sw {
namespace {
using data::at;
using data::shown;
using json = data::Json;
using namespace level;

// Checks a level's JSON and turns it into one LevelData whose links between objects are plain
// indices. readLevelFile reads the bytes; parseLevel parses them, has a Parser walk the document
// and adds the content hash. The walk appends to shared lists: add gives an object its index, name
// enters it in a lookup table, and field sets object references aside until resolve runs at the
// end. The order in run matters, because materials must be known before objects, and the racing
// line and object names before the signature.
std::string article(const std::string& noun) {
    return (std::string("aeiou").find(noun[0]) != std::string::npos ? "an " : "a ") + noun;
}

// Sizes of what the loader makes for the special places when the file gives none.
constexpr glm::vec3 kCheckpointSize{12, 4, 2};
constexpr glm::vec3 kFinishSize{12, 4, 4};
constexpr glm::vec3 kStarVolume{2.5f, 2.5f, 2.5f};
// The piece's name is appended to this, as in "models/pieces.gltf#arch".
constexpr const char* kPieces = "models/pieces.gltf#";

// An object reference waiting for resolve. It holds indices, not pointers, because the vectors
// they lead into keep growing while the level is read. names[i] was found at paths[i].
struct PendingRef {
    int object, behaviour, field;
    std::vector<std::string> names, paths;
    std::string componentType;
};

// The level reader: the generic checks come from JsonReader, the level's own rules are here.
class Parser : public data::JsonReader {
  public:
    // The base class gets a copy of `file` before it is moved into d_, and the stem is then taken
    // from d_.file. "classic_02.json" gives "classic_02", which prefixes the level's own
    // materials.
    explicit Parser(std::string file) : JsonReader(file) {
        d_.file = std::move(file);
        stem_ = std::filesystem::path(d_.file).stem().string();
    }

    // Good for one call per Parser, since the result is moved out at the end and the name table
    // and pending references are not reset.
    LevelData run(const json& j) {
        keys(j, "",
             {"name", "world", "materials", "start", "objects", "checkpoints", "fails", "finish",
              "intro", "racingLine", "stars", "medals", "timeLimit", "signature"});
        d_.name = text(need(j, "", "name"), "name");
        if (d_.name.empty()) fail("name", "empty name");
        if (const json* w = opt(j, "world")) {
            d_.world = text(*w, "world");
            if (world::idIndex(d_.world) < 0)
                fail("world", "unknown world \"" + d_.world + "\" (" + world::idList() + ")");
        }
        // Read before any object, because prop and field look materials up by name as they go and
        // find only those already listed.
        if (const json* m = opt(j, "materials")) materials(*m, "materials");
        const json& start = need(j, "", "start");
        keys(start, "start", {"position", "rotation"});
        d_.startPosition = vec3(need(start, "start", "position"), "start.position");
        d_.startRotation = optVec3(start, "start", "rotation", glm::vec3(0));

        const json& objs = need(j, "", "objects");
        // Top-level objects hang from the level root (-1). The position in the array becomes the
        // suffix of a default name, so an unnamed first box is "box_0".
        each(objs, "objects", [&](const json& o, const std::string& p, std::size_t i) {
            prop(o, p, -1, std::to_string(i));
        });
        checkpoints(need(j, "", "checkpoints"), "checkpoints");
        fails(need(j, "", "fails"), "fails");
        finish(need(j, "", "finish"), "finish");
        intro(need(j, "", "intro"), "intro");
        if (const json* s = opt(j, "stars")) stars(*s, "stars");
        // Has to come before the signature, whose positions are measured against these points.
        racingLine(need(j, "", "racingLine"), "racingLine");
        if (const json* m = opt(j, "medals")) medals(*m, "medals");
        if (const json* t = opt(j, "timeLimit"))
            d_.timeLimit = within(*t, "timeLimit", 1, 24 * 3600);
        if (const json* s = opt(j, "signature")) signature(*s, "signature");
        // Runs last, when no more objects or names can be added.
        resolve();
        return std::move(d_);
    }

  private:
    // ------------------------------------------------------------ plain values

    glm::vec3 optVec3(const json& j, const std::string& path, const char* key,
                      glm::vec3 dflt) const {
        const json* v = opt(j, key);
        return v ? vec3(*v, at(path, key)) : dflt;
    }
    // The default goes through the same check as a given value. A size of [4, 0, 4] is refused.
    glm::vec3 size(const json& j, const std::string& path, const char* key, glm::vec3 dflt) const {
        glm::vec3 s = optVec3(j, path, key, dflt);
        if (!(s.x > 0 && s.y > 0 && s.z > 0)) fail(at(path, key), "every side must be above 0");
        return s;
    }
    // Hands `f` each element with its JSON path and index: the third of "objects" comes with
    // "objects[2]". An empty array passes and calls nothing, so lists that need an entry are
    // checked by their readers beforehand.
    template <class F>
    void each(const json& arr, const std::string& path, F&& f) {
        array(arr, path);
        for (std::size_t i = 0; i < arr.size(); ++i) f(arr[i], at(path, i), i);
    }

    // ------------------------------------------------------------ materials

    void materials(const json& arr, const std::string& path) {
        each(arr, path, [&](const json& m, const std::string& p, std::size_t) {
            keys(m, p, {"name", "color", "texture"});
            MaterialDef s;
            s.name = text(need(m, p, "name"), at(p, "name"));
            if (s.name.empty()) fail(at(p, "name"), "empty name");
            // materialIndex returns the first match, so a second material of the same name could
            // never be reached.
            if (materialIndex(s.name) >= 0)
                fail(at(p, "name"), "another material is named \"" + s.name + "\"");
            const json& c = need(m, p, "color");
            std::string cp = at(p, "color");
            if (!c.is_array() || (c.size() != 3 && c.size() != 4))
                fail(cp, "expected [r, g, b] or [r, g, b, a], found " + shown(c));
            // With three numbers the alpha keeps its default of 1.
            for (std::size_t k = 0; k < c.size(); ++k) {
                s.color[static_cast<int>(k)] = within(c[k], at(cp, k), 0, 1);
            }
            if (const json* t = opt(m, "texture")) s.texture = text(*t, at(p, "texture"));
            s.qualified = stem_ + ":" + s.name;
            d_.materials.push_back(std::move(s));
        });
    }
    // Gives the position in d_.materials, or -1 for an unknown name, which callers turn into an
    // error at their own path.
    int materialIndex(const std::string& name) const {
        for (std::size_t i = 0; i < d_.materials.size(); ++i)
            if (d_.materials[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The loader's own markers share one material per look across every level.
    int builtin(const char* name, glm::vec4 color, const char* texture = "") {
        // Looks for the marker by its qualified name, such as "level:kerb". If it is there already
        // its index is returned and the colour and texture passed in are ignored; otherwise it is
        // appended, so earlier indices stay valid.
        std::string q = std::string("level:") + name;
        for (std::size_t i = 0; i < d_.materials.size(); ++i)
            if (d_.materials[i].qualified == q) return static_cast<int>(i);
        d_.materials.push_back({std::string("(") + name + ")", q, color, texture});
        return static_cast<int>(d_.materials.size()) - 1;
    }

    // ------------------------------------------------------------ objects

    int add(ObjectDef s) {
        // May move the whole vector, so a reference into d_.objects must not be used after this
        // call; keep the index instead. A parent has to be added before its children.
        d_.objects.push_back(std::move(s));
        return static_cast<int>(d_.objects.size()) - 1;
    }
    // Names other objects refer to; every one is unique within the level.
    void name(int index, const std::string& path, bool given) {
        const std::string& n = d_.objects[static_cast<std::size_t>(index)].name;
        if (n.empty()) fail(at(path, "name"), "empty name");
        // emplace leaves an existing entry alone, so the first holder keeps the name. If the file
        // names objects[0] "box_3", an unnamed box at objects[3] clashes, and the error points at
        // that entry because it has no "name" to point at.
        auto [it, fresh] = names_.emplace(n, index);
        if (!fresh)
            fail(given ? at(path, "name") : path, "another object is already named \"" + n + "\"");
    }
    // Name, pose, tag and behaviours: what every placed entry may carry.
    ObjectDef placed(const json& j, const std::string& path, int parent, std::string dflt) {
        // Only fills in a definition. The caller sets shape, size and collision, then passes it to
        // finishPlaced.
        ObjectDef s;
        s.path = path;
        s.parent = parent;
        s.name = std::move(dflt);
        if (const json* n = opt(j, "name")) s.name = text(*n, at(path, "name"));
        s.position = optVec3(j, path, "position", glm::vec3(0));
        s.rotation = optVec3(j, path, "rotation", glm::vec3(0));
        if (const json* t = opt(j, "tag")) s.tag = text(*t, at(path, "tag"));
        if (const json* a = opt(j, "active")) s.active = flag(*a, at(path, "active"));
        return s;
    }
    // The object is stored before its behaviours are read, because they are attached by index.
    // Those from the file land after any the loader has already put on it.
    int finishPlaced(ObjectDef s, const json& j, const std::string& path, bool given) {
        int index = add(std::move(s));
        name(index, path, given);
        if (const json* b = opt(j, "behaviours")) behaviours(index, *b, at(path, "behaviours"));
        return index;
    }

    // A piece of the course: a box, a ramp, a triangle mesh or an empty (invisible) object.
    void prop(const json& j, const std::string& path, int parent, const std::string& suffix) {
        keys(j, path,
             {"name", "type", "position", "rotation", "size", "triangles", "material", "solid",
              "trigger", "visible", "active", "tag", "body", "children", "behaviours", "points",
              "width", "thickness", "step", "pipe", "kerbs", "rails", "tunnel", "kerbMaterial",
              "wallMaterial"});
        std::string type = "box";
        if (const json* t = opt(j, "type")) type = text(*t, at(path, "type"));
        // The default name shows the place in the tree: an unnamed ramp that is child 1 of
        // objects[4] becomes "ramp_4_1".
        ObjectDef s = placed(j, path, parent, type + "_" + suffix);
        bool empty = type == "empty";
        bool road = type == "road";
        if (type == "box")
            s.shape = MeshShape::Box;
        else if (type == "ramp")
            s.shape = MeshShape::Ramp;
        else if (type == "mesh" || road)
            s.shape = MeshShape::Mesh;
        else if (!empty)
            fail(at(path, "type"),
                 "unknown type \"" + type + "\" (box, ramp, mesh, road or empty)");
        // The key list above accepts road keys for every type, so they are refused here, where the
        // message can say why. A box with "width" fails at its own "width" path.
        if (!road)
            for (const char* k : {"points", "width", "thickness", "step", "pipe", "kerbs", "rails",
                                  "tunnel", "kerbMaterial", "wallMaterial"})
                if (opt(j, k)) fail(at(path, k), std::string("only a road has ") + k);

        // Keeps kerbs, rails and tunnel until the road has an index they can use as their parent.
        RoadMesh sides;
        if (road) {
            if (opt(j, "size")) fail(at(path, "size"), "a road takes its size from its points");
            if (opt(j, "triangles")) fail(at(path, "triangles"), "a road makes its own triangles");
            if (opt(j, "body")) fail(at(path, "body"), "a road cannot have a body");
            RoadMesh m = sweepRoad(roadShape(j, path));
            // The road's triangles are taken first; the rest of `m` then moves on to `sides`.
            s.triangles = std::move(m.road);
            sides = std::move(m);
        } else if (s.shape == MeshShape::Mesh && !empty) {
            if (opt(j, "size")) fail(at(path, "size"), "a mesh takes its size from its triangles");
            const json& t = need(j, path, "triangles");
            std::string tp = at(path, "triangles");
            each(t, tp, [&](const json& v, const std::string& p, std::size_t) {
                s.triangles.push_back(vec3(v, p));
            });
            // Six vertices make two triangles; seven, or none, are refused.
            if (s.triangles.empty() || s.triangles.size() % 3 != 0)
                fail(tp, "expected vertices three at a time, found " +
                             std::to_string(s.triangles.size()));
        } else {
            if (opt(j, "triangles")) fail(at(path, "triangles"), "only a mesh has triangles");
            // An empty object takes a size as well, because it can still be a trigger, whose box
            // collider needs one.
            s.size = size(j, path, "size", glm::vec3(1));
        }

        // Everything but an empty object is solid unless the file says otherwise. A box meant as a
        // trigger therefore needs "solid": false beside "trigger": true, or the check below
        // refuses it.
        bool solid = !empty;
        if (const json* v = opt(j, "solid")) solid = flag(*v, at(path, "solid"));
        bool trigger = false;
        if (const json* v = opt(j, "trigger")) trigger = flag(*v, at(path, "trigger"));
        if (solid && trigger) fail(at(path, "trigger"), "a trigger volume cannot also be solid");
        s.collide = trigger ? Collide::Trigger : solid ? Collide::Solid : Collide::None;
        s.render = !empty;
        if (const json* v = opt(j, "visible")) s.render = flag(*v, at(path, "visible"));
        if (empty && s.render) fail(at(path, "visible"), "an empty object has nothing to show");

        if (const json* m = opt(j, "material")) {
            std::string mp = at(path, "material");
            std::string n = text(*m, mp);
            s.material = materialIndex(n);
            if (s.material < 0) fail(mp, "no material named \"" + n + "\"");
        }
        if (const json* b = opt(j, "body")) s.body = body(*b, at(path, "body"));
        // Must follow the lines that set shape, collision, visibility and material, since it reads
        // them all, and come before `s` is moved away.
        dress(s);

        int index = finishPlaced(std::move(s), j, path, opt(j, "name") != nullptr);
        if (road) roadParts(index, std::move(sides), j, path);
        // Children get the parent's index and not a reference, as each one added may move the
        // object list.
        if (const json* c = opt(j, "children"))
            each(*c, at(path, "children"), [&](const json& k, const std::string& p, std::size_t i) {
                prop(k, p, index, suffix + "_" + std::to_string(i));
            });
    }

    // ------------------------------------------------------------ roads

    RoadShape roadShape(const json& j, const std::string& path) {
        RoadShape r;
        float width = 8;
        if (const json* v = opt(j, "width")) width = positive(*v, at(path, "width"));
        if (const json* v = opt(j, "thickness")) r.thickness = positive(*v, at(path, "thickness"));
        if (const json* v = opt(j, "step")) r.step = within(*v, at(path, "step"), 0.1f, 20);
        const json& pts = need(j, path, "points");
        std::string pp = at(path, "points");
        if (!pts.is_array() || pts.size() < 2)
            fail(pp, "expected an array of at least two points, found " + shown(pts));
        each(pts, pp, [&](const json& e, const std::string& p, std::size_t i) {
            keys(e, p, {"at", "bank", "width"});
            RoadPoint rp;
            rp.at = vec3(need(e, p, "at"), at(p, "at"));
            // Bank and width carry on from the point before. With a road width of 8 and "width": 6
            // on the second point, a third point without one is 6 wide too. The first point starts
            // at bank 0.
            rp.bank = r.points.empty() ? 0 : r.points.back().bank;
            rp.width = r.points.empty() ? width : r.points.back().width;
            if (const json* v = opt(e, "bank")) rp.bank = number(*v, at(p, "bank"));
            if (const json* v = opt(e, "width")) rp.width = positive(*v, at(p, "width"));
            // Two points in one place give no direction from one to the next. Anything nearer than
            // 0.001 counts as the same place.
            if (i > 0 && glm::length(rp.at - r.points.back().at) < 1e-3f)
                fail(at(p, "at"), "the same place as the point before");
            r.points.push_back(rp);
        });
        // Read before kerbs, rails and tunnel, whose checks ask whether a side has a pipe wall.
        if (const json* v = opt(j, "pipe")) {
            std::string p = at(path, "pipe");
            keys(*v, p, {"radius", "left", "right"});
            if (const json* x = opt(*v, "radius")) r.pipeRadius = positive(*x, at(p, "radius"));
            if (const json* x = opt(*v, "left")) r.left.pipe = within(*x, at(p, "left"), 0, 180);
            if (const json* x = opt(*v, "right")) r.right.pipe = within(*x, at(p, "right"), 0, 180);
        }
        sidesOf(j, path, "kerbs", r, &RoadSide::kerb);
        sidesOf(j, path, "rails", r, &RoadSide::rail);
        if (const json* v = opt(j, "tunnel")) {
            r.tunnel = positive(*v, at(path, "tunnel"));
            if (r.left.pipe > 0 || r.right.pipe > 0)
                fail(at(path, "tunnel"), "a pipe cannot also be a tunnel");
        }
        // Counted before any geometry is made, so a tiny step on a long road is refused rather
        // than built.
        if (roadSlices(r) >= kMaxRoadSlices)
            fail(pp, "too long for its step (" + std::to_string(kMaxRoadSlices) + " slices at most)");
        return r;
    }
    // Hides the JsonReader method of the same name for calls inside this class. Zero is refused
    // along with negative numbers.
    float positive(const json& v, const std::string& path) const {
        float x = number(v, path);
        if (!(x > 0)) fail(path, "must be above 0");
        return x;
    }
    // "left", "right", "both" or "none": where a road has kerbs or rails.
    void sidesOf(const json& j, const std::string& path, const char* key, RoadShape& r,
                 bool RoadSide::*part) {
        // `part` chooses the flag to set, kerb or rail, so one check serves both keys. A missing
        // key leaves both sides as they were.
        const json* v = opt(j, key);
        if (!v) return;
        std::string p = at(path, key);
        std::string w = text(*v, p);
        bool l = w == "left" || w == "both", rt = w == "right" || w == "both";
        if (!l && !rt && w != "none") fail(p, "expected \"left\", \"right\", \"both\" or \"none\"");
        // Only the sides asked for matter: with a pipe wall on the left, "right" is accepted while
        // "left" and "both" fail.
        if ((l && r.left.pipe > 0) || (rt && r.right.pipe > 0))
            fail(p, std::string("a pipe wall has no ") + key);
        r.left.*part = l;
        r.right.*part = rt;
    }
    // Kerbs, rails and tunnel: children of the road with their own material, colliding and
    // showing as the road does.
    void roadParts(int index, RoadMesh m, const json& j, const std::string& path) {
        // Valid only until the first part is added, which may move the object list. Name,
        // visibility and collision are copied out below for that reason.
        const ObjectDef& road = d_.objects[static_cast<std::size_t>(index)];
        const std::string base = road.name;
        const bool render = road.render;
        const Collide collide = road.collide;
        // Adds one child unless its mesh is empty. The name comes from the road's, such as
        // "road_3_Kerbs", and is entered like any other, so a clash is reported at the road's
        // path.
        auto part = [&](const char* what, std::vector<glm::vec3> tris, int material) {
            if (tris.empty()) return;
            ObjectDef o;
            o.name = base + "_" + what;
            o.path = path;
            o.parent = index;
            o.shape = MeshShape::Mesh;
            o.triangles = std::move(tris);
            o.render = render;
            o.collide = collide;
            o.material = material;
            int i = add(std::move(o));
            name(i, path, false);
        };
        auto materialAt = [&](const char* key, int dflt) {
            const json* v = opt(j, key);
            if (!v) return dflt;
            std::string n = text(*v, at(path, key));
            int i = materialIndex(n);
            if (i < 0) fail(at(path, key), "no material named \"" + n + "\"");
            return i;
        };
        // Both names are looked up even if the road has no kerbs or walls, so a misspelt material
        // is still reported. -1 means the file gave none.
        int kerb = materialAt("kerbMaterial", -1);
        int wall = materialAt("wallMaterial", -1);
        // The built-in look is added only when there is a mesh to wear it, which keeps unused
        // materials out of the level.
        if (kerb < 0 && !m.kerbs.empty()) kerb = builtin("kerb", {0.85f, 0.12f, 0.1f, 1}, "stripes");
        if (wall < 0 && !(m.rails.empty() && m.tunnel.empty()))
            wall = builtin("rail", {0.72f, 0.74f, 0.78f, 1}, "metal");
        part("Kerbs", std::move(m.kerbs), kerb);
        part("Rails", std::move(m.rails), wall);
        part("Tunnel", std::move(m.tunnel), wall);
    }

    // Missing members keep the defaults of BodyDef: an empty object gives mass 1, gravity on, no
    // drag and an angular drag of 0.05.
    BodyDef body(const json& j, const std::string& path) {
        keys(j, path, {"mass", "kinematic", "gravity", "drag", "angularDrag"});
        BodyDef b;
        if (const json* v = opt(j, "mass")) b.mass = number(*v, at(path, "mass"));
        if (!(b.mass > 0)) fail(at(path, "mass"), "mass must be above 0");
        if (const json* v = opt(j, "kinematic")) b.kinematic = flag(*v, at(path, "kinematic"));
        if (const json* v = opt(j, "gravity")) b.gravity = flag(*v, at(path, "gravity"));
        if (const json* v = opt(j, "drag")) b.drag = number(*v, at(path, "drag"));
        if (const json* v = opt(j, "angularDrag"))
            b.angularDrag = number(*v, at(path, "angularDrag"));
        if (b.drag < 0) fail(at(path, "drag"), "drag cannot be negative");
        if (b.angularDrag < 0) fail(at(path, "angularDrag"), "drag cannot be negative");
        return b;
    }

    // Boost pads and shrink zones, known by their material's name, are drawn as their pieces;
    // a shrink zone glows in its colour, opaque, instead of tinting what is seen through it.
    void dress(ObjectDef& s) {
        // Only a visible box with a material can be swapped for a piece. The shape stays Box, so
        // the collider is still the box of its size.
        if (s.material < 0 || s.shape != MeshShape::Box || !s.render) return;
        const MaterialDef& m = d_.materials[static_cast<std::size_t>(s.material)];
        if (m.name == "boost") {
            s.model = kPieces + std::string("boost pad");
        } else if (m.name == "shrink" && s.collide == Collide::Trigger) {
            s.model = kPieces + std::string("shrink tunnel");
            // The colour is copied out before builtin runs, because appending a material may move
            // the list and leave `m` dangling. Material names are unique within a level, so its
            // shrink zones share this one colour.
            glm::vec4 c = m.color;
            c.a = 1;
            s.material = builtin("shrink glow", c, "glow");
        }
    }

    // How a checkpoint or the finish shows on the course: a gantry or an arch (`piece`) over
    // the volume, its banner along the top; the piece spans the volume's width and height.
    ObjectDef banner(const char* nm, int parent, glm::vec3 volume, int material, bool active,
                     const char* piece) {
        // The volume is centred on its parent, so half its height is its top edge. A volume of
        // {12, 4, 2} puts this child at y = 2 with size {12, 4, 1}. It is not entered in the name
        // table, since checkpoints repeat the same child names; no reference in the file can reach
        // it.
        ObjectDef m;
        m.name = nm;
        m.parent = parent;
        m.position = {0, volume.y * 0.5f, 0};
        m.size = {volume.x, volume.y, 1};
        m.model = kPieces + std::string(piece);
        m.render = true;
        m.material = material;
        m.active = active;
        return m;
    }
    // Starts inactive. As with banner, the name repeats from one star to the next and is left out
    // of the name table.
    ObjectDef effect(const char* nm, int parent, glm::vec3 area) {
        ObjectDef m;
        m.name = nm;
        m.parent = parent;
        m.size = area;
        m.render = true;
        m.shape = MeshShape::Particles;
        m.active = false;
        return m;
    }
    // Fails at the entry's own path when the class is not registered. The behaviour comes back
    // without fields, so the build sets nothing on it unless the caller adds some.
    BehaviourDef loaderBehaviour(const char* cls, const std::string& path) {
        const ClassInfo* info = Registry::get().find(cls);
        if (!info) fail(path, std::string("unknown class \"") + cls + "\"");
        return BehaviourDef{info, path, {}};
    }
    void checkpoints(const json& arr, const std::string& path) {
        if (!arr.is_array() || arr.empty())
            fail(path, "expected an array of at least one checkpoint (one at the start)");
        // Made once before the loop, as the checkpoints after the first share them.
        int taken = builtin("checkpoint_taken", {0.2f, 0.85f, 0.3f, 1});
        int untaken = builtin("checkpoint", {1.0f, 0.8f, 0.1f, 1}, "stripes");
        each(arr, path, [&](const json& j, const std::string& p, std::size_t i) {
            keys(j, p, {"name", "position", "rotation", "size", "behaviours"});
            ObjectDef s = placed(j, p, -1, "CheckPoint_" + std::to_string(i));
            s.size = size(j, p, "size", kCheckpointSize);
            s.collide = Collide::Trigger;
            // Attached before finishPlaced, so it comes ahead of behaviours the file adds.
            s.behaviours.push_back(loaderBehaviour("CheckPoint", p));
            // Copied because `s` is moved away on the next line, and the banners still need the
            // volume.
            glm::vec3 v = s.size;
            int index = finishPlaced(std::move(s), j, p, opt(j, "name") != nullptr);
            // Child 0 shows once taken, child 1 until then. The first stands at the start: the
            // start gantry, the same either way.
            if (i == 0) {
                int start = builtin("start", {1, 1, 1, 1});
                add(banner("Taken", index, v, start, false, "gantry"));
                add(banner("Untaken", index, v, start, true, "gantry"));
            } else {
                // The order of these two calls fixes which child is which. A checkpoint entry may
                // not have "children", so nothing can come before them.
                add(banner("Taken", index, v, taken, false, "arch"));
                add(banner("Untaken", index, v, untaken, true, "arch"));
            }
        });
    }

    void fails(const json& arr, const std::string& path) {
        if (!arr.is_array() || arr.empty())
            fail(path, "expected an array of at least one fail volume");
        each(arr, path, [&](const json& j, const std::string& p, std::size_t i) {
            keys(j, p, {"name", "position", "rotation", "size", "behaviours"});
            ObjectDef s = placed(j, p, -1, "Level_Fail_" + std::to_string(i));
            // Makes the size compulsory; the call below would otherwise fall back to 1.
            need(j, p, "size");
            s.size = size(j, p, "size", glm::vec3(1));
            s.collide = Collide::Trigger;
            float bottom = s.position.y - 0.5f * s.size.y;
            // The first volume sets the value outright. Starting from the default of 0 would give
            // a wrong answer when the volumes all lie above 0. At y = -10 with a height of 4, the
            // bottom is -12.
            d_.lowestFail = i == 0 ? bottom : std::min(d_.lowestFail, bottom);
            s.behaviours.push_back(loaderBehaviour("Level_Fail", p));
            finishPlaced(std::move(s), j, p, opt(j, "name") != nullptr);
        });
    }

    void finish(const json& j, const std::string& path) {
        keys(j, path, {"name", "position", "rotation", "size", "behaviours"});
        ObjectDef s = placed(j, path, -1, "Finish");
        s.size = size(j, path, "size", kFinishSize);
        s.collide = Collide::Trigger;
        s.tag = "Finish";  // the gameplay controller moves its finish camera here
        s.behaviours.push_back(loaderBehaviour("CompleteTrigger", path));
        // Kept for the children, since `s` is moved away below.
        glm::vec3 v = s.size;
        int index = finishPlaced(std::move(s), j, path, opt(j, "name") != nullptr);
        // Child 0 is the effect shown on completion.
        add(effect("FinishEffect", index, v));
        // Added second, which leaves the effect as child 0.
        add(banner("FinishLine", index, v, builtin("finish", {1, 1, 1, 1}), true, "gantry"));
    }

    void stars(const json& arr, const std::string& path) {
        int gold = builtin("star", {1.0f, 0.85f, 0.1f, 1});
        each(arr, path, [&](const json& j, const std::string& p, std::size_t i) {
            keys(j, p, {"name", "position", "rotation", "behaviours"});
            ObjectDef s = placed(j, p, -1, "Star_" + std::to_string(i));
            s.render = true;
            s.shape = MeshShape::Star;
            s.model = kPieces + std::string("star");  // at its own size
            s.size = glm::vec3(1);
            // Only the collider reads this; the renderer takes `size`.
            s.volume = kStarVolume;  // larger than the star drawn: the car brushes it
            s.material = gold;
            s.collide = Collide::Trigger;
            s.behaviours.push_back(loaderBehaviour("StarTrigger", p));
            int index = finishPlaced(std::move(s), j, p, opt(j, "name") != nullptr);
            add(effect("StarEffect", index, kStarVolume));  // child 0: the pickup effect
        });
    }
    // The fly-by: one StartingCams object with the three cameras and the fade as children.
    void intro(const json& j, const std::string& path) {
        keys(j, path, {"cameras"});
        const json& cams = need(j, path, "cameras");
        std::string cp = at(path, "cameras");
        if (!cams.is_array() || cams.size() != 3)
            fail(cp, "expected three cameras, found " + shown(cams));
        ObjectDef root;
        root.name = "StartingCams";
        root.path = path;
        root.extra = Extra::Voice;
        // Held outside the object list while the cameras and the fade are added, because those
        // additions may move the list.
        BehaviourDef b = loaderBehaviour("StartingCams", path);
        int index = add(std::move(root));
        name(index, path, false);

        const char* camField[3] = {"cam1", "cam2", "cam3"};
        const char* timeField[3] = {"time1", "time2", "time3"};
        // camField[i] and timeField[i] describe the same shot: the second camera fills "cam2" and
        // "time2".
        for (std::size_t i = 0; i < 3; ++i) {
            std::string p = at(cp, i);
            keys(cams[i], p, {"position", "rotation", "time"});
            ObjectDef cam;
            cam.name = "IntroCam" + std::to_string(i + 1);
            cam.path = p;
            cam.parent = index;
            cam.position = vec3(need(cams[i], p, "position"), at(p, "position"));
            cam.rotation = optVec3(cams[i], p, "rotation", glm::vec3(0));
            cam.extra = Extra::Camera;
            cam.active = false;
            float t = number(need(cams[i], p, "time"), at(p, "time"));
            // A time of exactly 0 is accepted.
            if (t < 0) fail(at(p, "time"), "a shot cannot last less than 0 seconds");
            int ci = add(std::move(cam));
            name(ci, p, false);
            // The index is known here, so the reference is stored complete and does not pass
            // through resolve.
            b.fields.push_back(reference(b, camField[i], path, ci));
            b.fields.push_back(plain(b, timeField[i], path, t));
        }
        ObjectDef fade;
        fade.name = "FadeOut";
        fade.path = path;
        fade.parent = index;
        fade.extra = Extra::Fade;
        fade.active = false;
        int fi = add(std::move(fade));
        name(fi, path, false);
        b.fields.push_back(reference(b, "FadeOut", path, fi));
        // Points back at the root itself, which carries the audio source through Extra::Voice.
        b.fields.push_back(reference(b, "Src", path, index));
        // Field and clip share a name: the field "three" gets the clip "three".
        for (const char* clip : {"three", "two", "one", "go"})
            b.fields.push_back(plain(b, clip, path, std::string(clip)));
        d_.objects[static_cast<std::size_t>(index)].behaviours.push_back(std::move(b));
    }
    // Checks that the class really has the field before a pointer to it is stored; a member of
    // another kind is refused like a missing one.
    const MemberInfo& loaderField(const BehaviourDef& b, const char* field,
                                  const std::string& path) const {
        const MemberInfo* m = b.info->find(field);
        if (!m || m->kind != MemberKind::Field)
            fail(path, b.info->name + " has no field \"" + field + "\"");
        return *m;
    }
    FieldDef plain(const BehaviourDef& b, const char* field, const std::string& path, Value v) {
        FieldDef f;
        // Points into the registry's class information, which must outlive the level because the
        // build sets the field through it.
        f.member = &loaderField(b, field, path);
        f.path = path;
        f.value = std::move(v);
        return f;
    }
    FieldDef reference(const BehaviourDef& b, const char* field, const std::string& path, int o) {
        FieldDef f;
        f.member = &loaderField(b, field, path);
        f.path = path;
        // Marks the value as an index for the build to turn into an id. `list` stays false, so the
        // build uses the first index alone.
        f.isReference = true;
        f.objects.push_back(o);
        return f;
    }

    // Seconds in the file, each medal at most the one below it, so a faster run never earns less.
    void medals(const json& m, const std::string& path) {
        keys(m, path, {"bronze", "silver", "gold", "author"});
        // Same order as `names`, from the slowest target to the fastest; the comparison below
        // relies on it.
        std::uint32_t* slots[] = {&d_.bronzeMs, &d_.silverMs, &d_.goldMs, &d_.authorMs};
        const char* names[] = {"bronze", "silver", "gold", "author"};
        std::uint32_t above = 0;
        const char* aboveName = "";
        for (std::size_t i = 0; i < 4; ++i) {
            const json* v = opt(m, names[i]);
            // A missing medal stays 0 and is passed over. With bronze and gold alone, gold is
            // compared with bronze.
            if (!v) continue;
            std::string p = at(path, names[i]);
            // The lower bound keeps a given time at 100 ms or more, so it can never become the 0
            // that means no medal. The upper bound, 86,400,000 ms, fits in 32 bits.
            float s = within(*v, p, 0.1f, 24 * 3600);
            // A float seldom holds a decimal exactly, so the product is rounded and not cut:
            // 61.234 becomes 61234.
            auto ms = static_cast<std::uint32_t>(std::lround(static_cast<double>(s) * 1000));
            // Equal times pass; only a slower one is refused.
            if (above > 0 && ms > above)
                fail(p, std::string("slower than ") + aboveName + "; each medal needs a time "
                        "at most the one below it");
            *slots[i] = ms;
            above = ms;
            aboveName = names[i];
        }
    }

    void racingLine(const json& arr, const std::string& path) {
        if (!arr.is_array() || arr.size() < 2)
            fail(path, "expected an array of at least two points");
        each(arr, path, [&](const json& j, const std::string& p, std::size_t) {
            keys(j, p, {"point", "speed", "up"});
            d_.racingPoints.push_back(vec3(need(j, p, "point"), at(p, "point")));
            // Points and speeds grow together, one speed for each point; 0 stands in where the
            // file gives none.
            float speed = 0;
            if (const json* s = opt(j, "speed")) speed = number(*s, at(p, "speed"));
            if (speed < 0) fail(at(p, "speed"), "a target speed cannot be negative");
            d_.racingSpeeds.push_back(speed);
            if (const json* u = opt(j, "up")) {
                glm::vec3 up = vec3(*u, at(p, "up"));
                float length = glm::length(up);
                // A vector this short cannot be scaled to length 1 with a meaningful direction.
                if (!(length > 1e-3f)) fail(at(p, "up"), "the road's up needs a direction");
                // Fills the points passed so far with zero. If the third point is the first with
                // an "up", the list grows from 0 to 3 entries and the last of them is this
                // point's.
                d_.racingUps.resize(d_.racingPoints.size(), glm::vec3(0));
                d_.racingUps.back() = up / length;
            }
        });
        // Covers the points after the last "up", so the list is either empty or as long as the
        // points.
        if (!d_.racingUps.empty()) d_.racingUps.resize(d_.racingPoints.size(), glm::vec3(0));
    }

    // Both spots lie on the course: within this many metres of the racing line.
    static constexpr float kSignatureReach = 3;

    void signature(const json& j, const std::string& path) {
        keys(j, path, {"text", "piece", "position", "rotation", "approach"});
        SignatureDef s;
        s.text = text(need(j, path, "text"), at(path, "text"));
        if (s.text.empty()) fail(at(path, "text"), "empty text");
        if (const json* p = opt(j, "piece")) {
            s.piece = text(*p, at(path, "piece"));
            // The table holds the objects of the whole level by now, named or given a default
            // name, so the piece may stand anywhere in the file.
            if (!names_.count(s.piece))
                fail(at(path, "piece"), "no object named \"" + s.piece + "\"");
        }
        s.position = onLine(need(j, path, "position"), at(path, "position"));
        s.rotation = optVec3(j, path, "rotation", glm::vec3(0));
        if (const json* a = opt(j, "approach")) {
            std::string ap = at(path, "approach");
            keys(*a, ap, {"position", "rotation"});
            s.approachPosition = onLine(need(*a, ap, "position"), at(ap, "position"));
            s.approachRotation = optVec3(*a, ap, "rotation", glm::vec3(0));
        }
        d_.signature = std::move(s);
    }
    // Returns the point unchanged if its distance to the nearest segment of the racing line is
    // within kSignatureReach. It needs racingPoints to be filled.
    glm::vec3 onLine(const json& j, const std::string& path) const {
        glm::vec3 p = vec3(j, path);
        float nearest = INFINITY;
        const auto& line = d_.racingPoints;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            glm::vec3 d = line[i + 1] - line[i];
            float len2 = glm::dot(d, d);
            // The clamp keeps the nearest spot on the segment. From (0, 0, 0) to (10, 0, 0), the
            // point (12, 0, 1) gives t = 1.2, cut to 1, and a distance of about 2.24, which
            // passes. Two points in the same place have len2 = 0 and skip the division.
            float t = len2 > 0 ? std::clamp(glm::dot(p - line[i], d) / len2, 0.0f, 1.0f) : 0.0f;
            nearest = std::min(nearest, glm::length(p - (line[i] + t * d)));
        }
        if (!(nearest <= kSignatureReach))
            fail(path, "off the racing line (" + std::to_string(static_cast<int>(nearest)) +
                           " m from it; at most " + std::to_string(static_cast<int>(kSignatureReach)) +
                           ")");
        return p;
    }

    // ------------------------------------------------------------ behaviours and fields

    void behaviours(int object, const json& arr, const std::string& path) {
        each(arr, path, [&](const json& j, const std::string& p, std::size_t) {
            keys(j, p, {"class", "fields"});
            std::string cls = text(need(j, p, "class"), at(p, "class"));
            const ClassInfo* info = Registry::get().find(cls);
            if (!info) fail(at(p, "class"), "unknown class \"" + cls + "\"");
            auto& list = d_.objects[static_cast<std::size_t>(object)].behaviours;
            list.push_back(BehaviourDef{info, p, {}});
            // Counts behaviours the loader has put there already: the first one a checkpoint's
            // entry gives has index 1.
            int bi = static_cast<int>(list.size()) - 1;
            const json* fields = opt(j, "fields");
            if (!fields) return;
            std::string fp = at(p, "fields");
            if (!fields->is_object()) fail(fp, "expected an object, found " + shown(*fields));
            // The JSON library keeps object keys sorted, so fields are stored, and later set, in
            // alphabetical order and not as the file lists them.
            for (auto it = fields->begin(); it != fields->end(); ++it) {
                const MemberInfo* m = info->find(it.key());
                std::string path = at(fp, it.key());
                if (!m || m->kind != MemberKind::Field)
                    fail(path, cls + " has no field \"" + it.key() + "\"");
                field(object, bi, *m, it.value(), path);
            }
        });
    }

    // Chooses the check by the type of the member. Plain values and material names are final here;
    // object names go to refs_, as the object may come later in the file.
    void field(int object, int bi, const MemberInfo& m, const json& v, const std::string& path) {
        FieldDef f;
        f.member = &m;
        f.path = path;
        // Never returns, because fail throws. The lines after a call to it can rely on the type
        // being right.
        auto wrong = [&]() {
            fail(path,
                 std::string("expected ") + article(valueTypeName(m.type)) + ", found " + shown(v));
        };
        // Used for entries of lists, where null or an empty name is an error; a single reference
        // may be left empty.
        auto nameAt = [&](const json& e, const std::string& p) {
            if (e.is_null() || (e.is_string() && e.get<std::string>().empty()))
                fail(p, "empty slot");
            if (!e.is_string()) fail(p, "expected an object name, found " + shown(e));
            return e.get<std::string>();
        };
        auto materialAt = [&](const json& e, const std::string& p) {
            std::string n = nameAt(e, p);
            int i = materialIndex(n);
            if (i < 0) fail(p, "no material named \"" + n + "\"");
            // Stores the scene-wide name, such as "classic_02:road", which is the name the build
            // gives the material.
            return d_.materials[static_cast<std::size_t>(i)].qualified;
        };
        // The field index of 0 is a placeholder, set once the field has been stored.
        PendingRef ref{object, bi, 0, {}, {}, m.componentType};
        switch (m.type) {
            case ValueType::Bool:
                if (!v.is_boolean()) wrong();
                f.value = v.get<bool>();
                break;
            case ValueType::Int:
                // The JSON library reads 3.0 as a floating-point number, so it is refused here;
                // the file must say 3.
                if (!v.is_number_integer()) wrong();
                f.value = integer(v, path);
                break;
            case ValueType::Float:
                if (!v.is_number()) wrong();
                // A member with its own bounds is held to them; another has only the general limit
                // on numbers.
                f.value = m.bounded ? within(v, path, m.lo, m.hi) : number(v, path);
                break;
            case ValueType::String:
                if (!v.is_string()) wrong();
                f.value = v.get<std::string>();
                break;
            case ValueType::Vec3:
                f.value = vec3(v, path);
                break;
            case ValueType::Clip:
                if (!v.is_string() && !v.is_null()) wrong();
                f.value = v.is_null() ? std::string() : v.get<std::string>();
                break;
            case ValueType::Material:
                if (v.is_null() || (v.is_string() && v.get<std::string>().empty()))
                    f.value = std::string();
                else if (v.is_string())
                    f.value = materialAt(v, path);
                else
                    wrong();
                break;
            case ValueType::MaterialList: {
                if (!v.is_array()) wrong();
                std::vector<std::string> names;
                for (std::size_t i = 0; i < v.size(); ++i)
                    names.push_back(materialAt(v[i], at(path, i)));
                f.value = std::move(names);
                break;
            }
            case ValueType::Object:
            case ValueType::Component:
                f.isReference = true;
                // Left without a name, the field gets no index and the build sets it to a null
                // Obj.
                if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) break;
                if (!v.is_string()) wrong();
                ref.names.push_back(v.get<std::string>());
                ref.paths.push_back(path);
                break;
            case ValueType::ObjectList:
            case ValueType::ComponentList:
                f.isReference = true;
                // Tells the build to set a list even when the array is empty and no name follows.
                f.list = true;
                if (!v.is_array()) wrong();
                for (std::size_t i = 0; i < v.size(); ++i) {
                    ref.names.push_back(nameAt(v[i], at(path, i)));
                    ref.paths.push_back(at(path, i));
                }
                break;
        }
        auto& fields = d_.objects[static_cast<std::size_t>(object)]
                           .behaviours[static_cast<std::size_t>(bi)]
                           .fields;
        fields.push_back(std::move(f));
        // An empty reference has nothing to look up, so it is not queued.
        if (!ref.names.empty()) {
            ref.field = static_cast<int>(fields.size()) - 1;
            refs_.push_back(std::move(ref));
        }
    }

    // What a reference field can find on an object the loader makes.
    bool carries(const ObjectDef& s, const std::string& component) const {
        if (component == "MeshRenderer") return s.render;
        if (component == "Collider") return s.collide != Collide::None;
        if (component == "RigidBody") return s.body.has_value();
        if (component == "Camera") return s.extra == Extra::Camera;
        if (component == "AudioSource") return s.extra == Extra::Voice;
        if (component == "Image" || component == "UiRect") return s.extra == Extra::Fade;
        for (auto& b : s.behaviours)
            if (b.info->name == component) return true;
        return false;
    }

    // Names may point forward in the file, so references are settled once all are known.
    void resolve() {
        // No object, behaviour or field is added during this loop, so the references into the
        // lists stay valid.
        for (auto& r : refs_) {
            FieldDef& f = d_.objects[static_cast<std::size_t>(r.object)]
                              .behaviours[static_cast<std::size_t>(r.behaviour)]
                              .fields[static_cast<std::size_t>(r.field)];
            for (std::size_t i = 0; i < r.names.size(); ++i) {
                auto it = names_.find(r.names[i]);
                if (it == names_.end()) fail(r.paths[i], "no object named \"" + r.names[i] + "\"");
                const ObjectDef& target = d_.objects[static_cast<std::size_t>(it->second)];
                // An empty component type accepts any object.
                if (!r.componentType.empty() && !carries(target, r.componentType))
                    fail(r.paths[i], "object \"" + r.names[i] + "\" has no " + r.componentType);
                // Indices are added in the order of the names, so a list keeps the order of the
                // file. If "gate" is object 7, the field receives 7.
                f.objects.push_back(it->second);
            }
        }
    }

    LevelData d_;
    std::string stem_;
    // Object name to its index in d_.objects. Banners and effects are left out.
    std::unordered_map<std::string, int> names_;
    std::vector<PendingRef> refs_;
};

// Never 0, which ghosts read as "any content".
std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = ghost::fnv1a(bytes);
    return h == 0 ? 1 : h;
}

}  // namespace

std::shared_ptr<const LevelData> parseLevel(const std::string& text, const std::string& fileName) {
    Parser p(fileName);
    LevelData d = p.run(p.parse(text));
    // Taken over the raw text, so a change in spacing alone gives a different hash.
    d.contentHash = contentHash(text);
    // Const, because scene loads share the one copy through the cache.
    return std::make_shared<const LevelData>(std::move(d));
}

std::shared_ptr<const LevelData> readLevelFile(const std::filesystem::path& file) {
    // This first Parser serves only to read the bytes with the right name in its errors;
    // parseLevel makes its own. Messages and material prefixes use the bare file name, not the
    // folder.
    return parseLevel(Parser(file.filename().string()).readFile(file), file.filename().string());
}

}  // namespace sw
