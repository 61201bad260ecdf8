// Star pickups and the star mark.
#include "track/stars.h"

#include <set>

#include "track_fixture.h"

namespace sw::test {
namespace {

// Sets a star in front of a car, has it picked by a direct trigger call or by driving, and follows
// it from hidden to destroyed. The three static helpers read a star's state from its renderer,
// collider and effect child. The last test leaves pickups aside and checks which saved key the
// star mark is written to.
class Stars : public TrackTest {
  protected:
    void SetUp() override {
        TrackTest::SetUp();
        ground();
        makeCar();
        frame();
    }
    StarTrigger& star(glm::vec3 at = {0, 1, 50}) {
        StarTrigger& s = volume<StarTrigger>("Star", at, {1, 1, 1});
        GameObject& o = s.gameObject();
        o.add<MeshRenderer>().shape = MeshShape::Star;
        // The effect must be the first child, since effect() reads child 0; it starts hidden so
        // that a pickup can show it.
        GameObject& fx = e().create("StarFx", o.id());
        fx.SetActive(false);
        return s;
    }
    static bool drawn(StarTrigger& s) { return s.gameObject().get<MeshRenderer>()->enabled(); }
    static bool armed(StarTrigger& s) { return s.gameObject().get<BoxCollider>()->enabled(); }
    static bool effect(StarTrigger& s) { return s.gameObject().child(0).activeSelf(); }
};

TEST_F(Stars, PickedStarVanishesAtOnceAndIsGoneOneRealSecondLaterEvenPaused) {
    StarTrigger& s = star();
    Obj id = s.gameObject().id();
    Obj fx = s.gameObject().child(0);
    frame();
    enter(s, crate());
    EXPECT_TRUE(drawn(s) && armed(s) && !effect(s)) << "only the player's car picks stars";

    // With game time stopped, the removal can come about only by a real-time delay.
    gametime::setTimeScale(0);
    const double t0 = now();
    enter(s, carCollider());
    EXPECT_FALSE(drawn(s));
    EXPECT_FALSE(armed(s));
    EXPECT_TRUE(effect(s));
    while (now() < t0 + 0.95) frame();
    ASSERT_TRUE(id.get()) << "the effect shows for a full second";
    while (now() < t0 + 1.0 + 1e-9) frame();
    EXPECT_FALSE(id.get());
    EXPECT_FALSE(fx.get()) << "the effect goes with its star";
}

TEST_F(Stars, DrivingThroughAStarPicksItOnce) {
    StarTrigger& s = star({0, 1.2f, 10});
    Obj id = s.gameObject().id();
    frame();
    car().setExternalInput(0.7f, 0, 0);
    // Stops at the pickup, or after 400 frames if the car misses the star.
    for (int i = 0; i < 400 && drawn(s); ++i) frame();
    EXPECT_FALSE(drawn(s));
    EXPECT_TRUE(effect(s));
    run(1.1);
    EXPECT_FALSE(id.get());
}

TEST_F(Stars, UpdateStarsWritesAFreshOneOrTwoUnderTheClassicIndex) {
    GameObject& o = e().create("StarCalculator");
    StarCalculator& calc = o.add<StarCalculator>();
    frame();
    EXPECT_EQ(StarCalculator::instance.get(), &calc);

    MainMenu::levelNum = 12;
    std::set<int> seen;
    // With even odds, 40 draws all alike would be a chance of 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        calc.UpdateStars();
        int v = prefs::getInt("m1_level12");
        ASSERT_TRUE(v == 1 || v == 2) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 2u) << "a fresh draw each time";

    // A challenging level still marks the classic index held in the selection.
    MainMenu::mode1 = false;
    MainMenu::mode2 = true;
    // The two indices differ so that the key shows which one was used: m1_level0 comes from
    // levelNum, and a 4 would come from levelNum2.
    MainMenu::levelNum = 0;
    MainMenu::levelNum2 = 4;
    calc.UpdateStars();
    EXPECT_GE(prefs::getInt("m1_level0"), 1);
    EXPECT_FALSE(prefs::store()->hasKey("m1_level4"));
    EXPECT_FALSE(prefs::store()->hasKey("m2_level4"));
}

}  // namespace
}  // namespace sw::test
