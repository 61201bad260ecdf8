// The worlds a level can be set in: the shipped file, its errors, the level's "world" key and
// what a world puts into a built level (palette, ground, music).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "content/json_reader.h"
#include "content/paths.h"
#include "content/world_data.h"
#include "content/world_level.h"
#include "content/world_scenery.h"
#include "level_fixture.h"
#include "platform/audio.h"
#include "scene_fixture.h"

namespace sw::test {
namespace {
using nlohmann::json;

// Follows a world from the shipped worlds file through the parser to a built level. The error
// tests edit a fresh copy of the shipped JSON, parse its text and compare the whole message, so
// the wording and the path are both pinned. The scenery tests call the placement directly on a
// made-up course and need no engine. The build tests launch a session first, since they look for
// components and materials that exist only after a level is built. The last test runs the gameplay
// scene, because the music changes only when a level starts there.
json shippedJson() {
    data::JsonReader r("worlds.json");
    return r.parseFile(paths::dataRoot() / "worlds.json");
}

// Goes through text, so an edit meets the same parser as a real file. Only a DataError is turned
// into its message; another kind of exception escapes and fails the test.
std::string worldsError(const json& j) {
    try {
        world::parseWorlds(j.dump(), "worlds.json");
    } catch (const data::DataError& e) {
        return e.what();
    }
    return "no error";
}

TEST(Worlds, TheShippedFileHoldsTheFiveWorldsEachWithItsOwnLook) {
    const auto& worlds = world::shippedWorlds();
    // Fatal on a mismatch, because the loop uses one index for both lists and would read past the
    // end of the ids.
    ASSERT_EQ(worlds.size(), world::kIds.size());
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        const world::WorldDef& w = worlds[i];
        SCOPED_TRACE(w.id);
        EXPECT_EQ(w.id, world::kIds[i]);
        // The clip name follows from the id: meadow must play "music_meadow".
        EXPECT_EQ(w.music, "music_" + w.id);
        EXPECT_NEAR(glm::length(w.sunDirection), 1.0f, 1e-4f);
        EXPECT_FALSE(w.scenery.empty());
        // paint() gives a null pointer for a part the palette lacks, and the build test below
        // dereferences the road's entry.
        ASSERT_NE(w.paint("road"), nullptr);
        // A player tells the worlds apart by the sky and the ground.
        for (std::size_t k = 0; k < i; ++k) {
            // The two colour distances are added, so one clear difference is enough: equal skies
            // still pass when the ground colours lie more than 0.2 apart.
            EXPECT_GT(glm::length(w.skyZenith - worlds[k].skyZenith) +
                          glm::length(w.groundColor - worlds[k].groundColor),
                      0.2f)
                << "looks like " << worlds[k].id;
        }
    }
}

// One mistake: a label for the failure output, the edit that makes it in place, and the full
// message expected.
struct BadWorlds {
    const char* what;
    std::function<void(json&)> edit;
    const char* error;
};

TEST(Worlds, EachMistakeInTheFileNamesItsPathAndReason) {
    // Each message is compared whole. Swapping the first two worlds leaves both ids known, so it
    // must give the order error, and erasing index 4 leaves four worlds, which is the count the
    // message reports.
    const BadWorlds cases[] = {
        {"unknown id", [](json& j) { j["worlds"][1]["id"] = "moon"; },
         "worlds.json: worlds[1].id: unknown world \"moon\" (meadow, canyon, alpine, harbour, "
         "volcano)"},
        {"worlds out of order", [](json& j) { std::swap(j["worlds"][0], j["worlds"][1]); },
         "worlds.json: worlds[0].id: expected \"meadow\" here: the worlds go in the order meadow, "
         "canyon, alpine, harbour, volcano"},
        {"a world missing", [](json& j) { j["worlds"].erase(4); },
         "worlds.json: worlds: expected the 5 worlds meadow, canyon, alpine, harbour, volcano, "
         "found 4"},
        {"colour out of range", [](json& j) { j["worlds"][0]["sky"]["zenith"][2] = 1.5; },
         "worlds.json: worlds[0].sky.zenith[2]: expected a number from 0 to 1, found 1.5"},
        {"sun under the horizon",
         [](json& j) {
             // A usable direction that points down: y is -0.2, so the horizon rule has to refuse
             // it.
             j["worlds"][2]["sun"]["direction"] = {0.5, -0.2, 0.1};
         },
         "worlds.json: worlds[2].sun.direction: the sun must stand above the horizon (y > 0)"},
        {"no sun direction",
         [](json& j) {
             // This also has no y above 0, yet it must be reported as a zero vector, so that test
             // has to come before the horizon rule.
             j["worlds"][2]["sun"]["direction"] = {0, 0, 0};
         },
         "worlds.json: worlds[2].sun.direction: expected a direction, found a zero vector"},
        {"fog ending before it starts", [](json& j) { j["worlds"][3]["fog"]["end"] = 50; },
         "worlds.json: worlds[3].fog.end: the fog must end beyond its start"},
        {"unknown scenery", [](json& j) { j["worlds"][4]["scenery"][0]["kind"] = "palm"; },
         "worlds.json: worlds[4].scenery[0].kind: unknown scenery kind \"palm\""},
        {"scenery listed twice",
         [](json& j) {
             // Copies the first kind over the second instead of naming one, so the two entries are
             // sure to match. The error points at the second entry.
             j["worlds"][4]["scenery"][1]["kind"] = j["worlds"][4]["scenery"][0]["kind"];
         },
         "worlds.json: worlds[4].scenery[1].kind: \"deadtree\" is listed twice"},
        {"misspelt key", [](json& j) { j["worlds"][0]["fogg"] = 1; },
         "worlds.json: worlds[0].fogg: unknown key"},
        {"palette entry without a colour",
         [](json& j) { j["worlds"][0]["palette"]["road"].erase("color"); },
         "worlds.json: worlds[0].palette.road.color: missing"},
        {"no music", [](json& j) { j["worlds"][0]["music"] = ""; },
         "worlds.json: worlds[0].music: empty clip name"},
    };
    // The shipped file is read again for each case, so an edit cannot leak into the next one.
    for (const auto& c : cases) {
        json j = shippedJson();
        c.edit(j);
        EXPECT_EQ(worldsError(j), c.error) << c.what;
    }
    // The unedited file goes through the same dump and parse, which shows that the errors above
    // come from the edits and not from the round trip.
    EXPECT_EQ(worldsError(shippedJson()), "no error");
}

// Leaving the key out is allowed and gives an empty name. Ids match by exact case, so "Alpine" is
// refused although "alpine" is known, and a number is refused for its type.
TEST(Worlds, ALevelNamesAKnownWorldOrNone) {
    registerLevelClasses();
    json level = baseLevel();
    EXPECT_EQ(parseLevel(level.dump(), "t.json")->world, "");
    level["world"] = "alpine";
    EXPECT_EQ(parseLevel(level.dump(), "t.json")->world, "alpine");
    level["world"] = "Alpine";
    EXPECT_EQ(parseError(level.dump()),
              "t.json: world: unknown world \"Alpine\" (meadow, canyon, alpine, harbour, volcano)");
    level["world"] = 3;
    EXPECT_EQ(parseError(level.dump()), "t.json: world: expected a text, found 3");
}

// Registers the level classes and launches a session before each test, since parsing needs the
// classes and building needs the engine.
class WorldBuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerLevelClasses();
        session.launch();
    }
    Obj build(const json& level, const char* file = "t.json") {
        return buildLevel(session.engine(), *parseLevel(level.dump(), file), "Level");
    }
    // Looks at the direct children only and gives null when none has the name.
    static GameObject* child(Obj root, std::string_view name) {
        for (Obj c : root->transform.children())
            if (c->name == name) return c.get();
        return nullptr;
    }
    Session session{SessionOptions{}};
};

TEST_F(WorldBuildTest, ALevelWithoutAWorldKeepsItsOwnColours) {
    Obj root = build(baseLevel());
    // The missing component is how a built level shows that it has no world.
    EXPECT_EQ(root->get<LevelWorld>(), nullptr);
    MaterialRef road = render::findMaterial("t:road");
    ASSERT_TRUE(road);
    EXPECT_EQ(road->color, glm::vec4(0.2f, 0.2f, 0.2f, 1));
}

TEST_F(WorldBuildTest, TheWorldPaintsTheCourseAndSetsItsPropsUnderTheLowestFail) {
    json level = baseLevel();
    level["world"] = "volcano";
    // The alpha of 0.5 differs from the usual 1, so the road's final colour shows which part came
    // from the world and which from the file.
    level["materials"][0]["color"] = {0.2, 0.2, 0.2, 0.5};
    // A road with kerbs and rails: the loader's own materials are painted too.
    level["objects"].push_back({{"name", "ramproad"},
                                {"type", "road"},
                                {"kerbs", "both"},
                                {"rails", "left"},
                                {"points", {{{"at", {0, 0, 0}}}, {{"at", {0, 0, 20}}}}}});
    // The lowest fail volume in the level. It is centred at y = -40 and 4 high, so its underside
    // is at -42, the height the ground is measured from below.
    level["fails"].push_back({{"position", {0, -40, 0}}, {"size", {10, 4, 10}}});
    Obj root = build(level);
    const world::WorldDef& w = world::shipped("volcano");

    const LevelWorld* lw = root->get<LevelWorld>();
    ASSERT_NE(lw, nullptr);
    // Compares addresses: the component must point at the shared shipped definition, not at a
    // copy.
    EXPECT_EQ(lw->def, &w);
    EXPECT_FLOAT_EQ(lw->groundY, -42 - w.groundDepth);

    // The file's road takes the world's colour and keeps its own see-through share; a material
    // the palette does not name keeps the file's colour.
    MaterialRef road = render::findMaterial("t:road");
    ASSERT_TRUE(road);
    EXPECT_EQ(road->color, glm::vec4(w.paint("road")->color, 0.5f));
    EXPECT_EQ(render::findMaterial("t:paint")->color, glm::vec4(1, 0, 0, 1));
    GameObject* kerbs = child(root, "ramproad");
    ASSERT_NE(kerbs, nullptr);
    // The road's kerbs and rails are child objects with their own renderers. A child not named
    // "ramproad_Kerbs" is taken for a rail.
    for (Obj c : kerbs->transform.children()) {
        const MeshRenderer* r = c->get<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        std::string part = c->name == "ramproad_Kerbs" ? "kerb" : "rail";
        // The world's id is part of the material name, which keeps "world:volcano:kerb" apart from
        // the shared "level:kerb". Painting the shared one would recolour levels that have no
        // world.
        EXPECT_EQ(r->material->name, "world:volcano:" + part) << c->name;
        EXPECT_EQ(glm::vec3(r->material->color), w.paint(part)->color) << c->name;
    }
    // The shared kerb of levels without a world is left alone.
    MaterialRef plain = render::findMaterial("level:kerb");
    ASSERT_TRUE(plain);
    EXPECT_NE(glm::vec3(plain->color), w.paint("kerb")->color);

}

// A course that doubles back on itself: 300 m north, a hairpin, 300 m south 40 m to the east.
level::LevelData hairpin(const std::string& name) {
    // Only the name differs between two of these courses, so a change in the props can come from
    // nothing else.
    level::LevelData d;
    d.name = name;
    // Multiples of 20 are exact in a float, so the loop does reach 300. Each leg gets 16 points,
    // and the step from the last of one to the first of the other is the hairpin.
    for (float z = 0; z <= 300; z += 20) d.racingPoints.push_back({0, 0, z});
    for (float z = 300; z >= 0; z -= 20) d.racingPoints.push_back({40, 0, z});
    return d;
}

// Distance seen from above, with height ignored. A line of fewer than two points gives 1e9.
float distanceToLine(glm::vec2 p, const std::vector<glm::vec3>& line) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        glm::vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z);
        glm::vec2 ab = b - a;
        // The share of the segment at which the nearest point lies, clamped so that it stays
        // between the ends. For a segment from (0, 0) to (0, 20) and a point at (30, 5) it is 100
        // / 400 = 0.25, so the distance is 30. Neighbouring points must differ, or this divides
        // zero by zero.
        float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

TEST(Scenery, PropsStayOffTheRoadCrowdItAndThinOutFarAway) {
    const world::WorldDef& w = world::shipped("harbour");  // the widest props: cranes, buildings
    // The legs run only 40 m apart, so a prop set beside one leg could land on the other. That is
    // why the distance is taken to the whole line.
    level::LevelData d = hairpin("Hairpin");
    std::vector<SceneryProp> props = world::placeScenery(d, w, -30);
    ASSERT_GT(props.size(), 50u);
    int nearer = 0, farther = 0;
    for (const SceneryProp& p : props) {
        EXPECT_EQ(p.position.y, -30);
        float off = distanceToLine({p.position.x, p.position.z}, d.racingPoints);
        // The prop's radius grows with its scale, so a crane at double scale needs twice its own
        // radius on top of the fixed clearance.
        float clear = world::kRoadClearance + world::sceneryRadius(p.kind) * p.scale;
        EXPECT_GE(off, clear) << world::kSceneryKinds[static_cast<std::size_t>(p.kind)] << " at "
                              << p.position.x << ", " << p.position.z;
        EXPECT_LE(off, world::kSceneryReach + 10);
        (off < world::kSceneryReach / 2 ? nearer : farther) += 1;
    }
    // Props within half the reach must outnumber the others by more than two to one: of 100 props,
    // at least 67.
    EXPECT_GT(nearer, 2 * farther);
    // Every kind the world lists shows up.
    for (const world::Scenery& s : w.scenery)
        EXPECT_TRUE(std::any_of(props.begin(), props.end(),
                                [&](const SceneryProp& p) { return p.kind == s.kind; }))
            << world::kSceneryKinds[static_cast<std::size_t>(s.kind)];
}

TEST(Scenery, TheSameLevelGetsTheSamePropsAndAnotherLevelOthers) {
    const world::WorldDef& w = world::shipped("meadow");
    auto a = world::placeScenery(hairpin("One"), w, 0);
    auto b = world::placeScenery(hairpin("One"), w, 0);
    auto c = world::placeScenery(hairpin("Two"), w, 0);
    ASSERT_EQ(a.size(), b.size());
    // Exact equality is meant here: the same course must give the same props down to the last bit,
    // with no tolerance.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].yaw, b[i].yaw);
        EXPECT_EQ(a[i].scale, b[i].scale);
    }
    ASSERT_FALSE(c.empty());
    EXPECT_NE(a[0].position, c[0].position);
}

TEST_F(WorldBuildTest, AWorldLevelCarriesItsPropsOnTheGround) {
    json level = baseLevel();
    level["world"] = "alpine";
    Obj root = build(level);
    const LevelWorld* lw = root->get<LevelWorld>();
    ASSERT_NE(lw, nullptr);
    ASSERT_TRUE(lw->scenery);
    ASSERT_FALSE(lw->scenery->empty());
    for (const SceneryProp& p : *lw->scenery) EXPECT_EQ(p.position.y, lw->groundY);
    // A second build of the same file shares the placement.
    Obj again = build(level);
    EXPECT_EQ(again->get<LevelWorld>()->scenery, lw->scenery);
}

// The gameplay scene's music source plays the world's track once the level starts; a level
// without a world leaves the default clip.
TEST_F(GameplaySceneTest, AWorldLevelPlaysItsWorldsMusic) {
    registerLevelClasses();
    load(true, 0);
    AudioSource* music = gp().Music->get<AudioSource>();
    ASSERT_NE(music, nullptr);
    // All three rounds use the same music source, first without a world and then with two
    // different ones.
    for (const char* name : {"", "alpine", "harbour"}) {
        json level = baseLevel();
        if (*name) level["world"] = name;
        // Put back to the default each round, so a track left by the round before cannot pass for
        // this one's.
        music->clip = AudioClip{"music"};
        Obj root = buildLevel(session.engine(), *parseLevel(level.dump(), "t.json"), "Extra");
        root.SetActive(true);
        // The level takes a frame to start, and the clip is read only after that.
        session.frame();
        EXPECT_EQ(music->clip.name, *name ? "music_" + std::string(name) : "music") << name;
        // Switched off so that this level is no longer active when the next one is built.
        root.SetActive(false);
    }
}

}  // namespace
}  // namespace sw::test
