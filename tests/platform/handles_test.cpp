// Handles to scene objects and components: missing once destroyed, never revived by a reused
// slot; find by tag; Instantiate copying a subtree and remapping references inside the copy.
#include "platform/engine_fixture.h"
#include "platform/ui.h"

namespace sw::test {
namespace {

using HandleTest = EngineTest;

// Follows handles through the life of the objects they name: a test creates an object, destroys
// it, runs a frame and asks what the old handle still finds. A handle pairs a slot index with a
// generation, so a reused slot can be told from its former owner. The tag tests then check which
// objects a search may return. The Instantiate tests copy a Turret, whose clone() duplicates its
// fields and whose remap() then points the copied references at the copy's own parts.
TEST_F(HandleTest, DestroyedObjectReadsMissingThroughObjAndRef) {
    GameObject& o = e.create("Label");
    o.add<Text>("hi");
    Obj id = o.id();
    Ref<Text> text = o.ref<Text>();
    ASSERT_TRUE(text);
    Destroy(id);
    frame();
    EXPECT_EQ(id.get(), nullptr);
    EXPECT_FALSE(id);
    EXPECT_EQ(text.get(), nullptr);
    EXPECT_FALSE(text);
    // The shorthands are safe on a missing object.
    id.SetActive(true);
    EXPECT_FALSE(id.activeSelf());
    EXPECT_FALSE(id.activeInHierarchy());
    Destroy(id);  // a second destroy of a missing object is harmless
    frame();
}

TEST_F(HandleTest, ReusedSlotDoesNotReviveAnOldHandle) {
    Obj old = e.create("Old").id();
    Ref<Text> oldText{old, nullptr};
    Destroy(old);
    frame();
    GameObject& fresh = e.create("Fresh");
    fresh.add<Text>("new");
    // Must hold first: had the new object taken another slot, the generation check below would
    // prove nothing.
    ASSERT_EQ(fresh.id().index, old.index) << "the freed slot is reused";
    EXPECT_NE(fresh.id().generation, old.generation);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_FALSE(oldText);
    EXPECT_EQ(fresh.id().get(), &fresh);
}

TEST_F(HandleTest, NullHandleAndOutOfRangeIndexAreMissing) {
    EXPECT_EQ(Obj{}.get(), nullptr);
    // An index far beyond the slots in use must read as missing, not be looked up.
    EXPECT_EQ((Obj{999999, 1}).get(), nullptr);
    EXPECT_FALSE(Ref<Text>{});
    GameObject& o = e.create("NoText");
    EXPECT_FALSE(o.ref<Text>()) << "a reference to a component the object lacks is missing";
}

TEST_F(HandleTest, HandleKeptFromAFormerEngineDoesNotReachTheNextOne) {
    // As a static left over from before a relaunch would hold.
    Obj stale;
    {
        // The inner scope ends this engine before the next one is made, so the handle outlives its
        // owner.
        Engine old;
        stale = old.create("Old").id();
    }
    Engine next;
    GameObject& fresh = next.create("Fresh");
    // Both engines give their first object the same index, so a handle judged by index alone would
    // find "Fresh" here.
    ASSERT_EQ(fresh.id().index, stale.index);
    EXPECT_EQ(next.get(stale), nullptr);
    EXPECT_EQ(stale.get(), nullptr);
}

TEST_F(HandleTest, ReplacingTheEngineKeepsTheNewOneCurrent) {
    // As a relaunch does: the new engine is made before the old one goes.
    auto first = std::make_unique<Engine>();
    first->create("Old").add<Text>();
    // The assignment builds the new engine first and destroys the old one last, so the old
    // destructor runs while the new engine is current and must not clear that.
    first = std::make_unique<Engine>();
    EXPECT_EQ(Engine::current(), first.get());
    first.reset();
}

struct TagCase {
    const char* name;
    bool selfActive;
    bool parentActive;
    bool destroyed;
    bool found;
};

class FindTagTest : public EngineTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(FindTagTest, SeesActiveObjectsOnly) {
    const TagCase& c = GetParam();
    GameObject& parent = e.create("Parent");
    GameObject& o = e.create("Tagged", parent.id());
    o.tag = "Player";
    o.SetActive(c.selfActive);
    parent.SetActive(c.parentActive);
    // No frame follows, so the object still awaits destruction, yet the search must already pass
    // over it.
    if (c.destroyed) Destroy(o.id());
    Obj found = findWithTag("Player");
    EXPECT_EQ(static_cast<bool>(found), c.found);
    if (c.found) {
        EXPECT_EQ(found, o.id());
    }
    EXPECT_FALSE(findWithTag("Enemy"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTagTest,
                         ::testing::Values(TagCase{"active", true, true, false, true},
                                           TagCase{"inactive_self", false, true, false, false},
                                           TagCase{"inactive_parent", true, false, false, false},
                                           TagCase{"being_destroyed", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The inactive twin is created first, so a search that gave up at the first matching tag would
// miss B.
TEST_F(HandleTest, FindWithTagSkipsAnInactiveTwinAndFindsTheActiveOne) {
    GameObject& a = e.create("A");
    a.tag = "Finish";
    a.SetActive(false);
    GameObject& b = e.create("B");
    b.tag = "Finish";
    EXPECT_EQ(findWithTag("Finish"), b.id());
}

// A template behaviour that points at its own parts and at something outside the template.
class Turret : public Behaviour {
  public:
    Obj barrel;
    Obj target;
    std::vector<Obj> parts;
    Ref<Text> label;
    int ammo = 0;
    int awakes = 0;
    void Awake() override { ++awakes; }
    // A plain member copy: awakes comes along with its count, and the handles still name the
    // template's parts until remap() runs.
    std::unique_ptr<Component> clone() const override { return std::make_unique<Turret>(*this); }
    void remap(const std::function<Obj(Obj)>& toCopy) override {
        // toCopy gives the copy's counterpart for an object inside the template and returns other
        // handles unchanged, so target can go through it as well.
        barrel = toCopy(barrel);
        target = toCopy(target);
        for (auto& p : parts) p = toCopy(p);
        // A Ref also holds a component pointer, which after clone() is still the template's Text.
        // It is looked up again on the copied object, which must have its components by now, and
        // becomes null if the object or its Text is missing.
        Obj l = toCopy(label.obj);
        label = Ref<Text>{l, l.get() ? l.get()->get<Text>() : nullptr};
    }
};

TEST_F(HandleTest, InstantiateCopiesTheSubtreeAndRemapsReferencesInsideIt) {
    GameObject& outside = e.create("Target");
    GameObject& root = e.create("Turret");
    root.tag = "Gun";
    root.transform.setLocalScale({2, 2, 2});
    GameObject& barrel = e.create("Barrel", root.id());
    barrel.transform.setLocalPosition({0, 1, 0});
    GameObject& sign = e.create("Sign", root.id());
    sign.add<Text>("ready");
    sign.SetActive(false);
    e.create("NoCopy", barrel.id()).add<Probe>(&journal);  // Probe has no clone(): not copied
    Turret& t = root.add<Turret>();
    t.barrel = barrel.id();
    t.target = outside.id();
    t.parts = {barrel.id(), sign.id(), outside.id()};
    t.label = sign.ref<Text>();
    t.ammo = 12;
    frame();
    // Empties the journal of what the template itself wrote, so the later check sees only what the
    // copying caused.
    take();

    // Position and rotation come from the arguments, while the scale of 2 is kept from the
    // template.
    Obj copyId =
        Instantiate(root.id(), {10, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    GameObject* copy = copyId.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copyId, root.id());
    EXPECT_EQ(copy->name, "Turret(Clone)");
    EXPECT_EQ(copy->tag, "Gun");
    EXPECT_NEAR(copy->transform.position().x, 10, 1e-5);
    EXPECT_NEAR(copy->transform.eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(copy->transform.localScale(), glm::vec3(2));
    ASSERT_EQ(copy->transform.childCount(), 2);

    Turret* ct = copy->get<Turret>();
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->ammo, 12);
    // The count was copied too, so a template that woke once gives a copy reading 2.
    EXPECT_EQ(ct->awakes, t.awakes + 1) << "the copy wakes once, after it is complete";
    GameObject* cBarrel = ct->barrel.get();
    ASSERT_NE(cBarrel, nullptr);
    EXPECT_NE(ct->barrel, barrel.id()) << "points into the copy, not the original";
    EXPECT_EQ(cBarrel->transform.parent(), copyId);
    EXPECT_EQ(cBarrel->transform.localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(ct->target, outside.id()) << "references outside the template stay";
    ASSERT_EQ(ct->parts.size(), 3u);
    EXPECT_EQ(ct->parts[0], ct->barrel);
    EXPECT_EQ(ct->parts[1].get()->name, "Sign");
    EXPECT_NE(ct->parts[1], sign.id());
    EXPECT_FALSE(ct->parts[1].activeSelf()) << "an inactive part stays inactive in the copy";
    EXPECT_EQ(ct->parts[2], outside.id());
    ASSERT_TRUE(ct->label);
    EXPECT_EQ(ct->label->text, "ready");
    EXPECT_EQ(ct->label.obj, ct->parts[1]);
    // The NoCopy object itself is copied under the barrel; only its Probe is left behind.
    EXPECT_EQ(cBarrel->transform.childCount(), 1);
    EXPECT_TRUE(take().empty()) << "components without clone() are left out";

    // The copy lives on its own: destroying the original leaves it whole.
    Destroy(root.id());
    frame();
    EXPECT_TRUE(copyId.get());
    EXPECT_TRUE(ct->barrel.get());
    // A label still tied to the template's sign would read missing by now.
    EXPECT_TRUE(ct->label);
}

TEST_F(HandleTest, InstantiateInsideABuilderWakesWithTheScene) {
    Obj templ;
    e.registerScene("t", [&](Engine& en) {
        GameObject& t = en.create("Template");
        t.add<Turret>().ammo = 1;
        templ = t.id();
        // Copied while the builder is still running, so neither the template nor the copy has
        // woken and both wake when loading ends.
        Obj copy = Instantiate(templ, {0, 0, 5}, glm::quat(1, 0, 0, 0));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy.get()->get<Turret>()->awakes, 0) << "not before the builder is done";
        copy.get()->get<Turret>()->ammo = 40;  // the builder goes on filling the copy
    });
    e.loadNow("t");
    GameObject* copy = e.findByName("Template(Clone)").get();
    ASSERT_NE(copy, nullptr);
    // Exactly 1: the copy took over a count of 0 and then woke once. The ammo of 40 shows that
    // what the builder wrote after the copying was kept.
    EXPECT_EQ(copy->get<Turret>()->awakes, 1);
    EXPECT_EQ(copy->get<Turret>()->ammo, 40);
    EXPECT_EQ(templ.get()->get<Turret>()->awakes, 1);
}

TEST_F(HandleTest, InstantiateOfAMissingObjectGivesNothing) {
    Obj gone = e.create("Gone").id();
    Destroy(gone);
    frame();
    // The result is an empty handle, so a caller can test it as it would test any other missing
    // object.
    EXPECT_FALSE(Instantiate(gone, {}, glm::quat(1, 0, 0, 0)));
}

}  // namespace
}  // namespace sw::test
