// One recorded run of a level, as ghosts and replays keep it: the car's pose at every physics
// step, the moments the run took each checkpoint and crossed the finish, and what it was
// recorded on (the level's content, the car). The same bytes make a ghost and a replay file.
//
// Layout, little-endian: "SWGH", version (u16), sample rate in steps per second (u16), the
// level's content hash (u64), car (i32), finish time in ms (u32), level name (u16 length and
// bytes), checkpoint times (u32 count and u32 ms each), poses (u32 count and 36 bytes each:
// position as three f32, rotation as four i16 quaternion parts over 32767, then per wheel its
// turn in 1/65536 of a full turn and its steer in hundredths of a degree, both i16), and an
// FNV-1a 64 checksum of everything before it (u64).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sw::ghost {

inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint16_t kStepsPerSecond = 50;  // the engine's physics rate
inline constexpr std::uint32_t kStepMs = 1000 / kStepsPerSecond;
// Twenty minutes of poses: a run longer than that keeps no ghost (it could never be a best).
inline constexpr std::size_t kMaxSamples = 20 * 60 * kStepsPerSecond;
inline constexpr std::size_t kMaxCheckpoints = 1024;
inline constexpr std::size_t kMaxNameBytes = 128;

// A pose as the file holds it.
struct Sample {
    std::array<float, 3> position{};
    std::array<std::int16_t, 4> rotation{};  // x, y, z, w
    std::array<std::int16_t, 4> spin{};      // wheel turn, FL FR RR RL
    std::array<std::int16_t, 4> steer{};
};
inline constexpr std::size_t kSampleBytes = 36;

// A pose as the game uses it.
struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    std::array<float, 4> spinDegrees{};
    std::array<float, 4> steerDegrees{};
};

Sample pack(const Pose& p);
Pose unpack(const Sample& s);
// Between two poses, `t` 0..1 of the way: positions and wheel steer straight, the rotation
// along the shorter arc, the wheel turn by its shorter way round.
Pose blend(const Pose& a, const Pose& b, float t);

struct Recording {
    std::uint64_t levelHash = 0;
    std::string level;  // "classic_1"
    std::int32_t car = 0;
    // The finish and the checkpoints as the run showed them: game time since play began, to
    // the frame that ran the step they happened in (up to a step off the poses' clock).
    std::uint32_t finishMs = 0;
    std::vector<std::uint32_t> checkpointMs;  // in the order the run took them
    std::vector<Sample> samples;              // one per physics step from the start of play

    // The pose `ms` into the run, between the two steps around it; the last pose after the end.
    Pose poseAt(double ms) const;
};

std::string encode(const Recording& r);

enum class Problem { None, Damaged, OtherVersion, LevelChanged };
struct Decoded {
    Problem problem = Problem::None;
    std::string why;  // for the log line
    Recording recording;
};
// `expectedHash` 0 accepts any level's content (a replay looked at on its own).
Decoded decode(std::string_view bytes, std::uint64_t expectedHash);

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);

}  // namespace sw::ghost
