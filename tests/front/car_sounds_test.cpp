// How the car's sounds follow the car: the engine's pitch climbs through each gear and drops
// at a change, tyres squeal only when sliding, the wind grows with speed, a landing thuds once
// and as hard as the fall, a wall scrapes where brakes do not.
#include "front/car_sounds.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Drives CarSoundModel with made-up frames and checks the levels it returns. A CarHearing
// describes the car in one frame, and step turns it and the time passed into CarSoundLevels. The
// model carries state between frames, so tests first settle it in a steady state and then read the
// level or change the motion. Cases that must not affect each other get a model of their own.
CarHearing rolling(float kmh, float throttle = 1) {
    CarHearing h;
    h.speedKmh = kmh;
    h.topSpeedKmh = 150;
    h.throttle = throttle;
    h.grounded = true;
    h.horizontalSpeed = kmh / 3.6f;
    return h;
}

// Settled at a steady state: a second of the same frame.
CarSoundLevels settled(CarSoundModel& m, const CarHearing& h) {
    CarSoundLevels l;
    // Sixty steps of 1/60 s make the second; only the last frame's levels are returned.
    for (int i = 0; i < 60; ++i) l = m.step(h, 1.0f / 60);
    return l;
}

TEST(CarSounds, EnginePitchFollowsTheRevsThroughTheGears) {
    CarSoundModel m;
    const float idle = settled(m, rolling(0, 0)).enginePitch;
    const float firstGearHigh = settled(m, rolling(20)).enginePitch;
    // Faster than the 20 km/h above yet expected to sound lower, so the change to second has to
    // fall between the two speeds.
    const float secondGearLow = settled(m, rolling(27)).enginePitch;
    const float topGearHigh = settled(m, rolling(148)).enginePitch;
    EXPECT_GT(firstGearHigh, idle * 1.5f) << "revs climb in first gear";
    EXPECT_LT(secondGearLow, firstGearHigh) << "and drop at the change to second";
    EXPECT_GT(topGearHigh, secondGearLow);
    // Off the ground the throttle alone revs it, and the engine is louder on the throttle.
    CarHearing air = rolling(60, 1);
    // Same 60 km/h as the car it is compared with, so the road speed can't explain the higher
    // pitch.
    air.grounded = false;
    CarSoundModel a;
    EXPECT_GT(settled(a, air).enginePitch, settled(m, rolling(60, 0)).enginePitch);
    EXPECT_GT(settled(a, rolling(60, 1)).engine, settled(m, rolling(60, 0)).engine);
}

TEST(CarSounds, TyresSquealWhenSlidingAndWindRisesWithSpeed) {
    struct Case {
        const char* what;
        float kmh, sideways, brake;
        bool grounded;
        bool squeals;
    };
    const Case cases[] = {
        {"rolling straight", 80, 0.3f, 0, true, false},
        {"drifting", 70, 8, 0, true, true},
        {"braking hard at speed", 90, 0, 1, true, true},
        {"braking at walking pace", 8, 0, 1, true, false},
        {"sliding sideways in the air", 70, 8, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarSoundModel m;
        CarHearing h = rolling(c.kmh);
        h.sideways = c.sideways;
        h.brake = c.brake;
        h.grounded = c.grounded;
        CarSoundLevels l = settled(m, h);
        // The gap between 0.05 and 0.4 keeps a faint squeal from passing as either answer.
        if (c.squeals)
            EXPECT_GT(l.squeal, 0.4f);
        else
            EXPECT_LT(l.squeal, 0.05f);
    }
    // Below any level expected, so the first speed, standing still, passes even with no wind at
    // all.
    float last = -1;
    for (float kmh : {0.0f, 40.0f, 80.0f, 120.0f, 160.0f}) {
        CarSoundModel m;
        float w = settled(m, rolling(kmh)).wind;
        EXPECT_GE(w, last) << kmh;
        last = w;
    }
    EXPECT_LT(CarSoundModel().step(rolling(10), 0.016f).wind, 0.01f);
    EXPECT_GT(last, 0.5f);
}

TEST(CarSounds, ALandingThudsOnceAsHardAsTheFall) {
    auto land = [](float seconds, float fallSpeed) {
        CarSoundModel m;
        // Starts from steady driving, so the jump begins with wheels leaving the ground.
        settled(m, rolling(60));
        CarHearing air = rolling(60);
        air.grounded = false;
        float loudest = 0;
        int thuds = 0;
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            // The fall speed grows evenly: land(0.6f, 4) is at -2 halfway, after 0.3 s.
            air.verticalSpeed = -fallSpeed * t / seconds;
            if (m.step(air, 1.0f / 60).thud > 0) ++thuds;
        }
        for (int i = 0; i < 30; ++i) {
            // These grounded frames are the same for every fall, so how hard the thud is can only
            // come from the airborne frames before them.
            float th = m.step(rolling(60), 1.0f / 60).thud;
            if (th > 0) ++thuds;
            loudest = std::max(loudest, th);
        }
        // Counts thuds in the air as well as after touchdown; the checks on soft and hard below
        // show that one does come.
        EXPECT_LE(thuds, 1);
        return loudest;
    };
    EXPECT_EQ(land(0.1f, 3), 0) << "a bump is not a landing";
    const float soft = land(0.6f, 4), hard = land(1.5f, 14);
    EXPECT_GT(soft, 0);
    EXPECT_GT(hard, soft * 2);
    EXPECT_LE(hard, 1);
}

TEST(CarSounds, AWallScrapesWhereBrakesDoNot) {
    auto stop = [](float brake, float decelPerSecond) {
        CarSoundModel m;
        // Settling at 90 km/h means the first slower frame is measured against a steady speed.
        settled(m, rolling(90));
        float loudest = 0;
        float v = 90 / 3.6f;
        for (int i = 0; i < 20; ++i) {
            // Works in m/s: a loss of 40 per second takes about 0.67 off each frame, so 25 m/s
            // falls to about 11.7 in the 20 frames.
            v = std::max(0.0f, v - decelPerSecond / 60);
            CarHearing h = rolling(v * 3.6f, 0);
            h.brake = brake;
            loudest = std::max(loudest, m.step(h, 1.0f / 60).scrape);
        }
        return loudest;
    };
    EXPECT_LT(stop(1, 10), 0.05f) << "hard braking is not a wall";
    EXPECT_LT(stop(0, 2), 0.05f) << "coasting is not a wall";
    EXPECT_GT(stop(0, 40), 0.5f) << "losing speed against a wall scrapes";
}

}  // namespace
}  // namespace sw
