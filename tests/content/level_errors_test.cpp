// A level file with an error stops the load with the file, the JSON path and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "level_fixture.h"

namespace sw::test {
namespace {
using nlohmann::json;

// Feeds level text to the parser and compares the complete message that comes back. The main test
// is a table: each entry makes one edit to its own copy of the base level, and parseError returns
// the message, or "no error" when the text parses. No session is launched, so names, references
// and even the components of a referenced object are judged before anything is built. The other
// tests cover the optional signature, syntax errors, files on disk, and the cache, which outlives
// a single test and is therefore cleared around its own.
class LevelErrorsTest : public ::testing::Test {
  protected:
    // The parser checks class and field names against the registered classes, so the base level
    // itself would be refused without this. It runs before each test, so registering the same
    // classes again in one process has to work.
    void SetUp() override { registerLevelClasses(); }
};

// Gives the first behaviour of an object, by default the BoostTrigger of the pad at index 2. It
// returns a reference into level, so an assignment through it edits the level itself; a copy would
// lose the change.
json& behaviour(json& level, int object = 2) { return level["objects"][object]["behaviours"][0]; }

// edit receives a level that is still valid and makes the one mistake. error is the complete
// expected message, and what labels the case when it fails.
struct BadLevel {
    const char* what;
    std::function<void(json&)> edit;
    const char* error;
};

// One message comes back for each level, so a case should hold a single mistake; with two, the
// result would depend on the order in which the parser checks things.
TEST_F(LevelErrorsTest, EachMistakeNamesItsPathAndReason) {
    const BadLevel cases[] = {
        {"level without a name", [](json& l) { l.erase("name"); }, "t.json: name: missing"},
        {"misspelt top-level key", [](json& l) { l["objetcs"] = json::array(); },
         "t.json: objetcs: unknown key"},
        {"misspelt object key",
         [](json& l) {
             // The value is a valid vector, so only the spelling is at fault. An unknown key is
             // refused rather than ignored; otherwise a typing slip would leave the object without
             // its intended position.
             l["objects"][0]["postion"] = {0, 0, 0};
         },
         "t.json: objects[0].postion: unknown key"},
        {"unknown shape", [](json& l) { l["objects"][1]["type"] = "cone"; },
         "t.json: objects[1].type: unknown type \"cone\" (box, ramp, mesh, road or empty)"},
        {"undefined material", [](json& l) { l["objects"][0]["material"] = "gravel"; },
         "t.json: objects[0].material: no material named \"gravel\""},
        {"short vector",
         [](json& l) {
             // A wrong number of components is reported for the vector as a whole. A wrong
             // component, as in the next case, is reported with its index.
             l["objects"][0]["position"] = {1, 2};
         },
         "t.json: objects[0].position: expected [x, y, z], found an array"},
        {"text in a vector", [](json& l) { l["objects"][0]["size"][1] = "tall"; },
         "t.json: objects[0].size[1]: expected a number, found \"tall\""},
        {"flat box",
         [](json& l) {
             // One zero side is enough to fail, even with the other two above 0.
             l["objects"][0]["size"] = {12, 0, 100};
         },
         "t.json: objects[0].size: every side must be above 0"},
        {"solid trigger", [](json& l) { l["objects"][2]["solid"] = true; },
         "t.json: objects[2].trigger: a trigger volume cannot also be solid"},
        {"mesh with a stray vertex",
         [](json& l) {
             // Four vertices make one triangle and leave one over, so the count has to be a
             // multiple of three.
             l["objects"][3] = {{"type", "mesh"},
                                {"triangles", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}}};
         },
         "t.json: objects[3].triangles: expected vertices three at a time, found 4"},
        {"two objects with one name", [](json& l) { l["objects"][1]["name"] = "road"; },
         "t.json: objects[1].name: another object is already named \"road\""},
        {"a name taken by the loader", [](json& l) { l["objects"][3]["name"] = "Finish"; },
         "t.json: finish: another object is already named \"Finish\""},
        {"duplicate material", [](json& l) { l["materials"][1]["name"] = "road"; },
         "t.json: materials[1].name: another material is named \"road\""},
        {"colour out of range", [](json& l) { l["materials"][0]["color"][2] = 2; },
         "t.json: materials[0].color[2]: expected a number from 0 to 1, found 2"},
        {"unknown class", [](json& l) { behaviour(l)["class"] = "Booster"; },
         "t.json: objects[2].behaviours[0].class: unknown class \"Booster\""},
        {"unknown field", [](json& l) { behaviour(l)["fields"]["boostTime"] = 2; },
         "t.json: objects[2].behaviours[0].fields.boostTime: BoostTrigger has no field "
         "\"boostTime\""},
        {"a static is not a field", [](json& l) { behaviour(l)["fields"]["boost"] = true; },
         "t.json: objects[2].behaviours[0].fields.boost: BoostTrigger has no field \"boost\""},
        {"a handler is not a field",
         [](json& l) {
             l["objects"][3]["behaviours"] = {{{"class", "LevelProbe"}, {"fields", {{"Poke", 1}}}}};
         },
         "t.json: objects[3].behaviours[0].fields.Poke: LevelProbe has no field \"Poke\""},
        {"text for a number", [](json& l) { behaviour(l)["fields"]["stopBoost_time"] = "two"; },
         "t.json: objects[2].behaviours[0].fields.stopBoost_time: expected a number, found "
         "\"two\""},
        {"number for a flag", [](json& l) { behaviour(l)["fields"]["canCam"] = 1; },
         "t.json: objects[2].behaviours[0].fields.canCam: expected a flag, found 1"},
        {"fraction for an integer",
         [](json& l) {
             // 2.5 is refused rather than cut down to 2.
             l["objects"][3]["behaviours"] = {
                 {{"class", "LevelProbe"}, {"fields", {{"count", 2.5}}}}};
         },
         "t.json: objects[3].behaviours[0].fields.count: expected an integer, found 2.5"},
        {"integer too large",
         [](json& l) {
             // 4294967296 is 2 to the power 32. Cut down to 32 bits it would turn into 0 without a
             // word, so the range is checked before the value is stored.
             l["objects"][3]["behaviours"] = {
                 {{"class", "LevelProbe"}, {"fields", {{"count", 4294967296LL}}}}};
         },
         "t.json: objects[3].behaviours[0].fields.count: integer out of range"},
        {"missing reference in an array",
         [](json& l) {
             // The first two names exist and the third does not. Indices count from 0, so the path
             // ends in objs[2], and one bad name stops the load even though the rest resolve.
             l["objects"][4] = {
                 {"name", "switch"},
                 {"type", "empty"},
                 {"trigger", true},
                 {"behaviours",
                  {{{"class", "Activator"}, {"fields", {{"objs", {"road", "crate", "gate"}}}}}}}};
         },
         "t.json: objects[4].behaviours[0].fields.objs[2]: no object named \"gate\""},
        {"empty slot",
         [](json& l) {
             // A null is accepted for a field that holds one reference, but not as an entry of an
             // array.
             l["objects"][4] = {
                 {"type", "empty"},
                 {"trigger", true},
                 {"behaviours",
                  {{{"class", "Activator"}, {"fields", {{"objs", {"road", nullptr}}}}}}}};
         },
         "t.json: objects[4].behaviours[0].fields.objs[1]: empty slot"},
        {"empty name as a slot",
         [](json& l) {
             l["objects"][4] = {
                 {"type", "empty"},
                 {"trigger", true},
                 {"behaviours", {{{"class", "DeActivator"}, {"fields", {{"objs", {""}}}}}}}};
         },
         "t.json: objects[4].behaviours[0].fields.objs[0]: empty slot"},
        {"a single name for an array",
         [](json& l) {
             // A single name is not wrapped into a list of one: the value must be an array even
             // for one object.
             l["objects"][4] = {
                 {"type", "empty"},
                 {"trigger", true},
                 {"behaviours", {{{"class", "Activator"}, {"fields", {{"objs", "road"}}}}}}};
         },
         "t.json: objects[4].behaviours[0].fields.objs: expected an array of object names, found "
         "\"road\""},
        {"body reference to an object without one",
         [](json& l) {
             // roll_objs refers to bodies, so it is not enough that an object exists. The crate
             // has a RigidBody and passes; the road is solid but has none, so entry 1 fails.
             l["objects"][4] = {
                 {"type", "empty"},
                 {"trigger", true},
                 {"behaviours",
                  {{{"class", "StartRoll"}, {"fields", {{"roll_objs", {"crate", "road"}}}}}}}};
         },
         "t.json: objects[4].behaviours[0].fields.roll_objs[1]: object \"road\" has no RigidBody"},
        {"undefined material in a field",
         [](json& l) {
             // The reason reads the same as for an object's own material; only the path differs,
             // ending at the behaviour's field.
             l["objects"][3]["behaviours"] = {
                 {{"class", "ChangeOffset"}, {"fields", {{"_mat", "gravel"}}}}};
         },
         "t.json: objects[3].behaviours[0].fields._mat: no material named \"gravel\""},
        {"reference inside a child",
         [](json& l) {
             // Children are checked like top-level objects, and the path gains one step for each
             // level of nesting.
             l["objects"][1]["children"] = {
                 {{"type", "empty"},
                  {"trigger", true},
                  {"behaviours", {{{"class", "Activator"}, {"fields", {{"objs", {"nowhere"}}}}}}}}};
         },
         "t.json: objects[1].children[0].behaviours[0].fields.objs[0]: no object named "
         "\"nowhere\""},
        {"reference from a checkpoint",
         [](json& l) {
             // Places that the loader makes can carry behaviours too, and their references go
             // through the same check.
             l["checkpoints"][0]["behaviours"] = {
                 {{"class", "Activator"}, {"fields", {{"objs", {"gate"}}}}}};
         },
         "t.json: checkpoints[0].behaviours[0].fields.objs[0]: no object named \"gate\""},
        {"no checkpoint", [](json& l) { l["checkpoints"] = json::array(); },
         "t.json: checkpoints: expected an array of at least one checkpoint (one at the start)"},
        {"fail volume without a size", [](json& l) { l["fails"][0].erase("size"); },
         "t.json: fails[0].size: missing"},
        {"no finish", [](json& l) { l.erase("finish"); }, "t.json: finish: missing"},
        {"two intro cameras", [](json& l) { l["intro"]["cameras"].erase(2); },
         "t.json: intro.cameras: expected three cameras, found an array"},
        {"shot without a length", [](json& l) { l["intro"]["cameras"][1].erase("time"); },
         "t.json: intro.cameras[1].time: missing"},
        {"racing line of one point", [](json& l) { l["racingLine"].erase(1); },
         "t.json: racingLine: expected an array of at least two points"},
        {"negative target speed", [](json& l) { l["racingLine"][0]["speed"] = -5; },
         "t.json: racingLine[0].speed: a target speed cannot be negative"},
        {"racing point's road up of no length",
         [](json& l) { l["racingLine"][1]["up"] = json::array({0, 0, 0}); },
         "t.json: racingLine[1].up: the road's up needs a direction"},
        {"time limit of no time", [](json& l) { l["timeLimit"] = 0; },
         "t.json: timeLimit: expected a number from 1 to 86400, found 0"},
        {"time limit as text", [](json& l) { l["timeLimit"] = "2 minutes"; },
         "t.json: timeLimit: expected a number, found \"2 minutes\""},
        {"signature without its words",
         [](json& l) {
             // The position lies on the racing line, so the absent text is the one mistake.
             l["signature"] = {{"position", {0, 0.6, 40}}};
         },
         "t.json: signature.text: missing"},
        {"signature of empty words",
         [](json& l) {
             l["signature"] = {{"text", ""}, {"position", {0, 0.6, 40}}};
         },
         "t.json: signature.text: empty text"},
        {"signature of a piece not in the level",
         [](json& l) {
             // The piece has to name an object that exists in this level, just like a reference in
             // a behaviour.
             l["signature"] = {{"text", "the jump"}, {"piece", "Jump9"}, {"position", {0, 0.6, 40}}};
         },
         "t.json: signature.piece: no object named \"Jump9\""},
        {"signature away from the course",
         [](json& l) {
             // The line runs along x 0, so x 20 is 20 m to its side, well over the limit of 3.
             l["signature"] = {{"text", "the jump"}, {"position", {20, 0.6, 40}}};
         },
         "t.json: signature.position: off the racing line (20 m from it; at most 3)"},
        {"signature beyond the line's end",
         [](json& l) {
             // The line ends at z 95 and is not extended past its last point: z 105 is 10 m from
             // that end, although it lies straight ahead.
             l["signature"] = {{"text", "the jump"}, {"position", {0, 0.6, 105}}};
         },
         "t.json: signature.position: off the racing line (10 m from it; at most 3)"},
        {"approach off the course",
         [](json& l) {
             // The distance is taken in three dimensions. This point is above the course at x 0,
             // and its height of 9 alone puts it too far away. The signature's own position is
             // fine, so the path names the approach.
             l["signature"] = {{"text", "the jump"},
                               {"position", {0, 0.6, 40}},
                               {"approach", {{"position", {0, 9, 10}}}}};
         },
         "t.json: signature.approach.position: off the racing line (8 m from it; at most 3)"},
        {"misspelt approach key",
         [](json& l) {
             // The check for unknown keys reaches into nested parts as well; the approach position
             // beside it is valid.
             l["signature"] = {{"text", "the jump"},
                               {"position", {0, 0.6, 40}},
                               {"approach", {{"position", {0, 0.3, 10}}, {"heading", 0}}}};
         },
         "t.json: signature.approach.heading: unknown key"},
        {"objects not an array",
         [](json& l) {
             // A braced list whose entries are all pairs starting with a string becomes a JSON
             // object, so this is {"road": 1}. The list {1, 2} further up has no such pairs and
             // becomes an array.
             l["objects"] = {{"road", 1}};
         },
         "t.json: objects: expected an array, found an object"},
    };
    // Each case starts from a fresh copy, so no mistake carries over into the next. The edited
    // level goes through text again, as a file would. EXPECT_EQ lets the later cases run after a
    // failure and prints what, which tells the cases apart.
    for (const BadLevel& c : cases) {
        json level = baseLevel();
        c.edit(level);
        EXPECT_EQ(parseError(level.dump()), c.error) << c.what;
    }
}

// The table relies on this: if the base level had an error of its own, a case could report that
// one instead of the mistake it makes.
TEST_F(LevelErrorsTest, TheBaseLevelIsValid) { EXPECT_EQ(parseError(kBaseLevel), "no error"); }

// The signature is optional: a level without one has none; one given is carried as written.
TEST_F(LevelErrorsTest, ASignatureIsCarriedWhenGiven) {
    // Without the key the optional stays empty, which callers can test before they read it.
    EXPECT_FALSE(parseLevel(kBaseLevel, "t.json")->signature);
    json level = baseLevel();
    // At x 1 the position is 1 m from the racing line, within the 3 m allowed. The approach gives
    // no rotation, which the last check below expects to read as zero.
    level["signature"] = {{"text", "the long straight"},
                          {"piece", "road"},
                          {"position", {1, 0.6, 50}},
                          {"rotation", {0, 5, 0}},
                          {"approach", {{"position", {0, 0.3, 20}}}}};
    const auto d = parseLevel(level.dump(), "t.json");
    ASSERT_TRUE(d->signature);
    const level::SignatureDef& s = *d->signature;
    EXPECT_EQ(s.text, "the long straight");
    EXPECT_EQ(s.piece, "road");
    // An exact comparison works here: the value from the file is not computed with, only narrowed
    // to float, and 0.6 narrows to the same float as the literal 0.6f.
    EXPECT_EQ(s.position, glm::vec3(1, 0.6f, 50));
    EXPECT_EQ(s.rotation, glm::vec3(0, 5, 0));
    ASSERT_TRUE(s.approachPosition);
    EXPECT_EQ(*s.approachPosition, glm::vec3(0, 0.3f, 20));
    EXPECT_EQ(s.approachRotation, glm::vec3(0));
}

TEST_F(LevelErrorsTest, BrokenJsonNamesTheFileAndTheLine) {
    // The stray comma comes right after the bracket on the third line of the text, so the parser
    // has to stop there.
    std::string text = "{\n  \"name\": \"x\",\n  \"objects\": [,]\n}";
    std::string e = parseError(text, "classic_02.json");
    // rfind with a start of 0 can match only at the beginning, which makes this a prefix test. The
    // words after the line number come from the JSON library and are left open.
    EXPECT_EQ(e.rfind("classic_02.json: not valid JSON: parse error at line 3", 0), 0u) << e;
}

TEST_F(LevelErrorsTest, AFileNamesItselfByItsFileName) {
    auto dir = std::filesystem::temp_directory_path() / "stuntway_level_errors";
    std::filesystem::create_directories(dir);
    json level = baseLevel();
    level["objects"][2]["behaviours"][0]["class"] = "Booster";
    { std::ofstream(dir / "classic_02.json") << level.dump(); }
    // A try block is used rather than EXPECT_THROW because the message itself is compared.
    // ADD_FAILURE is reached only if the call returns without throwing.
    try {
        readLevelFile(dir / "classic_02.json");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The file was opened by its full path, but the message begins with the bare file name,
        // without the folder.
        EXPECT_STREQ(e.what(),
                     "classic_02.json: objects[2].behaviours[0].class: unknown class \"Booster\"");
    }
    try {
        readLevelFile(dir / "missing.json");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "missing.json: cannot read the file");
    }
    std::filesystem::remove_all(dir);
}

// A file that failed is not kept: once fixed, the next load reads it again.
TEST_F(LevelErrorsTest, AFailedFileIsReadAgainOnceFixed) {
    // The cache is shared by the whole process, so it is emptied first in case an earlier test has
    // filled it.
    clearLevelCache();
    auto dir = std::filesystem::temp_directory_path() / "stuntway_level_cache";
    std::filesystem::create_directories(dir);
    auto file = dir / "level.json";
    { std::ofstream(file) << "{ broken"; }
    // The failed read must leave nothing behind, neither an empty entry nor the error, or the call
    // after the rewrite could not succeed.
    EXPECT_THROW(cachedLevel(file), std::runtime_error);
    { std::ofstream(file) << kBaseLevel; }
    auto first = cachedLevel(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Probe level");
    { std::ofstream(file) << "{ broken again"; }
    // The file is broken again by now, so getting the same pointer back shows that it was not read
    // a second time.
    EXPECT_EQ(cachedLevel(file), first);  // parsed once per process
    // Drops the entry, so that later tests do not meet a level whose file is about to be deleted.
    clearLevelCache();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sw::test
