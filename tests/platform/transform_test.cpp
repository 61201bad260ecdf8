// Transforms: Euler angles read back in 0..360 and applied z, then x, then y; moves about the
// object's own axes; lookAt; re-parenting that keeps the world pose.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine_fixture.h"

namespace sw::test {
namespace {

constexpr float kTol = 1e-3f;

void expectVec(glm::vec3 got, glm::vec3 want, float tol = kTol) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Same rotation, whichever sign the quaternion came out with.
void expectSameRotation(glm::quat a, glm::quat b) {
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-5f);
}

glm::quat axisDeg(float deg, glm::vec3 axis) { return glm::angleAxis(glm::radians(deg), axis); }

struct EulerCase {
    const char* name;
    glm::vec3 set;
    glm::vec3 reads;
};
class EulerTest : public EngineTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerTest, ReadsBackInZeroTo360) {
    const EulerCase& c = GetParam();
    GameObject& o = e.create("O");
    o.transform.setEulerAngles(c.set);
    glm::vec3 got = o.transform.eulerAngles();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(got[i], 0.0f);
        EXPECT_LT(got[i], 360.0f);
    }
    expectVec(got, c.reads);
    // Reading and writing again is the same rotation: a round trip.
    glm::quat before = o.transform.rotation();
    o.transform.setEulerAngles(got);
    expectSameRotation(o.transform.rotation(), before);
    // z first, then x, then y.
    expectSameRotation(before, axisDeg(c.set.y, {0, 1, 0}) * axisDeg(c.set.x, {1, 0, 0}) *
                                   axisDeg(c.set.z, {0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EulerTest,
    ::testing::Values(EulerCase{"identity", {0, 0, 0}, {0, 0, 0}},
                      EulerCase{"each_axis", {10, 20, 30}, {10, 20, 30}},
                      EulerCase{"small_negative_tilt", {-0.5f, 0, 0}, {359.5f, 0, 0}},
                      EulerCase{"negative_roll", {0, 0, -2}, {0, 0, 358}},
                      EulerCase{"negative_yaw", {0, -90, 0}, {0, 270, 0}},
                      EulerCase{"over_a_turn", {0, 370, 0}, {0, 10, 0}},
                      EulerCase{"mixed", {45, 200, 300}, {45, 200, 300}},
                      EulerCase{"nose_down", {80, 15, 5}, {80, 15, 5}},
                      EulerCase{"nose_up", {-80, 15, 5}, {280, 15, 5}},
                      EulerCase{"x_beyond_90_folds", {100, 0, 0}, {80, 180, 180}},
                      EulerCase{"straight_down", {90, 30, 0}, {90, 30, 0}},
                      EulerCase{"straight_down_rolled", {90, 30, 20}, {90, 10, 0}},
                      EulerCase{"straight_up", {-90, 45, 0}, {270, 45, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, EulerOrderIsZThenXThenY) {
    GameObject& o = e.create("O");
    o.transform.setEulerAngles({0, 90, 90});
    // Roll first turns right to up; the yaw then leaves up alone. The other order would give -z.
    expectVec(o.transform.right(), {0, 1, 0});
    o.transform.setEulerAngles({90, 0, 0});
    expectVec(o.transform.forward(), {0, -1, 0});  // positive x pitches the nose down
}

TEST_F(EngineTest, LocalEulerAnglesAreRelativeToTheParent) {
    GameObject& parent = e.create("P");
    parent.transform.setEulerAngles({0, 90, 0});
    GameObject& child = e.create("C", parent.id());
    child.transform.setLocalEulerAngles({0, 30, 0});
    expectVec(child.transform.localEulerAngles(), {0, 30, 0});
    expectVec(child.transform.eulerAngles(), {0, 120, 0});
}

TEST_F(EngineTest, RotateAndTranslateUseTheObjectsOwnAxes) {
    GameObject& o = e.create("O");
    o.transform.setPosition({1, 0, 0});
    o.transform.setEulerAngles({0, 90, 0});  // facing +x
    o.transform.translate({0, 0, 2});
    expectVec(o.transform.position(), {3, 0, 0});
    o.transform.translate({1, 0, 0});  // own right is -z
    expectVec(o.transform.position(), {3, 0, -1});
    o.transform.rotate({1, 0, 0}, 90);  // pitch about its own right axis
    expectVec(o.transform.forward(), {0, -1, 0});
    expectVec(o.transform.position(), {3, 0, -1});  // rotating does not move it
}

// A spinner applies one turn, worked out once, every step for as long as a level runs. The turn
// itself is unit length only to the float's last bit, so without renormalising the product its
// error compounds: four million steps at 1.5 degrees leave the rotation scaling what it turns
// by 8 %.
TEST_F(EngineTest, ATurnRepeatedStepAfterStepStaysARotation) {
    GameObject& o = e.create("Spinner");
    o.transform.setEulerAngles({10, 45, 5});
    for (float degrees : {1.5f, 0.4f}) {
        const glm::quat turn = axisDeg(degrees, {0, 1, 0});
        for (int step = 0; step < 1'000'000; ++step) o.transform.rotate(turn);
        EXPECT_NEAR(glm::length(o.transform.localRotation()), 1.0f, 1e-6f) << degrees;
        EXPECT_NEAR(glm::length(o.transform.up()), 1.0f, 1e-5f) << degrees;
    }
}

TEST_F(EngineTest, TranslateOfAChildIgnoresTheParentsScale) {
    GameObject& parent = e.create("P");
    parent.transform.setLocalScale({3, 3, 3});
    GameObject& child = e.create("C", parent.id());
    child.transform.translate({0, 0, 1});
    expectVec(child.transform.position(), {0, 0, 1});
}

struct LookCase {
    const char* name;
    glm::vec3 from, target;
    glm::vec3 euler;
};
class LookAtTest : public EngineTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTest, ForwardPointsAtTheTargetAndStaysUpright) {
    const LookCase& c = GetParam();
    GameObject& o = e.create("O");
    o.transform.setPosition(c.from);
    o.transform.lookAt(c.target);
    expectVec(o.transform.forward(), glm::normalize(c.target - c.from));
    EXPECT_NEAR(o.transform.right().y, 0, kTol) << "no roll";
    EXPECT_GT(o.transform.up().y, 0);
    expectVec(o.transform.eulerAngles(), c.euler, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookAtTest,
    ::testing::Values(LookCase{"ahead", {0, 0, 0}, {0, 0, 5}, {0, 0, 0}},
                      LookCase{"right", {0, 0, 0}, {10, 0, 0}, {0, 90, 0}},
                      LookCase{"behind", {1, 2, 3}, {1, 2, -3}, {0, 180, 0}},
                      LookCase{"down_45", {0, 5, 0}, {0, 0, 5}, {45, 0, 0}},
                      LookCase{"up_and_left", {0, 0, 0}, {-3, 3, 0}, {315, 270, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Looking along the up direction itself leaves no up to keep: it still points at the target,
// with +x as its right.
TEST_F(EngineTest, LookAtStraightUpOrDownStillPointsAtTheTarget) {
    for (float dy : {5.0f, -5.0f}) {
        SCOPED_TRACE(dy);
        GameObject& o = e.create("O");
        o.transform.setPosition({1, 2, 3});
        o.transform.lookAt({1, 2 + dy, 3});
        expectVec(o.transform.forward(), {0, dy > 0 ? 1.0f : -1.0f, 0});
        expectVec(o.transform.right(), {1, 0, 0});
    }
}

TEST_F(EngineTest, LookAtItsOwnPositionChangesNothing) {
    GameObject& o = e.create("O");
    o.transform.setEulerAngles({0, 45, 0});
    o.transform.lookAt(o.transform.position());
    expectVec(o.transform.eulerAngles(), {0, 45, 0});
}

TEST_F(EngineTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    GameObject& parent = e.create("P");
    parent.transform.setPosition({5, 0, 0});
    parent.transform.setEulerAngles({0, 90, 0});
    parent.transform.setLocalScale({2, 2, 2});
    GameObject& o = e.create("O");
    o.transform.setPosition({1, 2, 3});
    o.transform.setEulerAngles({0, 30, 0});

    o.transform.setParent(parent.id());  // keeps the world pose
    EXPECT_EQ(o.transform.parent(), parent.id());
    expectVec(o.transform.position(), {1, 2, 3});
    expectVec(o.transform.eulerAngles(), {0, 30, 0});
    expectVec(o.transform.lossyScale(), {1, 1, 1});
    expectVec(o.transform.localScale(), {0.5f, 0.5f, 0.5f});
    expectVec(o.transform.localEulerAngles(), {0, 300, 0});

    parent.transform.setPosition({6, 0, 0});  // the child now moves with its parent
    expectVec(o.transform.position(), {2, 2, 3});

    o.transform.setParent({});  // back to the root, still where it was
    EXPECT_FALSE(o.transform.parent());
    EXPECT_EQ(parent.transform.childCount(), 0);
    expectVec(o.transform.position(), {2, 2, 3});
    expectVec(o.transform.eulerAngles(), {0, 30, 0});

    o.transform.setParent(parent.id(), false);  // keeps the local pose instead
    expectVec(o.transform.localPosition(), {2, 2, 3});
    expectVec(
        o.transform.position(),
        parent.transform.position() + parent.transform.rotation() * (glm::vec3{2, 2, 3} * 2.0f));
}

TEST_F(EngineTest, SetParentRefusesACycle) {
    GameObject& a = e.create("A");
    GameObject& b = e.create("B", a.id());
    GameObject& c = e.create("C", b.id());
    a.transform.setParent(c.id());
    EXPECT_FALSE(a.transform.parent());
    EXPECT_EQ(c.transform.parent(), b.id());
    a.transform.setParent(a.id());
    EXPECT_FALSE(a.transform.parent());
}

TEST_F(EngineTest, ChildAccessOutOfRangeIsNull) {
    GameObject& a = e.create("A");
    GameObject& b = e.create("B", a.id());
    EXPECT_EQ(a.child(0), b.id());
    EXPECT_FALSE(a.child(1));
    EXPECT_FALSE(a.child(-1));
}

TEST_F(EngineTest, MovingAParentBumpsTheChildsVersion) {
    GameObject& a = e.create("A");
    GameObject& b = e.create("B", a.id());
    auto before = b.transform.version();
    a.transform.setPosition({1, 0, 0});
    EXPECT_GT(b.transform.version(), before);
}

// Notes which tokens it was told, as a backend keeping a copy of the pose would.
struct TokenLog final : TransformWatcher {
    std::vector<std::uint32_t> told;
    void transformMoved(std::uint32_t token) override { told.push_back(token); }
};

// World poses are kept between reads: every kind of change above a transform must reach what a
// grandchild reports, read before the change and again after it, and the grandchild's watcher.
TEST_F(EngineTest, KeptWorldPosesFollowEveryChangeAbove) {
    struct Change {
        const char* name;
        void (*apply)(GameObject& root, GameObject& mid, GameObject& other);
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    const Change changes[] = {
        {"root moved", [](auto& r, auto&, auto&) { r.transform.setPosition({5, 0, 0}); },
         {6, 0, 2}, axisDeg(90, {0, 1, 0}), {2, 2, 2}},
        {"root turned",
         [](auto& r, auto&, auto&) { r.transform.setRotation(axisDeg(180, {0, 1, 0})); },
         {-1, 0, -2}, axisDeg(270, {0, 1, 0}), {2, 2, 2}},
        {"root scaled", [](auto& r, auto&, auto&) { r.transform.setLocalScale({3, 3, 3}); },
         {3, 0, 6}, axisDeg(90, {0, 1, 0}), {6, 6, 6}},
        {"middle turned",
         [](auto&, auto& m, auto&) { m.transform.setLocalRotation(axisDeg(90, {0, 1, 0})); },
         {3, 0, 0}, axisDeg(180, {0, 1, 0}), {2, 2, 2}},
        {"middle rescaled", [](auto&, auto& m, auto&) { m.transform.setLocalScale({4, 4, 4}); },
         {1, 0, 4}, axisDeg(90, {0, 1, 0}), {4, 4, 4}},
        {"middle re-parented",
         [](auto&, auto& m, auto& o) { m.transform.setParent(o.id(), false); },
         {11, 0, 2}, axisDeg(90, {0, 1, 0}), {2, 2, 2}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        GameObject& root = e.create("Root");
        GameObject& other = e.create("Other");
        other.transform.setPosition({10, 0, 0});
        GameObject& mid = e.create("Mid", root.id());
        mid.transform.setLocalPosition({1, 0, 0});
        mid.transform.setLocalScale({2, 2, 2});
        GameObject& leaf = e.create("Leaf", mid.id());
        leaf.transform.setLocalPosition({0, 0, 1});
        leaf.transform.setLocalRotation(axisDeg(90, {0, 1, 0}));
        expectVec(leaf.transform.position(), {1, 0, 2});  // read once, so it is kept
        (void)leaf.transform.rotation();
        (void)leaf.transform.lossyScale();
        (void)leaf.transform.localToWorld();
        TokenLog log;
        leaf.transform.setWatcher(&log, 7);
        c.apply(root, mid, other);
        expectVec(leaf.transform.position(), c.position);
        expectSameRotation(leaf.transform.rotation(), c.rotation);
        expectVec(leaf.transform.lossyScale(), c.scale);
        expectVec(glm::vec3(leaf.transform.localToWorld()[3]), c.position);
        ASSERT_FALSE(log.told.empty());
        EXPECT_EQ(std::count(log.told.begin(), log.told.end(), 7u), std::ssize(log.told));
        const std::size_t told = log.told.size();
        leaf.transform.setWatcher(nullptr, 0);
        mid.transform.setLocalPosition({2, 0, 0});
        EXPECT_EQ(log.told.size(), told);
    }
}

// An object's own turn or rescale leaves its kept world position as it was, and still reaches
// what its children report.
TEST_F(EngineTest, OwnTurnOrRescaleKeepsTheWorldPositionAndMovesTheChildren) {
    struct Change {
        const char* name;
        void (*apply)(Transform& t);
        glm::vec3 childPosition;
    };
    const Change changes[] = {
        {"local turn", [](Transform& t) { t.setLocalRotation(axisDeg(90, {0, 1, 0})); }, {2, 0, 0}},
        {"world turn", [](Transform& t) { t.setRotation(axisDeg(90, {0, 1, 0})); }, {2, 0, 0}},
        {"rescale", [](Transform& t) { t.setLocalScale({3, 3, 3}); }, {1, 0, 3}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        GameObject& root = e.create("Root");
        root.transform.setPosition({0, 0, -1});
        GameObject& mid = e.create("Mid", root.id());
        mid.transform.setLocalPosition({1, 0, 1});
        GameObject& leaf = e.create("Leaf", mid.id());
        leaf.transform.setLocalPosition({0, 0, 1});
        expectVec(mid.transform.position(), {1, 0, 0});  // read once, so both are kept
        expectVec(leaf.transform.position(), {1, 0, 1});
        c.apply(mid.transform);
        expectVec(mid.transform.position(), {1, 0, 0});
        expectVec(glm::vec3(mid.transform.localToWorld()[3]), {1, 0, 0});
        expectVec(leaf.transform.position(), c.childPosition);
    }
}

// A child under a moved and turned parent under a moved and turned root, each parent scaled as
// given.
struct Family {
    GameObject& root;
    GameObject& parent;
    GameObject& child;
};
Family family(Engine& e, glm::vec3 rootScale, glm::vec3 parentScale) {
    GameObject& root = e.create("Root");
    root.transform.setPosition({1, 2, 3});
    root.transform.setRotation(axisDeg(40, {0, 1, 0}));
    root.transform.setLocalScale(rootScale);
    GameObject& parent = e.create("Parent", root.id());
    parent.transform.setLocalPosition({0, 1, -2});
    parent.transform.setLocalRotation(axisDeg(70, {1, 0, 0}));
    parent.transform.setLocalScale(parentScale);
    return {root, parent, e.create("Child", parent.id())};
}

// A world pose set on a child reads back as set under every kind of family: moved and turned
// parents undo by their rotation alone, any scale above (even two levels up) needs the whole
// inverse, and a scale set later reaches the children.
TEST_F(EngineTest, WorldPoseSetOnAChildReadsBackUnderAnyParents) {
    struct Scales {
        const char* name;
        glm::vec3 rootScale, parentScale;
        bool rescaleRootAfterRead;
    };
    const Scales families[] = {
        {"moved and turned", {1, 1, 1}, {1, 1, 1}, false},
        {"scaled parent", {1, 1, 1}, {2, 2, 2}, false},
        {"scaled grandparent", {3, 3, 3}, {1, 1, 1}, false},
        {"uneven scale under a turn", {1, 2, 3}, {1, 1, 1}, false},
        {"grandparent scaled after a read", {1, 1, 1}, {1, 1, 1}, true},
    };
    const glm::vec3 want{4, -2, 7};
    const glm::quat turn = axisDeg(30, glm::normalize(glm::vec3(1, 2, 0)));
    for (const Scales& f : families) {
        SCOPED_TRACE(f.name);
        auto [root, parent, child] = family(e, f.rootScale, f.parentScale);
        if (f.rescaleRootAfterRead) {
            (void)child.transform.position();
            root.transform.setLocalScale({2, 0.5f, 1});
        }
        child.transform.setPosition(want);
        expectVec(child.transform.position(), want);
        child.transform.setPositionAndRotation(want + glm::vec3(1), turn);
        expectVec(child.transform.position(), want + glm::vec3(1));
        expectSameRotation(child.transform.rotation(), turn);
        expectVec(glm::vec3(child.transform.localToWorld()[3]), want + glm::vec3(1));
    }
}

// The world matrix places every local point where the parents' matrices, applied one after the
// other, put it, and carries the world rotation and scale: under moved and turned parents, where
// poses compose without the matrix product, as under scaled ones, where a turn below an uneven
// scale shears.
TEST_F(EngineTest, WorldMatrixMapsPointsAsTheParentsDoInTurn) {
    struct Scales {
        const char* name;
        glm::vec3 rootScale, parentScale;
    };
    const Scales families[] = {
        {"moved and turned", {1, 1, 1}, {1, 1, 1}},
        {"scaled parent", {1, 1, 1}, {2, 2, 2}},
        {"uneven scale under a turn", {1, 2, 3}, {1, 1, 1}},
    };
    auto local = [](const Transform& t) {
        return glm::translate(glm::mat4(1.0f), t.localPosition()) *
               glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    };
    for (const Scales& f : families) {
        SCOPED_TRACE(f.name);
        auto [root, parent, child] = family(e, f.rootScale, f.parentScale);
        child.transform.setLocalPosition({2, -1, 0.5f});
        child.transform.setLocalRotation(axisDeg(25, glm::normalize(glm::vec3(1, 1, 0))));
        child.transform.setLocalScale({1, 1.5f, 1});
        const glm::mat4 want = local(root.transform) * local(parent.transform) *
                               local(child.transform);
        const glm::mat4 got = child.transform.localToWorld();
        for (glm::vec3 p : {glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 2, 0),
                            glm::vec3(-1, 1, 3)})
            expectVec(glm::vec3(got * glm::vec4(p, 1)), glm::vec3(want * glm::vec4(p, 1)));
        expectVec(glm::vec3(got[3]), child.transform.position());
        if (f.rootScale == glm::vec3(1) && f.parentScale == glm::vec3(1)) {
            // Without scale above, the matrix is the world rotation times the own scale.
            const glm::mat4 pose = glm::translate(glm::mat4(1.0f), child.transform.position()) *
                                   glm::mat4_cast(child.transform.rotation()) *
                                   glm::scale(glm::mat4(1.0f), child.transform.lossyScale());
            for (int c = 0; c < 4; ++c) expectVec(glm::vec3(got[c]), glm::vec3(pose[c]));
        }
    }
}

// A transform that goes leaves its parent's children, and the parent moves the rest on.
TEST_F(EngineTest, DestroyedChildLeavesItsParentAndTheParentMovesOn) {
    GameObject& parent = e.create("P");
    GameObject& kept = e.create("Kept", parent.id());
    GameObject& gone = e.create("Gone", parent.id());
    e.create("Grandchild", gone.id());
    frame();
    Destroy(gone.id());
    frame();
    ASSERT_EQ(parent.transform.childCount(), 1);
    EXPECT_EQ(parent.transform.child(0), kept.id());
    const auto before = kept.transform.version();
    parent.transform.setPosition({1, 2, 3});
    EXPECT_GT(kept.transform.version(), before);
    expectVec(kept.transform.position(), {1, 2, 3});
}

// An engine frees its objects in slot order, parents before or after their children.
TEST(TransformTeardown, EngineGoesWithParentsBeforeOrAfterTheirChildren) {
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst ? "child in the lower slot" : "parent in the lower slot");
        Engine engine;
        GameObject& a = engine.create("A");
        GameObject& b = engine.create("B");
        GameObject& c = engine.create("C");
        if (childFirst) {
            a.transform.setParent(c.id());
            b.transform.setParent(c.id());
        } else {
            b.transform.setParent(a.id());
            c.transform.setParent(a.id());
        }
    }
}

}  // namespace
}  // namespace sw::test
