// Behaviour lifecycle: the order of callbacks, activation through the hierarchy, deferred
// awake for scene builders, behaviours added while the game runs, and end-of-frame destruction.
#include "platform/engine.h"
#include "platform/engine_fixture.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace sw::test {
namespace {

using LifecycleTest = EngineTest;

// probe() makes an object with a recording behaviour, and take() hands over the journal and
// empties it, so each expectation holds only what happened since the last one. Awake and OnEnable
// come from inside probe(), before any frame. Start waits for the first frame and runs ahead of
// its physics step. The second frame shows the same passes without Start.
TEST_F(LifecycleTest, FirstFramesRunAwakeEnableStartThenTheFrameCallbacks) {
    probe("A");
    EXPECT_EQ(take(), (Journal{"A.Awake", "A.OnEnable"}));
    frame(Engine::kFixedStep);  // exactly one physics step
    EXPECT_EQ(take(), (Journal{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    frame(Engine::kFixedStep);
    EXPECT_EQ(take(), (Journal{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

// Activation through the object and its parent: which of OnEnable / OnDisable the child gets.
struct ActivationCase {
    const char* name;
    // Applied before the probe is attached, so with false the child has not had its Awake when the
    // steps begin.
    bool childStartsActive;
    std::vector<std::pair<char, bool>> steps;  // 'P' parent or 'C' child, SetActive(value)
    Journal expected;                          // the child's callbacks after its first frame
};

class ActivationTest : public EngineTest, public ::testing::WithParamInterface<ActivationCase> {};

// The child hears only about changes of its active state in the hierarchy, not about each
// SetActive. In parent_off_then_own_off, hiding P gives one OnDisable, switching C off changes
// nothing visible, and showing P again still leaves C off by its own flag, so the list ends at one
// entry.
TEST_P(ActivationTest, ChildSeesItsActiveInHierarchy) {
    const ActivationCase& c = GetParam();
    GameObject& parent = e.create("P");
    GameObject& child = e.create("C", parent.id());
    child.SetActive(c.childStartsActive);
    probeOn(child);
    frame();
    // Drops the callbacks of the setup and of the first frame, so what remains was caused by the
    // steps alone.
    take();
    // No frame runs during or after the steps, so the expected callbacks have to come from inside
    // SetActive itself.
    for (auto [who, on] : c.steps) (who == 'P' ? parent : child).SetActive(on);
    Journal got;
    for (auto& l : of(take(), "C"))
        if (l == "C.OnEnable" || l == "C.OnDisable" || l == "C.Awake") got.push_back(l);
    EXPECT_EQ(got, c.expected);
}

// The last two cases differ by one step. With P hidden, switching C on sets only its own flag and
// nothing is called. Showing P afterwards makes C active in the hierarchy for the first time,
// which brings the held back Awake and then OnEnable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationTest,
    ::testing::Values(
        ActivationCase{
            "own_off_on", true, {{'C', false}, {'C', true}}, {"C.OnDisable", "C.OnEnable"}},
        ActivationCase{
            "parent_off_on", true, {{'P', false}, {'P', true}}, {"C.OnDisable", "C.OnEnable"}},
        ActivationCase{
            "twice_off_is_one_disable", true, {{'C', false}, {'C', false}}, {"C.OnDisable"}},
        ActivationCase{"parent_off_then_own_off",
                       true,
                       {{'P', false}, {'C', false}, {'P', true}},
                       {"C.OnDisable"}},
        ActivationCase{"own_off_then_parent_cycles",
                       true,
                       {{'C', false}, {'P', false}, {'P', true}},
                       {"C.OnDisable"}},
        ActivationCase{
            "inactive_child_wakes_when_shown", false, {{'C', true}}, {"C.Awake", "C.OnEnable"}},
        ActivationCase{"inactive_child_stays_asleep_under_a_hidden_parent",
                       false,
                       {{'P', false}, {'C', true}},
                       {}},
        ActivationCase{"and_wakes_with_the_parent",
                       false,
                       {{'P', false}, {'C', true}, {'P', true}},
                       {"C.Awake", "C.OnEnable"}}),
    [](const auto& info) { return std::string(info.param.name); });

// loadNow runs the builder to its end and wakes the new behaviours afterwards. That is why a
// builder may add a component first and fill in its fields later, as with setting here, and Awake
// still sees the 7.
TEST_F(LifecycleTest, SceneBuilderFieldsAreSetBeforeAwake) {
    int seenSetting = -1;
    bool laterObjectExisted = false;
    Obj later;
    e.registerScene("t", [&](Engine& en) {
        Probe& p = en.create("A").add<Probe>(&journal);
        // The hook is attached after add<Probe>, so it is called at all only because Awake is held
        // until the builder has returned.
        p.onAwake = [&](Probe& self) {
            seenSetting = self.setting;
            laterObjectExisted = static_cast<bool>(later);
        };
        EXPECT_TRUE(journal.empty()) << "nothing wakes while the builder runs";
        p.setting = 7;
        // Created after A on purpose: if A were woken before the builder had gone on to B, its
        // Awake would find this handle still empty.
        later = en.create("B").id();
        GameObject& hidden = en.create("Hidden");
        hidden.add<Probe>(&journal);
        // Hidden after its Probe was added. Outside a builder the add would already have woken it;
        // here the wake comes later and finds the object inactive.
        hidden.SetActive(false);
    });
    e.loadNow("t");
    EXPECT_EQ(seenSetting, 7);
    EXPECT_TRUE(laterObjectExisted);
    EXPECT_EQ(take(), (Journal{"A.Awake", "A.OnEnable"})) << "the hidden object stays asleep";
}

// The delay covers each behaviour added while a builder runs, not just those on objects the
// builder made. The keeper is older than the scene and stays through the load, yet its new Probe
// wakes with the scene and starts on the next frame.
TEST_F(LifecycleTest, ComponentAddedByABuilderToASurvivingObjectWakesWithTheScene) {
    GameObject& keeper = e.create("Keeper");
    keeper.dontDestroyOnLoad();
    Obj keeperId = keeper.id();
    // The lookup finds the object only because dontDestroyOnLoad kept it through the scene change.
    e.registerScene("t", [&](Engine& en) { en.get(keeperId)->add<Probe>(&journal); });
    e.loadNow("t");
    EXPECT_EQ(take(), (Journal{"Keeper.Awake", "Keeper.OnEnable"}));
    frame();
    Journal j = of(take(), "Keeper");
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "Keeper.Start");
}

// The exception leaves through loadNow, which must still end the holding back of Awake. If it did
// not, the probe made afterwards would stay silent and the second expectation would find an empty
// journal.
TEST_F(LifecycleTest, BuilderThatFailsLeavesTheEngineOutOfBuildMode) {
    e.registerScene("bad", [this](Engine& en) {
        en.create("Half").add<Probe>(&journal);
        throw std::runtime_error("bad level data");
    });
    EXPECT_THROW(e.loadNow("bad"), std::runtime_error);
    EXPECT_TRUE(take().empty()) << "a half-built scene is not woken";
    probe("Later");
    EXPECT_EQ(take(), (Journal{"Later.Awake", "Later.OnEnable"})) << "objects made afterwards wake";
    frame();
    Journal later = of(take(), "Later");
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.front(), "Later.Start");
}

// The behaviour was awake and started before the load, so disabling it inside a builder gives an
// ordinary OnDisable, with no second Awake or OnEnable when the scene wakes. Capturing p by
// reference works because its object outlives the switch.
TEST_F(LifecycleTest, BuilderThatDisablesABehaviourOfASurvivingObject) {
    GameObject& keeper = e.create("Keeper");
    keeper.dontDestroyOnLoad();
    Probe& p = probeOn(keeper);
    frame();
    take();
    e.registerScene("t", [&p](Engine&) { p.setEnabled(false); });
    e.loadNow("t");
    EXPECT_EQ(take(), (Journal{"Keeper.OnDisable"}));
    frame();
    EXPECT_TRUE(of(take(), "Keeper").empty()) << "no updates once disabled";
}

// B wakes at once, inside A's update, but gets no Update in that frame although it stands after A
// in creation order: a behaviour that has not started is not updated. Frame 3 starts it first and
// then updates it.
TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Probe& a = probe("A");
    a.onUpdate = [this](Probe& self) {
        if (e.frameCount() == 2) {
            probe("B");
            self.onUpdate = nullptr;
        }
    };
    frames(1);
    take();
    frame();  // frame 2: B is added from A's update
    EXPECT_EQ(of(take(), "B"), (Journal{"B.Awake", "B.OnEnable"}));
    frame();
    Journal b = of(take(), "B");
    // Guards the two indexed reads below; an EXPECT would carry on and read past the end of a
    // short journal.
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(b[0], "B.Start");
    EXPECT_EQ(b[1], "B.Update");
}

// Disabling before the first frame keeps Start pending for as long as it lasts. Enabling again
// gives OnEnable without a second Awake, and the next frame delivers the pending Start.
TEST_F(LifecycleTest, StartWaitsWhileTheBehaviourIsDisabled) {
    Probe& a = probe("A");
    a.setEnabled(false);
    frames(3);
    EXPECT_EQ(take(), (Journal{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    a.setEnabled(true);
    EXPECT_EQ(take(), (Journal{"A.OnEnable"}));
    frame();
    Journal j = take();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j[0], "A.Start");
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.Start"), 1);
    // Off and on again after Start has run must not queue another one.
    a.setEnabled(false);
    a.setEnabled(true);
    frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Start"), 0) << "Start runs once";
}

TEST_F(LifecycleTest, InactiveObjectNeverStartsOrUpdates) {
    GameObject& o = e.create("A");
    o.SetActive(false);
    // Attached to an object that is already inactive, so not even Awake is due.
    probeOn(o);
    frames(5);
    EXPECT_TRUE(take().empty());
}

// Destroy only marks the object. Its id still resolves right afterwards, and as A updates before
// B, B gets its whole Update and LateUpdate after the call. OnDisable and OnDestroy follow when
// the frame ends.
TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Probe& a = probe("A", {});
    Probe& b = probe("B", {});
    Obj bId = b.obj();
    bool presentRightAfterDestroy = false;
    a.onUpdate = [&](Probe&) {
        // The first frame is for Start; the destruction belongs to the second, whose journal is
        // read alone.
        if (e.frameCount() != 2) return;
        Destroy(bId);
        presentRightAfterDestroy = e.get(bId) != nullptr;
    };
    frame();
    take();
    frame();
    EXPECT_TRUE(presentRightAfterDestroy);
    Journal j = of(take(), "B");
    // B still finishes the frame it was destroyed in, then goes.
    EXPECT_EQ(j, (Journal{"B.Update", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_FALSE(bId.get());
    frame();
    EXPECT_TRUE(of(take(), "B").empty());
}

TEST_F(LifecycleTest, ChildrenAreDestroyedWithTheirParentChildrenFirst) {
    Probe& p = probe("P");
    Probe& c = probe("C", p.obj());
    Probe& g = probe("G", c.obj());
    // Handles are taken now because the references p, c and g dangle once the frame has destroyed
    // their objects; a handle just stops resolving.
    Obj pId = p.obj(), cId = c.obj(), gId = g.obj();
    frame();
    take();
    Destroy(pId);
    // Lookup by name drops the whole subtree as soon as Destroy is called, while the objects
    // themselves stand until the frame ends.
    EXPECT_FALSE(e.findByName("C")) << "a child being destroyed is no longer found";
    frame();
    Journal destroyed;
    for (auto& l : take())
        if (l.find("OnDestroy") != std::string::npos) destroyed.push_back(l);
    EXPECT_EQ(destroyed, (Journal{"G.OnDestroy", "C.OnDestroy", "P.OnDestroy"}));
    EXPECT_FALSE(pId.get());
    EXPECT_FALSE(cId.get());
    EXPECT_FALSE(gId.get());
}

// Which children go with a parent is settled at the end of the frame by who is still under it, not
// at the moment of Destroy.
TEST_F(LifecycleTest, ChildMovedOutBeforeTheEndOfTheFrameSurvivesItsParent) {
    Probe& p = probe("P");
    Probe& c = probe("C", p.obj());
    Obj pId = p.obj(), cId = c.obj();
    frame();
    Destroy(pId);
    // An empty handle as parent makes the child a root object, out of reach of the destruction
    // pending for P.
    c.transform().setParent({});
    frame();
    EXPECT_FALSE(pId.get());
    ASSERT_TRUE(cId.get());
    EXPECT_EQ(e.findByName("C"), cId) << "it is an ordinary object again";
    Destroy(cId);
    frame();
    EXPECT_FALSE(cId.get()) << "and can still be destroyed";
}

// A behaviour enabled, disabled and enabled again before its first frame is queued to start
// twice; destroying it must leave no stale entry behind (ASan sees the read otherwise).
TEST_F(LifecycleTest, DestroyedBeforeItsFirstStartLeavesNothingToStart) {
    // B is made in A's update of frame 1, so its Start is due in frame 2 at the earliest, and by
    // then the object is gone. Frames 2 and 3 are there to walk over whatever the queue still
    // holds.
    Probe& a = probe("A");
    a.onUpdate = [this](Probe& self) {
        if (e.frameCount() != 1) return;
        Probe& b = probe("B");
        // Off and on through the object gives B a second OnEnable while its first Start is still
        // pending.
        b.gameObject().SetActive(false);
        b.gameObject().SetActive(true);
        Destroy(b.obj());
        self.onUpdate = nullptr;
    };
    frames(3);
    Journal b = of(take(), "B");
    EXPECT_EQ(std::count(b.begin(), b.end(), "B.Start"), 0);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back(), "B.OnDestroy");
}

// A sibling's OnDestroy that switches an already torn-down behaviour off and on again must not
// bring it back: it is never started nor called afterwards (ASan sees a stale entry otherwise).
enum class TearDown { AfterItsFirstFrame, BeforeItsStart, BySceneSwitch };
struct RevivalCase {
    const char* name;
    TearDown how;
};
class RevivalTest : public EngineTest, public ::testing::WithParamInterface<RevivalCase> {};

// One object carries two probes with separate journals: torn for the behaviour that must stay
// dead, journal for the sibling that tries to revive it. The sibling holds a plain reference, so
// the first component's memory has to last until the sibling's OnDestroy has run.
TEST_P(RevivalTest, SiblingCannotReviveABehaviourBeingDestroyed) {
    Journal torn;
    Obj o;
    // Takes the engine as a parameter so that the same function serves as a direct call and as a
    // scene builder.
    auto make = [&](Engine& engine) {
        GameObject& made = engine.create("O");
        Probe& gone = made.add<Probe>(&torn);
        made.add<Probe>(&journal).onDestroy = [&gone](Probe&) {
            gone.setEnabled(false);
            gone.setEnabled(true);
        };
        o = made.id();
    };
    switch (GetParam().how) {
        case TearDown::AfterItsFirstFrame:
            make(e);
            frame();
            Destroy(o);
            frame();
            break;
        case TearDown::BeforeItsStart:
            // Makes and destroys the object within one update, so it goes while its Start is still
            // pending.
            probe("Maker").onUpdate = [&](Probe& self) {
                make(e);
                Destroy(o);
                self.onUpdate = nullptr;
            };
            frame();
            break;
        case TearDown::BySceneSwitch:
            e.registerScene("Level", make);
            e.registerScene("Menu", [](Engine&) {});
            e.loadNow("Level");
            frame();
            // The Menu builder makes nothing; loading it is what destroys the Level's object,
            // which was not marked to survive.
            e.loadNow("Menu");
            break;
    }
    ASSERT_FALSE(o.get());
    // Throws away the callbacks from the object's lawful life, such as its Start in the first
    // case.
    torn.clear();
    frames(3);
    for (const std::string& line : torn)
        EXPECT_TRUE(line != "O.Start" && line != "O.Update" && line != "O.FixedUpdate" &&
                    line != "O.LateUpdate")
            << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RevivalTest,
    ::testing::Values(RevivalCase{"after_its_first_frame", TearDown::AfterItsFirstFrame},
                      RevivalCase{"before_its_start", TearDown::BeforeItsStart},
                      RevivalCase{"by_a_scene_switch", TearDown::BySceneSwitch}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroyed behaviours leave gaps in the engine's list until they are many; before and after
// the list closes them, the survivors update in creation order and can still be switched off
// and on.
TEST_F(LifecycleTest, UpdatesKeepCreationOrderAcrossDestroysAndTheCompaction) {
    std::vector<Obj> made;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) made.push_back(probe(name).obj());
    // Runs one frame and returns the names in the order they updated. The suffix has seven
    // characters with its dot, so "A.Update" gives "A", while "A.LateUpdate" ends in "eUpdate" and
    // is left out. The length check also keeps the unsigned subtraction from wrapping.
    auto updates = [&] {
        take();
        frame();
        Journal order;
        for (auto& l : take())
            if (l.size() > 7 && l.compare(l.size() - 7, 7, ".Update") == 0)
                order.push_back(l.substr(0, l.size() - 7));
        return order;
    };
    Destroy(made[1]);
    frame();
    // Made after B has left its gap; it must still update last and not in B's old place.
    probe("G");
    EXPECT_EQ(updates(), (Journal{"A", "C", "D", "E", "F", "G"}));
    // A, D and E. Together with B, four of the seven made so far are now gone.
    for (int i : {0, 3, 4}) Destroy(made[static_cast<std::size_t>(i)]);
    frame();
    EXPECT_EQ(updates(), (Journal{"C", "F", "G"}));
    // F has changed neighbours since it was made. Switching it off and on must reach F and not
    // another behaviour, and F must return to its place between C and G.
    made[5].SetActive(false);
    EXPECT_EQ(updates(), (Journal{"C", "G"}));
    made[5].SetActive(true);
    probe("H");
    EXPECT_EQ(updates(), (Journal{"C", "F", "G", "H"}));
}

// A callback that switches others on or off mid-pass: whoever it stops further on is not
// called, whoever it wakes further on is; whoever it wakes behind it waits for the next pass.
struct MidPassCase {
    const char* name;
    bool inFixed;  // act from FixedUpdate rather than Update
    Journal expected;  // this frame's calls of the acting pass
};
// GoogleTest finds this overload by argument lookup and prints the case by name; otherwise it
// would dump the struct's bytes.
void PrintTo(const MidPassCase& c, std::ostream* os) { *os << c.name; }

class MidPassTest : public EngineTest, public ::testing::WithParamInterface<MidPassCase> {};

// Creation order is Before, Actor, Stopped, Woken, and the pass walks it in that order. When Actor
// acts, Before is already behind it and has to wait, Stopped lies ahead and is skipped, and Woken
// lies ahead and is called in the same pass.
TEST_P(MidPassTest, ChangesAheadAreSeenAndBehindWaitForTheNextPass) {
    const MidPassCase& c = GetParam();
    const std::string pass = c.inFixed ? ".FixedUpdate" : ".Update";
    Probe& before = probe("Before");
    Probe& actor = probe("Actor");
    Probe& stopped = probe("Stopped");
    Probe& woken = probe("Woken");
    // Without this frame the four would still be waiting for Start, which would hide the effect of
    // the switches.
    frame(Engine::kFixedStep);  // all started
    before.gameObject().SetActive(false);
    woken.setEnabled(false);
    // Lets the switches happen once; Actor is called again in the next frame and must not repeat
    // them.
    bool acted = false;
    Probe::Hook act = [&](Probe&) {
        if (acted) return;
        acted = true;
        before.gameObject().SetActive(true);
        stopped.gameObject().SetActive(false);
        woken.setEnabled(true);
    };
    (c.inFixed ? actor.onFixedUpdate : actor.onUpdate) = act;
    take();
    frame(Engine::kFixedStep);  // one physics step
    Journal got;
    for (const std::string& l : take())
        if (l.size() > pass.size() && l.compare(l.size() - pass.size(), pass.size(), pass) == 0)
            got.push_back(l);
    EXPECT_EQ(got, c.expected);
    frame(Engine::kFixedStep);
    got.clear();
    for (const std::string& l : take())
        if (l.size() > pass.size() && l.compare(l.size() - pass.size(), pass.size(), pass) == 0)
            got.push_back(l);
    EXPECT_EQ(got, (Journal{"Before" + pass, "Actor" + pass, "Woken" + pass}))
        << "next pass, in creation order";
}

INSTANTIATE_TEST_SUITE_P(
    Passes, MidPassTest,
    ::testing::Values(MidPassCase{"update", false, {"Actor.Update", "Woken.Update"}},
                      MidPassCase{"fixed_update", true, {"Actor.FixedUpdate", "Woken.FixedUpdate"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pass calls the behaviours whose class overrides it, through any base in between, and no
// others; the default hooks are never reached.
struct OnlyUpdates : Behaviour {
    // Has to be set before the first frame, as Update writes through it unchecked.
    Journal* j = nullptr;
    void Update() override { j->push_back(gameObject().name + ".Update"); }
};
// Overrides LateUpdate alone; its Update comes from the base in between and must be found there.
struct InheritsUpdates : OnlyUpdates {
    void LateUpdate() override { j->push_back(gameObject().name + ".LateUpdate"); }
};
struct OnlyFixed : Behaviour {
    Journal* j = nullptr;
    void FixedUpdate() override { j->push_back(gameObject().name + ".FixedUpdate"); }
};

// passesOf gives a bit mask at compile time, one bit for each overridden pass, and the frame then
// shows the same at run time. Start comes first even though P was made last; after that each pass
// goes in creation order, so the Update entries are U, I, P. Plain writes to no journal and is
// covered by the mask of 0.
TEST_F(LifecycleTest, EachPassCallsTheClassesThatOverrideIt) {
    static_assert(Behaviour::passesOf<OnlyUpdates>() == Behaviour::kUpdate);
    static_assert(Behaviour::passesOf<InheritsUpdates>() ==
                  (Behaviour::kUpdate | Behaviour::kLateUpdate));
    static_assert(Behaviour::passesOf<OnlyFixed>() == Behaviour::kFixedUpdate);
    static_assert(Behaviour::passesOf<Behaviour>() == 0);
    e.create("U").add<OnlyUpdates>().j = &journal;
    e.create("F").add<OnlyFixed>().j = &journal;
    e.create("I").add<InheritsUpdates>().j = &journal;
    e.create("Plain").add<Behaviour>();
    probe("P");
    take();
    frame(Engine::kFixedStep);
    EXPECT_EQ(take(), (Journal{"P.Start", "F.FixedUpdate", "P.FixedUpdate", "U.Update", "I.Update",
                               "P.Update", "I.LateUpdate", "P.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyFromOnDestroyCascadesInTheSameFrame) {
    Probe& a = probe("A");
    Probe& b = probe("B");
    Obj bId = b.obj();
    // Called while the end-of-frame destruction is under way, so that work must also pick up what
    // is added to it as it runs. The id is captured by value and does not depend on B's lifetime.
    a.onDestroy = [bId](Probe&) { Destroy(bId); };
    frame();
    Destroy(a.obj());
    frame();
    EXPECT_FALSE(bId.get());
}

// Events are sent directly, so no physics step is needed. The first one counts, the second meets a
// disabled behaviour, and the third an enabled behaviour on an inactive object, which leaves the
// count at 1.
TEST_F(LifecycleTest, TriggerCallbacksReachOnlyLiveBehaviours) {
    struct Catcher : Behaviour {
        int enters = 0;
        void OnTriggerEnter(Collider&) override { ++enters; }
    };
    GameObject& o = e.create("Volume");
    auto& c = o.add<Catcher>();
    GameObject& other = e.create("Car");
    auto& col = other.add<BoxCollider>(glm::vec3{0}, glm::vec3{1});
    e.sendTriggerEnter(o, col);
    c.setEnabled(false);
    e.sendTriggerEnter(o, col);
    // Enabled again so that the inactive object is the only reason left for the third event to be
    // dropped.
    c.setEnabled(true);
    o.SetActive(false);
    e.sendTriggerEnter(o, col);
    EXPECT_EQ(c.enters, 1);
}

}  // namespace
}  // namespace sw::test
