// What the car throws up and when: dust only on dirt and sand, a flame behind the car only
// while boosting, sparks where it scrapes, a puff on landing, skid marks on a slide or hard
// braking that fade; bursts are modest for a pickup; the pools never grow, a full one gives up
// its oldest.
#include "front/car_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sw {
namespace {

// A car on the ground at the origin, facing +z, wheels 1.3 m ahead and behind.
CarView standing() {
    CarView v;
    const float x[4] = {-0.8f, 0.8f, 0.8f, -0.8f}, z[4] = {1.3f, 1.3f, -1.3f, -1.3f};
    for (int i = 0; i < 4; ++i) {
        // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair. The last value is true for the
        // rear pair only.
        v.wheels[static_cast<std::size_t>(i)] = {{x[i], 0, z[i]}, true, i >= 2};
    }
    v.exhaust = {0.25f, 0.35f, -1.9f};
    v.middle = {0, 0.35f, 0};
    v.ground = true;
    return v;
}

CarView moving(float kmh) {
    CarView v = standing();
    v.speedKmh = kmh;
    // Speed and velocity are separate fields and have to agree: 90 km/h is 25 m/s along +z.
    v.velocity = {0, 0, kmh / 3.6f};
    return v;
}

// What is alive at one moment: particles split by their glow flag, and skid segments. Dust counts
// as blended, flames and sparks as glowing.
struct Counts {
    int blended = 0, glowing = 0;
    std::size_t marks = 0;
};

Counts count(const CarEffects& fx) {
    Counts c;
    // The slots include dead particles, so each one is tested before it is counted.
    for (const Particle& p : fx.particles().slots())
        if (p.alive()) ++(p.glow ? c.glowing : c.blended);
    c.marks = fx.skids().live();
    return c;
}

// Half a second of the same car, moving along z at its speed.
Counts drive(CarEffects& fx, CarView& v, float seconds = 0.5f) {
    const float dt = 1.0f / 60;
    for (float t = 0; t < seconds; t += dt) {
        // The effects see the car where it stands, and only then does it move. At 90 km/h one step
        // is about 0.42 m.
        fx.update(&v, dt);
        glm::vec3 step = v.velocity * dt;
        v.position += step;
        // These points are in world space, so all of them must move with the car. With wheel
        // contacts left behind, no skid strip would grow.
        v.middle += step;
        v.exhaust += step;
        v.scrapePoint += step;
        for (auto& w : v.wheels) w.contact += step;
        v.landing = 0;  // a landing is one frame
    }
    return count(fx);
}

TEST(CarEffects, EachEffectComesOnlyWhenItsCauseIsThere) {
    struct Case {
        const char* name;
        std::function<CarView()> car;
        bool dust, glow, marks;
    };
    // Several causes are paired with a near miss that lacks one condition: dirt with the wheels
    // off the ground, a slide in the air, full braking at 10 km/h instead of 70.
    const Case cases[] = {
        {"parked", [] { return standing(); }, false, false, false},
        {"60 km/h on asphalt", [] { return moving(60); }, false, false, false},
        {"60 km/h on dirt",
         [] {
             auto v = moving(60);
             v.dusty = true;
             return v;
         },
         true, false, false},
        {"dirt, wheels in the air",
         [] {
             auto v = moving(60);
             v.dusty = true;
             // Only the wheels are lifted; the car's own ground flag stays true from standing().
             // So the contact of the wheels has to decide about the dust.
             for (auto& w : v.wheels) w.grounded = false;
             return v;
         },
         false, false, false},
        {"boosting",
         [] {
             auto v = moving(90);
             v.boosting = true;
             return v;
         },
         false, true, false},
        {"scraping a wall",
         [] {
             auto v = moving(50);
             // Sparks glow like the flame, so this row and the boosting row expect the same flags.
             // The test after this one tells them apart by position.
             v.scrape = 0.8f;
             v.scrapePoint = {1, 0.5f, 0};
             return v;
         },
         false, true, false},
        {"sliding sideways",
         [] {
             auto v = moving(50);
             v.sideways = 7;
             return v;
         },
         false, false, true},
        {"braking hard at speed",
         [] {
             auto v = moving(70);
             v.brake = 1;
             return v;
         },
         false, false, true},
        {"braking hard at a crawl",
         [] {
             auto v = moving(10);
             // The brake is as hard as in the row above, so only the low speed can keep the marks
             // away.
             v.brake = 1;
             return v;
         },
         false, false, false},
        {"sliding in the air",
         [] {
             auto v = moving(50);
             v.sideways = 7;
             for (auto& w : v.wheels) w.grounded = false;
             return v;
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        // New effects for each row, or particles from one case would be counted in the next.
        CarEffects fx;
        CarView v = c.car();
        Counts n = drive(fx, v);
        EXPECT_EQ(n.blended > 0, c.dust) << c.name << ": " << n.blended << " dust";
        EXPECT_EQ(n.glowing > 0, c.glow) << c.name << ": " << n.glowing << " glowing";
        EXPECT_EQ(n.marks > 0, c.marks) << c.name << ": " << n.marks << " skid segments";
    }
}

TEST(CarEffects, TheFlameTrailsBehindTheCarAndTheSparksStayAtTheScrape) {
    CarEffects fx;
    CarView v = moving(90);
    v.boosting = true;
    // drive() moves the view it is given, so afterwards v.exhaust is where the car ended up and
    // the flames born on the way lie behind it.
    drive(fx, v, 0.1f);
    int flames = 0;
    for (const Particle& p : fx.particles().slots()) {
        if (!p.alive()) continue;
        ++flames;
        EXPECT_LT(p.position.z, v.exhaust.z + 0.1f) << "behind the rear bumper";
        // The car does 25 m/s along +z. A flame particle with less than that falls back from the
        // car, even if it still moves forward over the ground.
        EXPECT_LT(p.velocity.z, v.velocity.z) << "blown backwards out of the pipe";
    }
    // Without this, a run that made no flame at all would pass the loop above.
    EXPECT_GT(flames, 0);

    CarEffects sparks;
    CarView s = moving(50);
    s.scrape = 1;
    s.scrapePoint = {-0.9f, 0.5f, 0.4f};
    // A single frame, so the sparks have had no time to fly far from the point they came from.
    sparks.update(&s, 1.0f / 60);
    for (const Particle& p : sparks.particles().slots())
        if (p.alive()) {
            EXPECT_LT(glm::length(p.position - s.scrapePoint), 0.5f);
        }
}

TEST(CarEffects, ALandingPuffsOnceAndHarderLandingsPuffMore) {
    // Gives the number of particles from one landing. The second frame has no landing, and an
    // unchanged count shows that the puff was not repeated.
    auto puffs = [](float landing) {
        CarEffects fx;
        CarView v = standing();
        v.landing = landing;
        fx.update(&v, 1.0f / 60);
        int first = count(fx).blended;
        v.landing = 0;
        fx.update(&v, 1.0f / 60);
        EXPECT_EQ(count(fx).blended, first) << "one puff per landing";
        return first;
    };
    EXPECT_EQ(puffs(0), 0);
    int soft = puffs(0.1f), hard = puffs(1);
    EXPECT_GT(soft, 0);
    EXPECT_GT(hard, soft);
}

TEST(CarEffects, NothingNewWhilePausedAndMarksFadeAway) {
    CarEffects fx;
    CarView v = moving(70);
    v.brake = 1;
    Counts braking = drive(fx, v);
    // drive() has carried the car away and changed the view, so it is built afresh for the paused
    // run.
    v = moving(70);
    v.brake = 1;
    ASSERT_GT(braking.marks, 0u);
    CarEffects paused;
    // A zero time step is what a pause looks like here. The car is braking hard at 70 km/h, which
    // laid marks above, yet it must leave nothing.
    paused.update(&v, 0);
    paused.update(&v, 0);
    EXPECT_EQ(count(paused).marks, 0u);
    EXPECT_EQ(count(paused).blended + count(paused).glowing, 0);
    // No car any more: what was laid fades, and is gone after the fade time.
    for (float t = 0; t < SkidMarks::kFadeSeconds + 0.5f; t += 0.1f) fx.update(nullptr, 0.1f);
    // The loop runs half a second past the fade time, so rounding in the 0.1 s steps cannot leave
    // a segment alive.
    EXPECT_EQ(count(fx).marks, 0u);
}

TEST(CarEffects, APickupBurstIsModestAndTheFinishBurstIsBigger) {
    CarEffects pickup, finish;
    pickup.burst(BurstKind::Pickup, {0, 1, 0}, {1, 0.85f, 0.2f});
    finish.burst(BurstKind::Finish, {0, 1, 0}, {1, 1, 1});
    const int few = count(pickup).glowing, many = count(finish).glowing;
    EXPECT_GT(few, 0);
    EXPECT_LE(few, 16) << "a few sparkles, not a screenful";
    // Relative to the pickup: if that makes 16 sparkles, the finish needs at least 33.
    EXPECT_GT(many, 2 * few);
    int rings = 0;
    for (const Ring& r : pickup.rings().slots()) rings += r.alive() ? 1 : 0;
    // Rings live in a pool of their own and are not part of the glowing count, so they are counted
    // separately.
    EXPECT_EQ(rings, 1);
    // All of it is gone within two seconds.
    for (int i = 0; i < 20; ++i) {
        pickup.update(nullptr, 0.1f);
        finish.update(nullptr, 0.1f);
    }
    EXPECT_EQ(count(pickup).glowing + count(finish).glowing, 0);
}

TEST(CarEffects, TheShadowBlobLiesUnderTheCarOnlyWithoutAShadowMap) {
    auto blob = [](bool on, float height) {
        CarEffects fx;
        fx.setShadowBlob(on);
        // A standing car raises no dust and lays no marks, so whatever reaches the blended mesh is
        // the blob. Only the middle of the car is lifted; the wheels stay where they are.
        CarView v = standing();
        v.middle.y += height;
        fx.update(&v, 1.0f / 60);
        EffectMesh blended(600), glowing(600);
        fx.emit({1, 0, 0}, {0, 1, 0}, blended, glowing);
        return blended.vertices();
    };
    EXPECT_TRUE(blob(false, 0).empty());
    auto low = blob(true, 0);
    // One quad drawn as two triangles.
    ASSERT_EQ(low.size(), 6u);
    for (const EffectVertex& p : low) {
        EXPECT_NEAR(p.position.y, 0.03f, 1e-4f) << "on the ground, just above it";
        EXPECT_LT(std::abs(p.position.x), 1.5f);
    }
    auto high = blob(true, 3);
    ASSERT_EQ(high.size(), 6u);
    EXPECT_LT(high[0].color.a, low[0].color.a) << "fainter the higher the car flies";
    // At 8 m up the blob is left out altogether, not drawn with an alpha of zero.
    EXPECT_TRUE(blob(true, 8).empty());
}

TEST(ParticlePool, AFullPoolGivesUpItsMostSpentParticleAndNeverGrows) {
    ParticlePool pool(3);
    // With a life of 1 the ages are also the spent shares: 10%, 80% and 40%.
    for (float age : {0.1f, 0.8f, 0.4f}) {
        Particle p;
        p.life = 1;
        p.age = age;
        pool.spawn(p);
    }
    Particle fresh;
    fresh.life = 5;
    pool.spawn(fresh);
    EXPECT_EQ(pool.capacity(), 3u);
    EXPECT_EQ(pool.live(), 3u);
    float oldest = 0;
    // Once the 80% particle has been replaced, the most spent one left is at 0.4.
    for (const Particle& p : pool.slots()) oldest = std::max(oldest, p.age / p.life);
    EXPECT_FLOAT_EQ(oldest, 0.4f) << "the one 80% through its life was replaced";

    // A dead slot is taken before any live one.
    pool.step(0.7f);  // 0.1 -> 0.8, 0.4 -> 1.1 (dead), fresh 0 -> 0.7
    EXPECT_EQ(pool.live(), 2u);
    pool.spawn(fresh);
    // The count rises from 2 to 3 only if the dead slot was used. Replacing a live particle would
    // have left it at 2.
    EXPECT_EQ(pool.live(), 3u);
}

TEST(ParticlePool, FillingTheDrawnMeshNeverReallocates) {
    CarEffects fx;
    EffectMesh blended(6 * 64), glowing(6 * 64);
    // A vector that reallocates moves its storage, so an unchanged address after all the frames
    // shows that clearing and refilling reused it.
    const auto* before = blended.vertices().data();
    for (int frame = 0; frame < 30; ++frame) {
        // The effects are never updated in this loop, so no particle ages and the bursts pile up
        // until they press against the limits.
        fx.burst(BurstKind::Finish, {0, 0, 0}, {1, 1, 1});
        blended.clear();
        glowing.clear();
        fx.emit({1, 0, 0}, {0, 1, 0}, blended, glowing);
        EXPECT_LE(glowing.vertices().size(), 6u * 64) << "what does not fit is dropped";
    }
    EXPECT_EQ(blended.vertices().data(), before);
    EXPECT_EQ(glowing.capacity(), 6u * 64);
}

TEST(SkidMarks, StripsFollowTheWheelAndARespawnStartsAfresh) {
    SkidMarks marks(8);
    const glm::vec3 up(0, 1, 0), side(1, 0, 0);
    // Five touches 0.5 m apart: the first only sets the starting point, and each of the other four
    // adds a segment.
    for (int i = 0; i <= 4; ++i) marks.mark(0, {0, 0, 0.5f * static_cast<float>(i)}, up, side, 1);
    EXPECT_EQ(marks.live(), 4u) << "one segment per step along the way";
    // A jump of 50 m in one frame (a respawn) lays no streak across the course.
    marks.mark(0, {0, 0, 52}, up, side, 1);
    EXPECT_EQ(marks.live(), 4u);
    // Lifting ends the strip: the next touch starts a new one, not a bridge.
    marks.lift(0);
    // The first touch after a lift. It lies 8 m from the last one and only sets a new starting
    // point, so the count stays at 4.
    marks.mark(0, {0, 0, 60}, up, side, 1);
    EXPECT_EQ(marks.live(), 4u);
    // A wheel index out of range is ignored.
    marks.mark(7, {0, 0, 0}, up, side, 1);
    // Together with the 7 above, this tries both ends of the range.
    marks.mark(-1, {0, 0, 0}, up, side, 1);
    // The ring is reused: never more than its size.
    for (int i = 1; i <= 20; ++i)
        marks.mark(0, {0, 0, 60 + 0.5f * static_cast<float>(i)}, up, side, 1);
    // The 20 further steps would bring the total to 24 segments, but the ring holds 8.
    EXPECT_EQ(marks.live(), 8u);
    EXPECT_EQ(marks.capacity(), 8u);
}

TEST(SkidMarks, AMarkStaysDarkForAWhileThenFadesOut) {
    SkidMarks marks(4);
    marks.mark(1, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1);
    // The second touch closes the one segment whose alpha is followed below.
    marks.mark(1, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 1);
    auto alpha = [&] {
        EffectMesh m(60);
        marks.emit(m);
        // An empty mesh reads as 0, so a segment that is no longer drawn and one that is fully
        // transparent look the same here.
        return m.vertices().empty() ? 0.0f : m.vertices()[0].color.a;
    };
    const float fresh = alpha();
    EXPECT_GT(fresh, 0.3f);
    // The steps add up to 40%, 75% and 105% of the fade time: still at full strength, partly
    // faded, and gone.
    marks.step(SkidMarks::kFadeSeconds * 0.4f);
    EXPECT_FLOAT_EQ(alpha(), fresh);
    marks.step(SkidMarks::kFadeSeconds * 0.35f);
    EXPECT_LT(alpha(), fresh);
    EXPECT_GT(alpha(), 0);
    marks.step(SkidMarks::kFadeSeconds * 0.3f);
    EXPECT_EQ(alpha(), 0);
}

}  // namespace
}  // namespace sw
