/*
 * Turns the worlds file into WorldDefs, checking values as they are read and passing each one's
 * JSON path along for error messages. loadWorlds() reads the text, parseWorlds() parses it, and
 * readWorlds() calls readWorld() per entry and holds the list to kIds' order and length. That
 * order is what lets shipped() use an id's index directly as a position in the list.
 * shippedWorlds() loads once and keeps the result.
 */
#include "content/world_data.h"

#include <cmath>

#include "content/json_reader.h"
#include "content/paths.h"

namespace sw::world {
namespace {
using data::at;
using data::Json;
using data::JsonReader;

// Compares characters, not pointers, since name is a string_view. The first match wins.
template <std::size_t N>
int indexIn(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

glm::vec3 colour(const JsonReader& r, const Json& j, const std::string& p) {
    glm::vec3 c = r.vec3(j, p);
    // Each channel is checked under its own path, so an error can point at worlds[2].fog.color[1].
    for (std::size_t i = 0; i < 3; ++i) r.within(j[i], at(p, i), 0, 1);
    return c;
}

// A direction of unit length towards the sun, above the horizon (a sun below it would light
// the ground from underneath and cast no shadow on it).
glm::vec3 sunDirection(const JsonReader& r, const Json& j, const std::string& p) {
    glm::vec3 d = r.vec3(j, p);
    float len = glm::length(d);
    // Written as a negated comparison so that a NaN length fails too, and the division below never
    // sees a length near zero.
    if (!(len > 1e-3f)) r.fail(p, "expected a direction, found a zero vector");
    d /= len;
    // Tested after scaling to unit length, so only the angle counts: 0.05 is about 3 degrees above
    // the horizon. {10, 1, 0} scales to y = 0.0995 and passes, while {100, 1, 0} scales to 0.01
    // and fails.
    if (d.y < 0.05f) r.fail(p, "the sun must stand above the horizon (y > 0)");
    return d;
}

WorldDef readWorld(const JsonReader& r, const Json& j, const std::string& p) {
    r.keys(j, p, {"id", "sky", "sun", "ambient", "fog", "ground", "palette", "scenery", "music"});
    WorldDef w;
    w.id = r.text(r.need(j, p, "id"), at(p, "id"));
    // Only membership is checked here; readWorlds() checks the position.
    if (idIndex(w.id) < 0) r.fail(at(p, "id"), "unknown world \"" + w.id + "\" (" + idList() + ")");

    const std::string sp = at(p, "sky");
    const Json& sky = r.need(j, p, "sky");
    r.keys(sky, sp, {"horizon", "zenith", "clouds", "cloudColor"});
    // Must be read before the cloud colour, whose default mixes it with white: a horizon channel
    // of 0.6 gives 0.75 + 0.25 * 0.6 = 0.9.
    w.skyHorizon = colour(r, r.need(sky, sp, "horizon"), at(sp, "horizon"));
    w.skyZenith = colour(r, r.need(sky, sp, "zenith"), at(sp, "zenith"));
    w.clouds = r.within(r.need(sky, sp, "clouds"), at(sp, "clouds"), 0, 1);
    // White clouds a little tinted by the sky, unless the world says otherwise.
    w.cloudColor = glm::mix(glm::vec3(1), w.skyHorizon, 0.25f);
    if (const Json* c = JsonReader::opt(sky, "cloudColor"))
        w.cloudColor = colour(r, *c, at(sp, "cloudColor"));

    const std::string sunp = at(p, "sun");
    const Json& sun = r.need(j, p, "sun");
    r.keys(sun, sunp, {"direction", "color"});
    w.sunDirection = sunDirection(r, r.need(sun, sunp, "direction"), at(sunp, "direction"));
    w.sunColor = colour(r, r.need(sun, sunp, "color"), at(sunp, "color"));
    w.ambient = colour(r, r.need(j, p, "ambient"), at(p, "ambient"));

    const std::string fp = at(p, "fog");
    const Json& fog = r.need(j, p, "fog");
    r.keys(fog, fp, {"color", "start", "end"});
    w.fogColor = colour(r, r.need(fog, fp, "color"), at(fp, "color"));
    w.fogStart = r.within(r.need(fog, fp, "start"), at(fp, "start"), 0, 5000);
    w.fogEnd = r.within(r.need(fog, fp, "end"), at(fp, "end"), 0, 5000);
    // Equal distances are refused as well, so fogEnd - fogStart is above zero for whoever divides
    // by it.
    if (!(w.fogEnd > w.fogStart)) r.fail(at(fp, "end"), "the fog must end beyond its start");

    const std::string gp = at(p, "ground");
    const Json& ground = r.need(j, p, "ground");
    r.keys(ground, gp, {"color", "depth"});
    w.groundColor = colour(r, r.need(ground, gp, "color"), at(gp, "color"));
    w.groundDepth = r.within(r.need(ground, gp, "depth"), at(gp, "depth"), 0, 100);

    const std::string pp = at(p, "palette");
    const Json& palette = r.object(r.need(j, p, "palette"), pp);
    for (auto it = palette.begin(); it != palette.end(); ++it) {
        // "comment" is reserved for notes, so a level material of that name can't be painted from
        // here.
        if (it.key() == "comment") continue;
        const std::string mp = at(pp, it.key());
        r.keys(it.value(), mp, {"color", "texture"});
        // With no "texture" key the string stays empty, which painted() in world_level.cpp reads
        // as keeping the level's own texture.
        Paint paint;
        paint.material = it.key();
        paint.color = colour(r, r.need(it.value(), mp, "color"), at(mp, "color"));
        if (const Json* t = JsonReader::opt(it.value(), "texture"))
            paint.texture = r.text(*t, at(mp, "texture"));
        w.palette.push_back(std::move(paint));
    }

    const std::string scp = at(p, "scenery");
    const Json& scenery = r.array(r.need(j, p, "scenery"), scp);
    for (std::size_t i = 0; i < scenery.size(); ++i) {
        const std::string kp = at(scp, i);
        r.keys(scenery[i], kp, {"kind", "density", "scale"});
        Scenery s;
        std::string kind = r.text(r.need(scenery[i], kp, "kind"), at(kp, "kind"));
        s.kind = sceneryIndex(kind);
        if (s.kind < 0) r.fail(at(kp, "kind"), "unknown scenery kind \"" + kind + "\"");
        // Refusing repeats also bounds the list at one entry per kind, so this scan stays short.
        for (const Scenery& other : w.scenery)
            if (other.kind == s.kind) r.fail(at(kp, "kind"), "\"" + kind + "\" is listed twice");
        s.density = r.within(r.need(scenery[i], kp, "density"), at(kp, "density"), 0, 20);
        // When left out, Scenery's default scale of 1 stands.
        if (const Json* v = JsonReader::opt(scenery[i], "scale"))
            s.scale = r.within(*v, at(kp, "scale"), 0.1f, 10);
        w.scenery.push_back(s);
    }

    w.music = r.text(r.need(j, p, "music"), at(p, "music"));
    if (w.music.empty()) r.fail(at(p, "music"), "empty clip name");
    return w;
}

std::vector<WorldDef> readWorlds(const JsonReader& r, const Json& j) {
    r.keys(j, "", {"worlds"});
    const Json& list = r.array(r.need(j, "", "worlds"), "worlds");
    std::vector<WorldDef> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        WorldDef w = readWorld(r, list[i], at("worlds", i));
        // Catches swapped and repeated ids alike: "canyon" in first place has index 1, not 0, and
        // a second "meadow" at place 1 has index 0. A sixth entry fails here too, as no id has
        // index 5, and the size test in the message keeps kIds from being read past its end.
        if (idIndex(w.id) != static_cast<int>(i))
            r.fail(at(at("worlds", i), "id"),
                   "expected \"" + std::string(i < kIds.size() ? kIds[i] : "") +
                       "\" here: the worlds go in the order " + idList());
        out.push_back(std::move(w));
    }
    // Only a list that is too short gets this far.
    if (out.size() != kIds.size())
        r.fail("worlds", "expected the " + std::to_string(kIds.size()) + " worlds " + idList() +
                             ", found " + std::to_string(out.size()));
    return out;
}
}  // namespace

int idIndex(std::string_view id) { return indexIn(kIds, id); }
int sceneryIndex(std::string_view kind) { return indexIn(kSceneryKinds, kind); }

std::string idList() {
    std::string s;
    for (const char* id : kIds) {
        if (!s.empty()) s += ", ";
        s += id;
    }
    return s;
}

// Null means this world leaves the material alone. The pointer is into palette, so it lasts only
// while the WorldDef lives and its palette is unchanged.
const Paint* WorldDef::paint(std::string_view material) const {
    for (const Paint& p : palette)
        if (p.material == material) return &p;
    return nullptr;
}

std::vector<WorldDef> parseWorlds(std::string_view text, const std::string& fileName) {
    JsonReader r(fileName);
    return readWorlds(r, r.parse(text));
}

// Reading uses a reader named by the full path, while parsing gets the bare file name, which keeps
// content errors short: "worlds.json: worlds[2]...".
std::vector<WorldDef> loadWorlds(const std::filesystem::path& file) {
    std::string text = JsonReader(file.string()).readFile(file);
    return parseWorlds(text, file.filename().string());
}

// The list is const and lives until the program ends, so pointers to its entries may be kept, as
// LevelWorld::def does. A failed load throws and is tried again on the next call.
const std::vector<WorldDef>& shippedWorlds() {
    static const std::vector<WorldDef> worlds = loadWorlds(paths::dataRoot() / "worlds.json");
    return worlds;
}

// The id is checked before the file is touched, so an unknown one throws without loading anything,
// and -1 never reaches the cast.
const WorldDef& shipped(std::string_view id) {
    int i = idIndex(id);
    if (i < 0) throw data::DataError("no world \"" + std::string(id) + "\" (" + idList() + ")");
    return shippedWorlds()[static_cast<std::size_t>(i)];
}

}  // namespace sw::world
