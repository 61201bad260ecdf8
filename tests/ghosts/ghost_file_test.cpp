// The ghost and replay file: what goes in comes out within its quantisation, and every file the
// game must not race (damaged, another version, another level's content) is told apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "play/ghost_file.h"
#include "play/level_targets.h"

namespace sw::test {
namespace {

using ghost::Problem;

// Each pose follows from its index alone, so a test can work out what sample i should hold without
// keeping the originals. Every field changes with i except the last two wheels' steer, so a
// swapped or dropped sample shows up.
ghost::Pose pose(float i) {
    ghost::Pose p;
    p.position = {i * 1.5f, 0.25f + i * 0.01f, -i * 3.0f};
    p.rotation = glm::angleAxis(glm::radians(i * 7.0f), glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
    for (std::size_t w = 0; w < 4; ++w) {
        // Wheel 0 stands at 388 degrees by pose 4, which is 28 past a full turn.
        p.spinDegrees[w] = i * 97.0f + static_cast<float>(w);  // runs past a whole turn
        p.steerDegrees[w] = w < 2 ? std::sin(i) * 30.0f : 0.0f;
    }
    return p;
}

// A step is 20 ms, so the default 120 samples finish at 2400 ms, after both checkpoints. The
// finish is derived from the sample count to keep the two consistent for runs of other lengths.
ghost::Recording recording(std::size_t samples = 120) {
    ghost::Recording r;
    r.levelHash = 0x1234'5678'9abc'def0ull;
    r.level = "classic_3";
    r.car = 4;
    r.finishMs = static_cast<std::uint32_t>(samples * ghost::kStepMs);
    r.checkpointMs = {400, 1460};
    for (std::size_t i = 0; i < samples; ++i) r.samples.push_back(ghost::pack(pose(static_cast<float>(i))));
    return r;
}

// Byte offsets of the layout, for the cases that rewrite a field and mend the checksum.
constexpr std::size_t kVersionAt = 4;
// Sums the widths of the fields before the pose count. For "classic_3" (9 bytes) and two
// checkpoints that is 26 + 9 + 4 + 8 = 47, and the first pose starts 4 bytes later, at 51. A
// change to the layout must be repeated here, or the cases below spoil the wrong field.
constexpr std::size_t kPoseCountAt(std::size_t nameLen, std::size_t checkpoints) {
    return 4 + 2 + 2 + 8 + 4 + 4 + 2 + nameLen + 4 + 4 * checkpoints;
}

// Rewrites the last 8 bytes, low byte first, as the FNV-1a sum of everything before them. A case
// that mends the sum shows that the field itself is checked, since the checksum no longer gives it
// away. Needs at least 8 bytes, or the subtraction wraps.
void mendChecksum(std::string& bytes) {
    std::uint64_t sum = ghost::fnv1a(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (std::size_t i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
}

// The turn from one rotation to the other, in degrees; from the chord, which stays exact for
// the tiny angles quantisation leaves (an arc cosine of a dot product near 1 does not).
float angleBetween(glm::quat a, glm::quat b) {
    // q and -q are the same rotation. Without the flip, two equal rotations of opposite sign would
    // be a chord of 2 apart and come out as 360 degrees.
    if (glm::dot(a, b) < 0) b = -b;
    glm::vec4 d(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    // Unit quaternions stand half the turn apart, so the chord is 2 sin(angle / 4). A 90 degree
    // turn gives 0.765, whose half has an arc sine of 22.5 degrees, times 4 is 90. The min keeps
    // asin in its domain when rounding leaves a length off 1.
    return glm::degrees(4 * std::asin(std::min(1.0f, glm::length(d) / 2)));
}

TEST(GhostFile, KeepsTheRunWithinItsQuantisation) {
    const ghost::Recording in = recording();
    ghost::Decoded out = ghost::decode(ghost::encode(in), in.levelHash);
    ASSERT_EQ(out.problem, Problem::None) << out.why;
    const ghost::Recording& r = out.recording;
    EXPECT_EQ(r.level, in.level);
    EXPECT_EQ(r.car, in.car);
    EXPECT_EQ(r.finishMs, in.finishMs);
    EXPECT_EQ(r.checkpointMs, in.checkpointMs);
    ASSERT_EQ(r.samples.size(), in.samples.size());
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        SCOPED_TRACE("pose " + std::to_string(i));
        ghost::Pose want = pose(static_cast<float>(i));
        ghost::Pose got = ghost::unpack(r.samples[i]);
        // Exact on purpose: positions are expected back bit for bit, unlike the angles below.
        EXPECT_EQ(got.position, want.position);
        EXPECT_LT(angleBetween(got.rotation, want.rotation), 0.02f);
        for (std::size_t w = 0; w < 4; ++w) {
            // Whole turns need not survive the file, so only the difference within a turn counts:
            // 28 read back for 388 differs by -360, and the remainder is 0.
            float turn = std::remainder(got.spinDegrees[w] - want.spinDegrees[w], 360.0f);
            EXPECT_LT(std::abs(turn), 0.01f);
            EXPECT_NEAR(got.steerDegrees[w], want.steerDegrees[w], 0.006f);
        }
    }
}

// That is 15,000 poses, which leaves each one at most 66 bytes.
TEST(GhostFile, AFiveMinuteRunFitsInUnderAMegabyte) {
    std::size_t bytes = ghost::encode(recording(5 * 60 * ghost::kStepsPerSecond)).size();
    EXPECT_LT(bytes, 1'000'000u);
}

// Each case spoils a fresh encoding of the same sound recording, so no case sees another's damage.
TEST(GhostFile, TellsWhatIsWrongWithAFileItMustNotRace) {
    const ghost::Recording good = recording();
    const std::string name = good.level;
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        std::uint64_t expectHash;
        Problem problem;
    };
    const std::uint64_t same = good.levelHash;
    // The version outranks the checksum: a newer version byte is reported as OtherVersion whether
    // or not the sum was mended. A hash of 0 asks for no level check, so the sound file passes
    // with it.
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, same, Problem::Damaged},
        {"another kind of file", [](std::string& b) { b = "SQLite format 3"; }, same,
         Problem::Damaged},
        {"cut off by a crash", [](std::string& b) { b.resize(b.size() / 2); }, same,
         Problem::Damaged},
        {"one byte short", [](std::string& b) { b.pop_back(); }, same, Problem::Damaged},
        {"a bit flipped in a pose", [](std::string& b) { b[b.size() / 2] ^= 0x10; }, same,
         Problem::Damaged},
        {"a byte after the checksum", [](std::string& b) { b.push_back('x'); }, same,
         Problem::Damaged},
        {"more poses named than it holds, checksum mended",
         [&](std::string& b) {
             // The third byte of the four-byte count, which is 0 for 120 poses; setting it claims
             // more poses than the bytes that follow can hold.
             b[kPoseCountAt(name.size(), 2) + 2] = 0x01;
             mendChecksum(b);
         },
         same, Problem::Damaged},
        {"a pose at infinity, checksum mended",
         [&](std::string& b) {
             float inf = std::numeric_limits<float>::infinity();
             // The first float of the first pose, just past the count. It is copied in with memcpy
             // because offset 51 is not aligned for a float.
             std::memcpy(&b[kPoseCountAt(name.size(), 2) + 4], &inf, 4);
             mendChecksum(b);
         },
         same, Problem::Damaged},
        {"written by a newer game", [](std::string& b) { b[kVersionAt] = 2; }, same,
         Problem::OtherVersion},
        {"a newer game's, checksum mended",
         [](std::string& b) {
             b[kVersionAt] = 7;
             mendChecksum(b);
         },
         same, Problem::OtherVersion},
        {"recorded on other content of the level", [](std::string&) {}, same + 1,
         Problem::LevelChanged},
        {"sound, looked at without a level", [](std::string&) {}, 0, Problem::None},
        {"sound", [](std::string&) {}, same, Problem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = ghost::encode(good);
        c.spoil(bytes);
        ghost::Decoded d = ghost::decode(bytes, c.expectHash);
        EXPECT_EQ(d.problem, c.problem) << d.why;
        // Only a refused file has to explain itself in `why`.
        if (c.problem != Problem::None) {
            EXPECT_FALSE(d.why.empty());
        }
    }
}

// Two samples, at 0 and 20 ms, are enough to test before the start, between steps and past the
// end.
TEST(GhostFile, PosesBetweenStepsAreBlendedAndTheLastIsHeld) {
    ghost::Recording r;
    ghost::Pose a, b;
    a.position = {0, 0, 0};
    b.position = {2, 0, 10};
    a.spinDegrees = {170, 0, 0, 0};
    b.spinDegrees = {-170, 0, 0, 0};  // 20 degrees on, across the half turn
    b.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    r.samples = {ghost::pack(a), ghost::pack(b)};
    struct Case {
        double ms;
        glm::vec3 position;
        float spin;
        float yaw;
    };
    // At 5 ms a quarter of the step has passed: x is 0.5 of 2, z is 2.5 of 10, the wheel is 5
    // degrees on from 170 and the yaw 22.5 of 90. Times outside the run clamp to its first or last
    // pose.
    const Case cases[] = {
        {-5, {0, 0, 0}, 170, 0},
        {0, {0, 0, 0}, 170, 0},
        {5, {0.5f, 0, 2.5f}, 175, 22.5f},
        {10, {1, 0, 5}, 180, 45},
        {20, {2, 0, 10}, 190, 90},
        {900, {2, 0, 10}, 190, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.ms) + " ms");
        ghost::Pose p = r.poseAt(c.ms);
        EXPECT_NEAR(glm::distance(p.position, c.position), 0, 1e-4);
        // The wheel may come back as 190 or as -170; both are the same place on the turn.
        EXPECT_NEAR(std::remainder(p.spinDegrees[0] - c.spin, 360.0f), 0, 0.02);
        glm::quat yaw = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0));
        EXPECT_LT(angleBetween(p.rotation, yaw), 0.05f);
    }
    // A recording without samples has nothing to blend and still answers with a pose at the
    // origin.
    EXPECT_EQ(ghost::Recording{}.poseAt(100).position, glm::vec3(0));
}

TEST(Medals, AFinishEarnsTheBestMedalItIsUnderAndPointsAtTheNext) {
    // The times run from bronze to author. A zero, as in the set below, means that medal is not
    // offered.
    const MedalTimes all{60'000, 50'000, 40'000, 38'500};
    const MedalTimes goldOnly{0, 0, 40'000, 0};
    struct Case {
        const MedalTimes* times;
        std::uint32_t ms;
        Medal medal;
        std::uint32_t next;
    };
    // A time equal to the target earns the medal, and 50,001 misses silver by one millisecond.
    // With gold alone on offer, 45,000 earns nothing and is pointed straight at 40,000, past the
    // unset bronze and silver. A next target of 0 means none is left.
    const Case cases[] = {
        {&all, 70'000, Medal::None, 60'000},    {&all, 60'000, Medal::Bronze, 50'000},
        {&all, 50'001, Medal::Bronze, 50'000},  {&all, 45'000, Medal::Silver, 40'000},
        {&all, 40'000, Medal::Gold, 38'500},    {&all, 38'500, Medal::Author, 0},
        {&all, 1, Medal::Author, 0},            {&goldOnly, 45'000, Medal::None, 40'000},
        {&goldOnly, 39'000, Medal::Gold, 0},    {&goldOnly, 1, Medal::Gold, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + " ms");
        Medal m = c.times->medalFor(c.ms);
        EXPECT_EQ(m, c.medal) << medalName(m);
        EXPECT_EQ(c.times->nextTarget(m), c.next);
    }
    EXPECT_EQ(MedalTimes{}.medalFor(1), Medal::None);
    // A value outside the enum still gets a name.
    EXPECT_EQ(medalName(static_cast<Medal>(9)), "none");
}

}  // namespace
}  // namespace sw::test
