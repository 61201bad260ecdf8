// The small services: input for one frame, outbound addresses, the seeded random source,
// timeline lines, button clicks and the preference facade's checked index reads.
#include <climits>

#include "platform/device.h"
#include "platform/engine_fixture.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/timeline.h"
#include "platform/ui.h"

namespace sw::test {
namespace {

// Input state is shared by the whole process, so the test resets it first and clears it at the
// end. A press lasts until endFrame, while held follows setHeld across frames; a tap sets both for
// one frame.
TEST(Input, TapIsDownForExactlyOneFrame) {
    input::reset();
    input::tap(Key::Escape);
    EXPECT_TRUE(input::pressed(Key::Escape));
    EXPECT_TRUE(input::held(Key::Escape));
    input::endFrame();
    EXPECT_FALSE(input::pressed(Key::Escape));
    EXPECT_FALSE(input::held(Key::Escape));
    input::setHeld(Key::Up, true);
    EXPECT_TRUE(input::pressed(Key::Up));
    input::endFrame();
    input::setHeld(Key::Up, true);
    EXPECT_FALSE(input::pressed(Key::Up)) << "held on, not pressed again";
    EXPECT_TRUE(input::held(Key::Up));
    input::reset();
    EXPECT_FALSE(input::held(Key::Up));
}

struct UrlCase {
    const char* url;
    bool accepted;
};
class UrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlTest, OnlyWebAddressesAreOpened) {
    std::string opened;
    device::setUrlOpener([&opened](const std::string& u) { opened = u; });
    EXPECT_EQ(device::openURL(GetParam().url), GetParam().accepted);
    // A refused address must not reach the opener, so opened keeps its empty string.
    EXPECT_EQ(opened, GetParam().accepted ? GetParam().url : "");
    // The opener holds a reference to the local string, so it has to be removed before that goes
    // out of scope.
    device::setUrlOpener(nullptr);
}

// The scheme is matched in upper or lower case but needs something after it. A space or a line
// break gets an otherwise good address refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlTest,
    ::testing::Values(UrlCase{"https://example.com/game", true},
                      UrlCase{"http://example.com", true}, UrlCase{"HTTPS://EXAMPLE.COM", true},
                      UrlCase{"https://", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false},
                      UrlCase{"market://details?id=x", false},
                      UrlCase{"https://a.com/ rm -rf", false}, UrlCase{"https://a.com/\nx", false},
                      UrlCase{"", false}));

TEST(Random, SameSeedSameDraws) {
    auto draws = [](std::uint64_t seed) {
        random::seed(seed);
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(random::range(700, 1500));
        return v;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

struct RangeCase {
    int lo, hi;
};
class RandomRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRangeTest, StaysInsideTheHalfOpenRange) {
    auto [lo, hi] = GetParam();
    random::seed(3);
    for (int i = 0; i < 2000; ++i) {
        int v = random::range(lo, hi);
        // An empty or reversed range gives its lower bound: {5, 5} yields 5 and {9, 2} yields 9.
        if (hi <= lo) {
            ASSERT_EQ(v, lo);
        } else {
            ASSERT_GE(v, lo);
            ASSERT_LT(v, hi);
        }
    }
}

// The last case spans 2^32 - 1 values, more than a 32-bit int can hold, so working out hi - lo in
// int would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, RandomRangeTest,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{700, 1500}, RangeCase{-3, 3},
                                           RangeCase{5, 5}, RangeCase{9, 2},
                                           RangeCase{INT_MIN, INT_MAX}));

TEST(Random, FloatsStayInRange) {
    random::seed(11);
    for (int i = 0; i < 2000; ++i) {
        float v = random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float r = random::range(-2.0f, 3.0f);
        // Unlike the integer overload, the float one may return its upper bound.
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
    }
}

TEST(Timeline, LinesCarryTheRealTimeKindAndText) {
    Timeline t;
    t.setTime(12.34);
    t.add("event", "mode1_level1");
    ASSERT_EQ(t.entries().size(), 1u);
    // The time is padded to nine characters with three decimals, so 12.34 becomes three spaces and
    // 12.340.
    EXPECT_EQ(Timeline::format(t.entries()[0]), "[   12.340] event mode1_level1");
    EXPECT_TRUE(t.contains("event", "mode1"));
    // With true the whole text must match; without it a part such as mode1 is enough. The kind has
    // to match as well.
    EXPECT_FALSE(t.contains("event", "mode1", true));
    EXPECT_FALSE(t.contains("toast", "mode1"));
    EXPECT_EQ(t.count("event", "mode1_level1"), 1u);
}

using ButtonTest = EngineTest;

TEST_F(ButtonTest, ClickReachesHandlersOnlyWhenShownAndInteractable) {
    GameObject& o = e.create("Btn");
    Button& b = o.add<Button>();
    int clicks = 0;
    b.bind([&clicks] { ++clicks; });
    EXPECT_TRUE(b.click());
    b.interactable = false;
    EXPECT_FALSE(b.click());
    b.interactable = true;
    o.SetActive(false);
    EXPECT_FALSE(b.click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HandlerMayRebindOrDestroyItsButton) {
    GameObject& o = e.create("Btn");
    Button& b = o.add<Button>();
    Obj id = o.id();
    int clicks = 0;
    // This handler makes clicks 1, clears the list it was called from and binds a new one. The
    // second handler still makes it 2, while the new one would have added 10. So click must not
    // run the closures in onClick itself, as clear would destroy the one that is executing.
    b.bind([&] {
        ++clicks;
        b.onClick.clear();
        b.bind([&clicks] { clicks += 10; });
        // Destroy only schedules the removal, so b stays valid until the frame below has run.
        Destroy(id);
    });
    b.bind([&clicks] { ++clicks; });
    EXPECT_TRUE(b.click());
    EXPECT_EQ(clicks, 2) << "the handlers of this click run, the new one waits";
    frame();
    EXPECT_FALSE(id.get());
}

TEST(Render, MaterialsAreSharedByNameAndResetWithTheProcess) {
    render::reset();
    MaterialRef a = render::addMaterial({.name = "road", .texture = "checker"});
    MaterialRef again = render::addMaterial({.name = "road", .texture = "stripes"});
    EXPECT_EQ(a, again) << "one material per name, updated in place";
    EXPECT_EQ(a->texture, "stripes");
    EXPECT_EQ(render::findMaterial("road"), a);
    EXPECT_EQ(render::findMaterial("sky"), nullptr);
    render::setSkybox(a);
    EXPECT_EQ(render::skybox(), a);
    // A handle still held, such as a, does not keep its name findable: reset empties both the name
    // lookup and the skybox.
    render::reset();
    EXPECT_EQ(render::findMaterial("road"), nullptr);
    EXPECT_EQ(render::skybox(), nullptr);
}

using ComponentTest = EngineTest;

TEST_F(ComponentTest, GetInChildrenLooksAtTheObjectFirstThenDepthFirst) {
    GameObject& root = e.create("Root");
    GameObject& a = e.create("A", root.id());
    GameObject& a1 = e.create("A1", a.id());
    GameObject& b = e.create("B", root.id());
    a1.add<Text>("deep");
    b.add<Text>("shallow but later");
    // A1 lies deeper than B but is found first, because A's whole subtree is searched before B.
    EXPECT_EQ(root.getInChildren<Text>()->text, "deep");
    root.add<Text>("own");
    EXPECT_EQ(root.getInChildren<Text>()->text, "own");
    EXPECT_EQ(b.getInChildren<Image>(), nullptr);
}

TEST(Prefs, WithoutAStoreReadsAreEmptyAndWritesAreDropped) {
    auto* before = prefs::store();
    // The store is shared by the process. With one installed, the write below would go into it and
    // the reads would not show the storeless case.
    if (before) GTEST_SKIP() << "a store is installed by another fixture";
    prefs::setInt("cash", 5);
    EXPECT_EQ(prefs::getInt("cash"), 0);
    EXPECT_EQ(prefs::getString("control"), "");
    EXPECT_EQ(prefs::getIndex("levels", 0, 14), 0);
}

}  // namespace
}  // namespace sw::test
