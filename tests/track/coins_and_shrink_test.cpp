// The coin collector and shrink zones.
#include "track/coins_and_shrink.h"

#include "track_fixture.h"

namespace sw::test {
namespace {

// Tests what the car does to coins and what shrink zones do to the car. SetUp puts a Trigger on
// the car as the collector, with an effect template and a sound source, and lets it start; the
// ScaleHandler zones act on the car just while that collector is registered with Is_Scale on. Some
// tests send the trigger events by hand to get exact numbers, others drive the car through.
// Results are read from the scale, the effect copies and the event timeline.
class CoinsAndShrink : public TrackTest {
  protected:
    void SetUp() override {
        TrackTest::SetUp();
        ground();
        makeCar();
        GameObject& fxTemplate = e().create("CoinFx");
        // Far off and turned by 70 degrees, so that a copy keeping the template's pose could not
        // pass for one placed at the coin without rotation.
        fxTemplate.transform.setPosition({-100, 0, 0});
        fxTemplate.transform.setEulerAngles({0, 70, 0});
        GameObject& src = e().create("CoinSource", car().obj());
        src.add<AudioSource>();
        collector = &car().gameObject().add<Trigger>();
        collector->particles = fxTemplate.id();
        collector->source = src.ref<AudioSource>();
        collector->clip = {"coin"};
        collector->Is_Scale = true;
        frame();
        run(0.5);
    }
    GameObject& coin(glm::vec3 at) {
        GameObject& c = e().create("Coin");
        c.tag = "coin";
        c.transform.setPosition(at);
        c.add<SphereCollider>(glm::vec3{0}, 0.6f).isTrigger = true;
        return c;
    }
    // Instances carry the "(Clone)" suffix, so the template itself, named CoinFx, is not counted.
    std::vector<Obj> copies() {
        std::vector<Obj> out;
        e().forEachObject([&out](GameObject& o) {
            if (o.name == "CoinFx(Clone)") out.push_back(o.id());
        });
        return out;
    }
    ScaleHandler& zone(const char* name, float z) {
        ScaleHandler& s = volume<ScaleHandler>(name, {0, 1.5f, z}, {8, 4, 6});
        GameObject& fx = e().create("ShrinkFx", s.obj());
        fx.traced = true;
        s.particles = fx.id();
        return s;
    }
    float scale() { return car().transform().localScale().x; }
    bool armed(ScaleHandler& s) { return s.gameObject().get<BoxCollider>()->enabled(); }

    Trigger* collector = nullptr;
};

TEST_F(CoinsAndShrink, CoinPickupCopiesTheEffectAndPlaysTheClipWithSoundOff) {
    prefs::setInt("sound", 1);
    EXPECT_EQ(Trigger::instance.get(), collector);
    GameObject& c = coin({3, 1, 40});
    // The handle is kept because the reference c must not be used once the pickup has destroyed
    // the coin; the handle then gives null.
    Obj id = c.id();
    frame();
    e().sendTriggerEnter(car().gameObject(), *c.get<Collider>());
    frame();
    EXPECT_FALSE(id.get());
    ASSERT_EQ(copies().size(), 1u);
    Obj fx = copies()[0];
    EXPECT_EQ(fx->transform.position(), glm::vec3(3, 1, 40));
    // A quaternion and its negative are the same rotation, hence the absolute value. The product
    // is the cosine of half the angle between the two: a copy that kept the 70 degrees would give
    // cos 35, about 0.82.
    EXPECT_GT(std::abs(glm::dot(fx->transform.rotation(), glm::quat(1, 0, 0, 0))), 1 - 1e-6f)
        << "the copy has no rotation, whatever the template's";
    EXPECT_EQ(count("audio", "CoinSource plays coin"), 1u);
}

// Levels hand the collector their intro's voice source, which is hidden once the intro is
// over or skipped: the coins after it still sound, from the collector.
TEST_F(CoinsAndShrink, ACoinAfterTheSourceIsHiddenPlaysOnTheCollector) {
    GameObject& src = *collector->source.obj.get();
    src.SetActive(false);
    GameObject& c = coin({3, 1, 40});
    frame();
    // Counts run from here to the end of the test, so the single CoinSource event expected at the
    // end must come from the second coin.
    timeline().clear();
    e().sendTriggerEnter(car().gameObject(), *c.get<Collider>());
    frame();
    EXPECT_EQ(count("audio", "CoinSource plays coin"), 0u);
    EXPECT_EQ(count("audio", collector->gameObject().name + " plays coin"), 1u);

    src.SetActive(true);  // shown again: its own voice again
    GameObject& again = coin({3, 1, 44});
    frame();
    e().sendTriggerEnter(car().gameObject(), *again.get<Collider>());
    frame();
    EXPECT_EQ(count("audio", "CoinSource plays coin"), 1u);
}

TEST_F(CoinsAndShrink, DrivingThroughCoinsCollectsEachOnce) {
    Obj a = coin({0, 1.0f, 10}).id();
    Obj b = coin({0, 1.0f, 16}).id();
    car().setExternalInput(0.7f, 0, 0);
    // Ends when both coins are gone or after 600 frames, ten seconds, so a missed coin fails below
    // instead of looping forever.
    for (int i = 0; i < 600 && (a.get() || b.get()); ++i) frame();
    EXPECT_FALSE(a.get());
    EXPECT_FALSE(b.get());
    EXPECT_EQ(copies().size(), 2u);
    EXPECT_EQ(count("audio", "CoinSource plays coin"), 2u);
}

TEST_F(CoinsAndShrink, ShrinkZoneEasesTowardsHalfAndLeavesTheCarAtExactlyPointEight) {
    ScaleHandler& s = zone("Shrink", 200);
    frame();
    timeline().clear();
    enter(s, carCollider());
    EXPECT_EQ(count("panel", "ShrinkFx hidden"), 1u) << "the effect restarts on entry";
    EXPECT_EQ(count("panel", "ShrinkFx shown"), 1u);
    float expected = 1;
    for (int i = 0; i < 7; ++i) {
        stay(s, carCollider());
        // The scale goes 1, 0.95, 0.905 and so on, to about 0.739 after seven steps. That is below
        // 0.8, so leaving has to bring the car back up.
        expected += (0.5f - expected) * 0.1f;  // 5 per second over a 0.02 s step
        ASSERT_NEAR(scale(), expected, 1e-6);
    }
    gametime::setTimeScale(0);  // the re-arming runs in real time
    const double t0 = now();
    leave(s, carCollider());
    EXPECT_EQ(car().transform().localScale(), glm::vec3(0.8f));
    EXPECT_EQ(count("panel", "ShrinkFx shown"), 2u);
    EXPECT_FALSE(armed(s)) << "the zone ignores the car for a second";
    while (now() < t0 + 0.95) frame();
    EXPECT_FALSE(armed(s));
    while (now() < t0 + 1.0 + 1e-9) frame();
    // The tiny margin in the loop above makes it run one more frame if the clock lands exactly on
    // the full second, which gives the re-arming a frame to happen.
    EXPECT_TRUE(armed(s));
    gametime::setTimeScale(1);

    // A second zone later shrinks it towards half again, from 0.8.
    ScaleHandler& again = zone("Shrink2", 260);
    frame();
    enter(again, carCollider());
    stay(again, carCollider());
    EXPECT_NEAR(scale(), 0.8f + (0.5f - 0.8f) * 0.1f, 1e-6);
}

TEST_F(CoinsAndShrink, DrivingThroughAShrinkZoneEndsAtPointEight) {
    zone("Shrink", 14);
    car().setExternalInput(0.6f, 0, 0);
    float smallest = 1;
    for (int i = 0; i < 900 && car().transform().position().z < 24; ++i) {
        frame();
        smallest = std::min(smallest, scale());
    }
    ASSERT_GE(car().transform().position().z, 24) << "the car drove through";
    EXPECT_LT(smallest, 0.95f);
    EXPECT_EQ(car().transform().localScale(), glm::vec3(0.8f));
}

TEST_F(CoinsAndShrink, WithoutIsScaleZonesDoNothing) {
    ScaleHandler& s = zone("Shrink", 200);
    frame();
    // The order matters: the second pass switches Is_Scale back on and clears the instance, which
    // is not put back, so there the missing collector alone must stop the zone.
    for (bool noCollector : {false, true}) {
        SCOPED_TRACE(noCollector ? "no collector started" : "Is_Scale false");
        collector->Is_Scale = false;
        if (noCollector) {
            collector->Is_Scale = true;
            Trigger::instance = {};
        }
        timeline().clear();
        enter(s, carCollider());
        stay(s, carCollider());
        leave(s, carCollider());
        EXPECT_EQ(car().transform().localScale(), glm::vec3(1));
        EXPECT_EQ(count("panel", "ShrinkFx hidden"), 0u);
        EXPECT_TRUE(armed(s));
    }
}

}  // namespace
}  // namespace sw::test
