// What a level file becomes in the scene: the course pieces with their renderers, colliders and
// bodies, the loader's own places (checkpoints, fail volumes, finish, stars, intro), and the
// listed behaviours with their fields filled by name.
#include <gtest/gtest.h>

#include <cmath>

#include "app/session.h"
#include "content/level_start.h"
#include "content/racing_line.h"
#include "level_fixture.h"
#include "platform/timeline.h"
#include "play/starting_cams.h"
#include "track/boost_zones.h"
#include "track/checkpoints.h"
#include "track/stars.h"
#include "track/volume_switches.h"

namespace sw::test {
namespace {
using nlohmann::json;

// Edits a copy of the base level as JSON, dumps it to text, runs it through parseLevel and
// buildLevel, and reads the resulting tree back by object name. The fixture builds in a launched
// session, and gtest makes a new fixture, hence a new session, for each test. A built tree comes
// back inactive, so fields and colliders can be read before a behaviour has woken; tests about
// waking or driving activate the root themselves. Tests that need two builds call buildLevel
// directly instead of build(). The wedge test needs no scene and checks the triangles alone.
class LevelBuildTest : public ::testing::Test {
  protected:
    // Registration comes first: the parser looks up behaviour classes and their fields by name and
    // refuses a level that uses one it does not know. The base level's pad already carries a
    // BoostTrigger.
    void SetUp() override {
        registerLevelClasses();
        session.launch();
    }
    // The text is parsed under the name t.json, which is why material names in these tests begin
    // with "t:". A mistake in the JSON throws out of here and fails the test.
    Obj build(const json& level, const char* root = "Level") {
        return buildLevel(session.engine(), *parseLevel(level.dump(), "t.json"), root);
    }
    // Searches depth first, parent before children, and returns the first object with the name;
    // the root itself can match. It follows transforms rather than asking the scene, so it finds
    // inactive objects and stays inside the one tree it is given, which the tests with two builds
    // depend on.
    static GameObject& named(Obj root, std::string_view name) {
        GameObject* found = nullptr;
        // Held in a std::function because a plain lambda cannot call itself by name. Once found is
        // set, the calls still pending return at once, so a later object of the same name cannot
        // replace it.
        std::function<void(Obj)> walk = [&](Obj o) {
            if (found || !o) return;
            if (o->name == name) found = o.get();
            for (Obj c : o->transform.children()) walk(c);
        };
        walk(root);
        // Throwing instead of returning null lets callers use the result without a check; gtest
        // reports the exception as a failure, with the missing name in it.
        if (!found) throw std::runtime_error("no object " + std::string(name));
        return *found;
    }
    // Compares each axis by itself to within a thousandth, which absorbs float rounding in
    // positions and angles.
    static void near(glm::vec3 a, glm::vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
    Session session{SessionOptions{}};
};

TEST_F(LevelBuildTest, TheRootIsInactiveAndCarriesTheLineAndTheStart) {
    // The caller's name goes on the root, while the name written in the file ends up in
    // LevelStart::levelName, so the two may differ.
    Obj root = build(baseLevel(), "Classic 1");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Classic 1");
    EXPECT_FALSE(root->activeSelf());
    const RacingLine* line = root->get<RacingLine>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 2u);
    near(line->points[1], {0, 0.6f, 95});
    // One speed for each point, in the same order: 50 at the first point, 0 at the last.
    EXPECT_EQ(line->speeds, (std::vector<float>{50, 0}));
    const LevelStart* start = root->get<LevelStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->levelName, "Probe level");
    near(start->position, {0, 0.3f, 0});
    near(start->rotation, {0, 90, 0});
    // Nothing under the root is in the scene's live set until the level is activated.
    EXPECT_FALSE(named(root, "road").activeInHierarchy());
}

TEST_F(LevelBuildTest, CoursePiecesGetRendererColliderAndBody) {
    // The base level holds four objects, numbered 0 to 3: road, crate, pad and probe. Writing to
    // index 3 replaces the probe; writing to 4 and then 5 appends, since operator[] grows a JSON
    // array up to the index. Skipping an index would leave a null entry in the list.
    json l = baseLevel();
    l["objects"][3] = {{"name", "jump"},         {"type", "ramp"},     {"position", {0, 1, 40}},
                       {"rotation", {0, 30, 0}}, {"size", {8, 2, 10}}, {"material", "paint"}};
    l["objects"][4] = {{"name", "slab"},
                       {"type", "mesh"},
                       {"material", "road"},
                       {"triangles", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}}};
    // An empty has no shape of its own and gets its collider here because solid is set. The jump
    // and the slab do not mention solid and still get theirs.
    l["objects"][5] = {{"name", "wall"}, {"type", "empty"}, {"solid", true}, {"size", {1, 5, 20}}};
    Obj root = build(l);

    GameObject& road = named(root, "road");
    near(road.transform.localPosition(), {0, -0.5f, 50});
    ASSERT_NE(road.get<MeshRenderer>(), nullptr);
    EXPECT_EQ(road.get<MeshRenderer>()->shape, MeshShape::Box);
    near(road.get<MeshRenderer>()->size, {12, 1, 100});
    ASSERT_NE(road.get<MeshRenderer>()->material, nullptr);
    // The name is prefixed with the file name without its extension: road in t.json becomes
    // t:road.
    EXPECT_EQ(road.get<MeshRenderer>()->material->name, "t:road");
    ASSERT_NE(road.get<BoxCollider>(), nullptr);
    EXPECT_FALSE(road.get<BoxCollider>()->isTrigger);
    near(road.get<BoxCollider>()->size, {12, 1, 100});
    EXPECT_EQ(road.get<RigidBody>(), nullptr);

    GameObject& crate = named(root, "crate");
    ASSERT_NE(crate.get<RigidBody>(), nullptr);
    EXPECT_TRUE(crate.get<RigidBody>()->isKinematic);
    EXPECT_FLOAT_EQ(crate.get<RigidBody>()->mass, 20);
    EXPECT_EQ(crate.get<MeshRenderer>()->material->texture, "checker");

    GameObject& pad = named(root, "pad");
    ASSERT_NE(pad.get<BoxCollider>(), nullptr);
    EXPECT_TRUE(pad.get<BoxCollider>()->isTrigger);

    GameObject& jump = named(root, "jump");
    EXPECT_EQ(jump.get<MeshRenderer>()->shape, MeshShape::Ramp);
    near(jump.transform.localEulerAngles(), {0, 30, 0});
    ASSERT_NE(jump.get<MeshCollider>(), nullptr);
    const auto& wedge = jump.get<MeshCollider>()->triangles;
    // A wedge has five faces: two triangular sides, then the bottom, the tall back and the slope
    // at two triangles each. That is 2 + 3 x 2 = 8 triangles, or 24 vertices, as the list repeats
    // shared corners.
    ASSERT_EQ(wedge.size(), 24u);
    // The wedge fills the ramp's box, with its high edge at +z and its low edge at -z.
    float top = -1, lowFrontTop = 1;
    // The size {8, 2, 10} gives half extents of 4, 1 and 5 around the object's origin. top starts
    // at the bottom of the box and rises to the highest vertex. lowFrontTop starts at 1 and takes
    // -y of the vertices at -z: one on the bottom gives 1 and changes nothing, while one at the
    // top would pull it down to -1.
    for (glm::vec3 v : wedge) {
        EXPECT_LE(std::abs(v.x), 4.0f + 1e-4f);
        EXPECT_LE(std::abs(v.y), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(v.z), 5.0f + 1e-4f);
        top = std::max(top, v.y);
        if (v.z < 0) lowFrontTop = std::min(lowFrontTop, -v.y);
    }
    EXPECT_FLOAT_EQ(top, 1);
    EXPECT_FLOAT_EQ(lowFrontTop, 1);  // every -z vertex lies on the bottom

    GameObject& slab = named(root, "slab");
    // The triangle from the file is both drawn and used for collision, so renderer and collider
    // each hold its three vertices.
    EXPECT_EQ(slab.get<MeshRenderer>()->vertices.size(), 3u);
    ASSERT_NE(slab.get<MeshCollider>(), nullptr);
    EXPECT_EQ(slab.get<MeshCollider>()->triangles.size(), 3u);

    GameObject& wall = named(root, "wall");
    EXPECT_EQ(wall.get<MeshRenderer>(), nullptr);
    ASSERT_NE(wall.get<BoxCollider>(), nullptr);
    EXPECT_FALSE(wall.get<BoxCollider>()->isTrigger);
}

// The ramp's slope faces up and back, so a car driving along +z meets it from the low side.
TEST(RampWedge, FacesWindOutwardsAndTheSlopeFacesTheApproach) {
    auto tris = level::rampTriangles({8, 2, 10});
    // The slope rises from y -1 at z -5 to y 1 at z 5, so at z 2.5 its surface is at 0.5. The
    // point is therefore 1 below the slope and 0.5 above the bottom.
    const glm::vec3 inside{0, -0.5f, 2.5f};  // under the slope, above the bottom
    bool slopeSeen = false;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        // The cross product of two edges points to the side from which the vertices run
        // counter-clockwise, so its direction shows the winding. It is not normalised, as only
        // signs are compared.
        glm::vec3 n = glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
        glm::vec3 centre = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
        // The wedge is convex, so the way from an inner point to the centre of a face leads
        // outwards. A normal that agrees with it gives a positive dot product; a face wound the
        // other way gives a negative one.
        EXPECT_GT(glm::dot(n, centre - inside), 0) << "triangle " << i / 3 << " faces inwards";
        // Only the slope can face up: the bottom's normal points down, and the sides and back are
        // upright. Rising 2 over a run of 10, the slope has its normal along (0, 10, -2), hence
        // the negative z.
        if (n.y > 0) {
            slopeSeen = true;
            EXPECT_LT(n.z, 0);
        }
    }
    // Without this, the check on n.z would be skipped unnoticed if no triangle faced up.
    EXPECT_TRUE(slopeSeen);
}

// The start and finish stand under a gantry, later checkpoints under arches, each spanning its
// volume; boost pads and shrink zones are drawn as their pieces (a shrink zone opaque, glowing
// in its colour) and keep their colliders; a shrink-coloured floor that is no zone stays a box.
TEST_F(LevelBuildTest, MarkersBoostPadsAndShrinkZonesAreDrawnAsTheirPieces) {
    json l = baseLevel();
    l["materials"].push_back({{"name", "boost"}, {"color", {0.1, 0.9, 1}}, {"texture", "stripes"}});
    l["materials"].push_back({{"name", "shrink"}, {"color", {0.3, 0.9, 0.4, 0.35}}});
    l["objects"].push_back({{"name", "Pad"}, {"position", {0, 0.03, 10}}, {"size", {6, 0.06, 4}},
                            {"material", "boost"}, {"solid", false}});
    l["objects"].push_back({{"name", "Zone"}, {"position", {0, 1.5, 60}}, {"size", {12, 3, 40}},
                            {"material", "shrink"}, {"solid", false}, {"trigger", true}});
    // Floor shares the zone's see-through material and its 12 by 40 footprint, but it is only 0.1
    // high and is not a trigger.
    l["objects"].push_back({{"name", "Floor"}, {"position", {0, 0.05, 60}}, {"size", {12, 0.1, 40}},
                            {"material", "shrink"}, {"solid", false}});
    // Follows the base level's own checkpoint, so it becomes CheckPoint_1. Its arch takes the
    // width and height of the volume, but is drawn 1 deep instead of 2. Half the height of 6 puts
    // the banner at y 3.
    l["checkpoints"].push_back({{"position", {0, 0.3, 50}}, {"size", {10, 6, 2}}});
    Obj root = build(l);

    // child counts in the order of the object's children: on a checkpoint 0 is the taken marker
    // and 1 the untaken one, on the finish 0 is the effect and 1 the gantry.
    struct Drawn {
        const char* object;
        int child;  // -1: the object itself
        const char* model;
        glm::vec3 size;
    };
    const Drawn drawn[] = {
        {"CheckPoint_0", 0, "gantry", {12, 4, 1}}, {"CheckPoint_0", 1, "gantry", {12, 4, 1}},
        {"CheckPoint_1", 0, "arch", {10, 6, 1}},   {"CheckPoint_1", 1, "arch", {10, 6, 1}},
        {"Finish", 1, "gantry", {12, 4, 1}},       {"Pad", -1, "boost pad", {6, 0.06f, 4}},
        {"Zone", -1, "shrink tunnel", {12, 3, 40}},
    };
    // The trace puts the object and child into each failure message, since the checks share the
    // same lines. ASSERT_NE leaves the whole test, so entries after a missing renderer are not
    // checked.
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(std::string(d.object) + " " + std::to_string(d.child));
        GameObject& o = named(root, d.object);
        GameObject& shown = d.child < 0 ? o : *o.child(d.child).get();
        const MeshRenderer* r = shown.get<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->shape, MeshShape::Model);
        EXPECT_EQ(r->model, std::string("models/pieces.gltf#") + d.model);
        near(r->size, d.size);
    }
    // The banner is at the top of its volume, the frame it is drawn in hangs down from there.
    near(named(root, "CheckPoint_1").child(1)->transform.localPosition(), {0, 3, 0});

    GameObject& zone = named(root, "Zone");
    ASSERT_NE(zone.get<MeshRenderer>()->material, nullptr);
    // The opaque look cannot come from changing the shared shrink material: Floor draws with it
    // too and must still be see-through below.
    EXPECT_FLOAT_EQ(zone.get<MeshRenderer>()->material->color.a, 1) << "no see-through box";
    EXPECT_EQ(zone.get<MeshRenderer>()->material->texture, "glow");
    ASSERT_NE(zone.get<BoxCollider>(), nullptr);
    EXPECT_TRUE(zone.get<BoxCollider>()->isTrigger);
    // The trigger keeps the full volume from the file even though a model is drawn in place of the
    // box.
    near(zone.get<BoxCollider>()->size, {12, 3, 40});
    EXPECT_EQ(named(root, "Pad").get<BoxCollider>(), nullptr) << "a pad you drive over";
    EXPECT_EQ(named(root, "Floor").get<MeshRenderer>()->shape, MeshShape::Box);
    EXPECT_LT(named(root, "Floor").get<MeshRenderer>()->material->color.a, 1);
}

TEST_F(LevelBuildTest, LoaderPlacesHaveTheirVolumesBehavioursAndMarkers) {
    json l = baseLevel();
    l["stars"] = {{{"position", {0, 1.2, 40}}}};
    Obj root = build(l);

    GameObject& cp = named(root, "CheckPoint_0");
    EXPECT_NE(cp.get<CheckPoint>(), nullptr);
    ASSERT_NE(cp.get<BoxCollider>(), nullptr);
    EXPECT_TRUE(cp.get<BoxCollider>()->isTrigger);
    ASSERT_GE(cp.transform.childCount(), 2);
    EXPECT_FALSE(cp.child(0).activeSelf());  // taken marker
    EXPECT_TRUE(cp.child(1).activeSelf());   // untaken marker
    // The same place as the start position checked in the first test, so the first checkpoint lies
    // where the car begins.
    near(cp.transform.position(), {0, 0.3f, 0});

    GameObject& fail = named(root, "Level_Fail_0");
    EXPECT_NE(fail.get<Level_Fail>(), nullptr);
    EXPECT_TRUE(fail.get<BoxCollider>()->isTrigger);
    near(fail.get<BoxCollider>()->size, {200, 10, 300});
    EXPECT_EQ(fail.transform.childCount(), 0);
    EXPECT_EQ(fail.get<MeshRenderer>(), nullptr);

    GameObject& finish = named(root, "Finish");
    EXPECT_EQ(finish.tag, "Finish");
    EXPECT_NE(finish.get<CompleteTrigger>(), nullptr);
    EXPECT_TRUE(finish.get<BoxCollider>()->isTrigger);
    ASSERT_GE(finish.transform.childCount(), 1);
    EXPECT_FALSE(finish.child(0).activeSelf());  // the effect, shown on completion

    GameObject& star = named(root, "Star_0");
    EXPECT_NE(star.get<StarTrigger>(), nullptr);
    ASSERT_NE(star.get<MeshRenderer>(), nullptr);
    // Drawn as the pieces' star.
    EXPECT_EQ(star.get<MeshRenderer>()->shape, MeshShape::Model);
    EXPECT_EQ(star.get<MeshRenderer>()->model, "models/pieces.gltf#star");
    EXPECT_TRUE(star.get<BoxCollider>()->isTrigger);
    ASSERT_GE(star.transform.childCount(), 1);
    EXPECT_FALSE(star.child(0).activeSelf());
}

TEST_F(LevelBuildTest, TheIntroSequenceOwnsItsCamerasAndFade) {
    Obj root = build(baseLevel());
    GameObject& intro = named(root, "StartingCams");
    StartingCams* sc = intro.get<StartingCams>();
    ASSERT_NE(sc, nullptr);
    // Skipping hides the sequence's own object: the cameras must go with it.
    Obj cams[3] = {sc->cam1, sc->cam2, sc->cam3};
    // The cameras are read from the component's fields, not found by name, so this also proves
    // that the fields are wired up. All three begin switched off.
    for (Obj c : cams) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->transform.parent(), intro.id());
        EXPECT_NE(c->get<Camera>(), nullptr);
        EXPECT_FALSE(c->activeSelf());
    }
    near(sc->cam2->transform.position(), {5, 3, 0});
    near(sc->cam2->transform.eulerAngles(), {10, 270, 0});
    // One length for each shot, in camera order. The three values differ, so a mix-up between them
    // would show.
    EXPECT_FLOAT_EQ(sc->time1, 1);
    EXPECT_FLOAT_EQ(sc->time2, 1.5f);
    EXPECT_FLOAT_EQ(sc->time3, 0.5f);
    ASSERT_TRUE(sc->FadeOut);
    EXPECT_EQ(sc->FadeOut->transform.parent(), intro.id());
    EXPECT_NE(sc->FadeOut->get<UiRect>(), nullptr);
    ASSERT_TRUE(sc->Src);
    // The sound source is a component on the intro object itself, not on a child.
    EXPECT_EQ(sc->Src.obj, intro.id());
    EXPECT_EQ(sc->three.name, "three");
    EXPECT_EQ(sc->two.name, "two");
    EXPECT_EQ(sc->one.name, "one");
    EXPECT_EQ(sc->go.name, "go");
}

TEST_F(LevelBuildTest, BehaviourFieldsOfEveryKindAreFilledByName) {
    json l = baseLevel();
    // Refers forward, to objects listed after it.
    l["objects"][3]["behaviours"] = {{{"class", "LevelProbe"},
                                      {"fields",
                                       {{"flag", true},
                                        {"count", -7},
                                        {"speed", 2},
                                        {"label", "hello"},
                                        {"offset", {1, 2, 3}},
                                        {"target", "later"},
                                        {"targets", {"road", "later", "road"}},
                                        {"body", "crate"},
                                        {"bodies", {"crate"}},
                                        {"camera", "IntroCam2"},
                                        {"clip", "whoosh"},
                                        {"material", "paint"},
                                        {"materials", {"road", "paint"}},
                                        {"mood", 1}}}}};
    // Stands at index 4, after the probe that names it, so references can be resolved only once
    // the objects they may name are known.
    l["objects"][4] = {{"name", "later"}, {"type", "empty"}};
    Obj root = build(l);
    LevelProbe* p = named(root, "probe").get<LevelProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    // The file holds the integer 2: a float field accepts it, whereas an integer field refuses a
    // fraction such as 2.5.
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_EQ(p->label, "hello");
    near(p->offset, {1, 2, 3});
    EXPECT_EQ(p->target, named(root, "later").id());
    // Order and repeats are kept: road is listed twice and comes back twice.
    EXPECT_EQ(p->targets, (std::vector<Obj>{named(root, "road").id(), named(root, "later").id(),
                                            named(root, "road").id()}));
    // The file names an object; the field's type decides which of its components is taken, here
    // the RigidBody.
    EXPECT_EQ(p->body.get(), named(root, "crate").get<RigidBody>());
    ASSERT_EQ(p->bodies.size(), 1u);
    EXPECT_EQ(p->bodies[0].get(), named(root, "crate").get<RigidBody>());
    // IntroCam2 is made by the loader and is not in the objects list, so references reach the
    // loader's own objects as well.
    EXPECT_EQ(p->camera.get(), named(root, "IntroCam2").get<Camera>());
    EXPECT_EQ(p->clip.name, "whoosh");
    ASSERT_NE(p->material, nullptr);
    EXPECT_EQ(p->material, render::findMaterial("t:paint"));
    ASSERT_EQ(p->materials.size(), 2u);
    // The field and the road's renderer hold the same material, not copies, so a change made
    // through one shows in the other.
    EXPECT_EQ(p->materials[0], named(root, "road").get<MeshRenderer>()->material);
    // An enum is written as its number: 1 stands for Wild.
    EXPECT_EQ(p->mood, LevelProbe::Mood::Wild);

    BoostTrigger* pad = named(root, "pad").get<BoostTrigger>();
    ASSERT_NE(pad, nullptr);
    EXPECT_FLOAT_EQ(pad->stopBoost_time, 3);
    EXPECT_TRUE(pad->canCam);
    // The fields above were read while the tree was still asleep; this call wakes the probe, which
    // records whether mood was already set.
    root.SetActive(true);
    EXPECT_TRUE(p->moodAtAwake) << "the last field is written before it wakes";
}

// This holds for a field that takes one reference. Inside an array a null is refused as an empty
// slot, so a list that refers to nothing is written as an empty array.
TEST_F(LevelBuildTest, NullLeavesASingleReferenceEmpty) {
    json l = baseLevel();
    l["objects"][3]["behaviours"] = {
        {{"class", "LevelProbe"},
         {"fields", {{"target", nullptr}, {"material", nullptr}, {"targets", json::array()}}}}};
    LevelProbe* p = named(build(l), "probe").get<LevelProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->target);
    EXPECT_EQ(p->material, nullptr);
    EXPECT_TRUE(p->targets.empty());
}

// Behaviours wake when the level is activated, with their fields already in place.
TEST_F(LevelBuildTest, BehavioursWakeOnActivationWithTheirFieldsSet) {
    json l = baseLevel();
    l["objects"][3]["behaviours"] = {{{"class", "LevelProbe"}, {"fields", {{"target", "road"}}}}};
    Obj root = build(l);
    LevelProbe* p = named(root, "probe").get<LevelProbe>();
    ASSERT_NE(p, nullptr);
    // A whole frame passes first, to show that running the scene does not wake behaviours under an
    // inactive root.
    session.frame();
    EXPECT_EQ(p->awakes, 0);
    root.SetActive(true);
    // No frame is run after SetActive: waking happens within the call, and once.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_TRUE(p->targetAtAwake);
}

// One parse serves every build; each build's references stay inside its own tree.
TEST_F(LevelBuildTest, TwoBuildsOfOneFileAreIndependentTrees) {
    json l = baseLevel();
    l["objects"][4] = {
        {"type", "empty"},
        {"name", "switch"},
        {"trigger", true},
        {"behaviours", {{{"class", "Activator"}, {"fields", {{"objs", {"crate"}}}}}}}};
    // Both builds read this one parsed level, so building must leave it fit for the next build.
    auto data = parseLevel(l.dump(), "t.json");
    Obj a = buildLevel(session.engine(), *data, "A");
    Obj b = buildLevel(session.engine(), *data, "B");
    Activator* sa = named(a, "switch").get<Activator>();
    Activator* sb = named(b, "switch").get<Activator>();
    ASSERT_TRUE(sa && sb);
    ASSERT_EQ(sa->objs.size(), 1u);
    ASSERT_EQ(sb->objs.size(), 1u);
    // Both trees hold an object called crate. A lookup across the scene could hand the switch in B
    // the crate of A, so names have to be resolved within the tree being built.
    EXPECT_EQ(sa->objs[0], named(a, "crate").id());
    EXPECT_EQ(sb->objs[0], named(b, "crate").id());
    // The two copies draw with the one material of that name.
    EXPECT_EQ(named(a, "crate").get<MeshRenderer>()->material,
              named(b, "crate").get<MeshRenderer>()->material);
}

// Materials belong to their level: two files may use one name for different looks.
TEST_F(LevelBuildTest, MaterialNamesDoNotClashAcrossLevels) {
    json red = baseLevel();
    json blue = baseLevel();
    // Index 1 is the material the crate draws with, so this edit shows on the crate of the second
    // level alone.
    blue["materials"][1]["color"] = {0, 0, 1, 1};
    Obj a = buildLevel(session.engine(), *parseLevel(red.dump(), "red.json"), "A");
    Obj b = buildLevel(session.engine(), *parseLevel(blue.dump(), "blue.json"), "B");
    MaterialRef ma = named(a, "crate").get<MeshRenderer>()->material;
    MaterialRef mb = named(b, "crate").get<MeshRenderer>()->material;
    ASSERT_TRUE(ma && mb);
    EXPECT_NE(ma, mb);
    EXPECT_FLOAT_EQ(ma->color.r, 1);
    EXPECT_FLOAT_EQ(mb->color.b, 1);
}

// A scrolled texture does not carry over into the next scene load of the level.
TEST_F(LevelBuildTest, ABuildStartsItsMaterialsAfresh) {
    auto data = parseLevel(baseLevel().dump(), "t.json");
    Obj a = buildLevel(session.engine(), *data, "A");
    MaterialRef m = named(a, "crate").get<MeshRenderer>()->material;
    m->mainTextureOffset = {0.7f, 0.2f};
    Obj b = buildLevel(session.engine(), *data, "B");
    // The material object is reused rather than replaced, so the reset can be seen through m,
    // taken from the first build. Tree A still draws with it and is reset as well.
    EXPECT_EQ(named(b, "crate").get<MeshRenderer>()->material, m);
    EXPECT_FLOAT_EQ(m->mainTextureOffset.x, 0);
    EXPECT_FLOAT_EQ(m->mainTextureOffset.y, 0);
}

}  // namespace
}  // namespace sw::test

#include "content/car_data.h"
#include "platform/vehicle.h"

namespace sw::test {
namespace {

TEST_F(LevelBuildTest, TheLevelPutsTheCarOnItsStartWhenItStarts) {
    json l = baseLevel();
    // Off the origin and turned by 90 degrees, so a car left unmoved at the origin cannot pass by
    // chance.
    l["start"] = {{"position", {5, 0.3, 7}}, {"rotation", {0, 90, 0}}};
    Obj root = build(l);
    // The car has to exist before the level wakes. Nothing hands it to the level, so the check
    // below first makes sure that this car is the active player vehicle.
    Obj car = buildCar(session.engine(), shippedCars()[0]);
    ASSERT_EQ(vehicles::activePlayerVehicle().obj, car);
    root.SetActive(true);
    session.frame();
    glm::vec3 p = car->transform.position();
    // The margins are wider than those of near(), because a frame has run since activation and the
    // car may have settled a little.
    EXPECT_NEAR(p.x, 5, 0.05f);
    EXPECT_NEAR(p.y, 0.3f, 0.05f);
    EXPECT_NEAR(p.z, 7, 0.05f);
    EXPECT_NEAR(car->transform.eulerAngles().y, 90, 0.5f);
}

}  // namespace
}  // namespace sw::test
