/*
 * Turns a recorded run into a compact byte string and back, and gives the car's pose at any moment
 * of it. Poses are rounded to small integers for storage, and playback expands the two samples
 * around the asked time and blends them. The byte string is the magic, the version, a header, the
 * checkpoint times, the samples and a checksum over everything before it. Writing and reading go
 * through the fields in the same order by hand, so a change to one side needs the same change on
 * the other.
 */
#include "play/ghost_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

namespace sw::ghost {
namespace {

constexpr char kMagic[4] = {'S', 'W', 'G', 'H'};
constexpr float kQuatScale = 32767.0f;
// A full turn spreads over all 65536 values of an i16, about 182 steps to a degree.
constexpr float kSpinScale = 65536.0f / 360.0f;
// Steering is kept in hundredths of a degree, so pack's limit of 327 gives 32700, which still fits
// an i16.
constexpr float kSteerScale = 100.0f;

// Nearest step (ties to even: lrint, which is one instruction where round is a call), within
// the i16 it is kept in. A NaN clamps to `lo`.
std::int16_t quantise(float v, float scale, float lo, float hi) {
    float c = v >= lo ? (v <= hi ? v : hi) : lo;
    long q = std::lrint(c * scale);
    // The top end needs this: an angle just below 180 can round to 32768, one more than an i16
    // holds, and is kept as 32767.
    return static_cast<std::int16_t>(q < -32768 ? -32768 : q > 32767 ? 32767 : q);
}

// The turn wrapped into [-180, 180), so that any angle fits the i16 it is kept in.
float wrapTurn(float degrees) {
    // floor rather than fmod: this runs for every wheel at every physics step.
    float w = degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f);
    // For 270 the floor is 1 and the result -90. An angle a hair below -180 can round to exactly
    // 180 in float, which the range excludes, so it becomes -180.
    return w >= 180.0f ? w - 360.0f : w;
}

class Writer {
  public:
    void bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
    template <class T>
    void num(T v) {
        using U = std::make_unsigned_t<T>;
        auto u = static_cast<U>(v);
        // Lowest byte first whatever the machine's own order: 0x1234 is written as 34 12.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
    }
    void f32(float v) { num(std::bit_cast<std::uint32_t>(v)); }
    std::string& text() { return out_; }

  private:
    std::string out_;
};

// Reads what Writer wrote, from a view it does not own. A read that does not fit returns false and
// leaves both the target and the position unchanged.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    // Subtracting cannot overflow, since at_ never passes the end; at_ + n could with a huge n.
    bool has(std::size_t n) const { return in_.size() - at_ >= n; }
    template <class T>
    bool num(T& v) {
        if (!has(sizeof(T))) return false;
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | static_cast<U>(static_cast<unsigned char>(in_[at_ + i]))
                                       << (8 * i));
        at_ += sizeof(T);
        v = static_cast<T>(u);
        return true;
    }
    bool f32(float& v) {
        std::uint32_t u = 0;
        if (!num(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool str(std::string& s, std::size_t n) {
        if (!has(n)) return false;
        s.assign(in_.substr(at_, n));
        at_ += n;
        return true;
    }
    std::size_t at() const { return at_; }

  private:
    std::string_view in_;
    std::size_t at_ = 0;
};

Decoded damaged(std::string why) {
    Decoded d;
    d.problem = Problem::Damaged;
    d.why = std::move(why);
    return d;
}

}  // namespace

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (char c : bytes) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and
        // the hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

Sample pack(const Pose& p) {
    Sample s;
    s.position = {p.position.x, p.position.y, p.position.z};
    glm::quat q = glm::normalize(p.rotation);
    if (q.w < 0) q = -q;  // one of the two equal quaternions, so blends need no sign check
    s.rotation = {quantise(q.x, kQuatScale, -1, 1), quantise(q.y, kQuatScale, -1, 1),
                  quantise(q.z, kQuatScale, -1, 1), quantise(q.w, kQuatScale, -1, 1)};
    for (std::size_t i = 0; i < 4; ++i) {
        // Spin is wrapped first because only the wheel's position within a turn is kept: 725
        // degrees becomes 5, stored as 910. Steering is clamped instead.
        s.spin[i] = quantise(wrapTurn(p.spinDegrees[i]), kSpinScale, -180, 180);
        s.steer[i] = quantise(p.steerDegrees[i], kSteerScale, -327, 327);
    }
    return s;
}

Pose unpack(const Sample& s) {
    Pose p;
    p.position = {s.position[0], s.position[1], s.position[2]};
    // The glm constructor takes w first, while the sample stores it last.
    glm::quat q(static_cast<float>(s.rotation[3]) / kQuatScale,
                static_cast<float>(s.rotation[0]) / kQuatScale,
                static_cast<float>(s.rotation[1]) / kQuatScale,
                static_cast<float>(s.rotation[2]) / kQuatScale);
    float len = glm::length(q);
    // Rounding leaves the length slightly off 1, so it is normalised again; an all-zero rotation
    // becomes the identity instead of a division by zero.
    p.rotation = len > 1e-6f ? q / len : glm::quat(1, 0, 0, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        p.spinDegrees[i] = static_cast<float>(s.spin[i]) / kSpinScale;
        p.steerDegrees[i] = static_cast<float>(s.steer[i]) / kSteerScale;
    }
    return p;
}

Pose blend(const Pose& a, const Pose& b, float t) {
    Pose p;
    p.position = glm::mix(a.position, b.position, t);
    p.rotation = glm::slerp(a.rotation, b.rotation, t);
    for (std::size_t i = 0; i < 4; ++i) {
        // Takes the short way round: from 170 to -170 the difference of -340 wraps to 20, so
        // halfway is 180 and not 0.
        p.spinDegrees[i] = a.spinDegrees[i] + wrapTurn(b.spinDegrees[i] - a.spinDegrees[i]) * t;
        p.steerDegrees[i] = a.steerDegrees[i] + (b.steerDegrees[i] - a.steerDegrees[i]) * t;
    }
    return p;
}

Pose Recording::poseAt(double ms) const {
    if (samples.empty()) return {};
    double step = std::max(0.0, ms / kStepMs);
    auto last = samples.size() - 1;
    // Holds the last pose after the end, and guarantees that sample i + 1 exists below. Step 2.25
    // blends samples 2 and 3 with a weight of 0.25.
    if (step >= static_cast<double>(last)) return unpack(samples[last]);
    auto i = static_cast<std::size_t>(step);
    return blend(unpack(samples[i]), unpack(samples[i + 1]),
                 static_cast<float>(step - static_cast<double>(i)));
}

std::string encode(const Recording& r) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.num(kVersion);
    w.num(kStepsPerSecond);
    w.num(r.levelHash);
    w.num(r.car);
    w.num(r.finishMs);
    // Name, checkpoints and samples are cut to the same limits that decode enforces, so an
    // overlong run is shortened and not rejected on reading.
    std::string_view name = std::string_view(r.level).substr(0, kMaxNameBytes);
    w.num(static_cast<std::uint16_t>(name.size()));
    w.bytes(name.data(), name.size());
    std::size_t cps = std::min(r.checkpointMs.size(), kMaxCheckpoints);
    w.num(static_cast<std::uint32_t>(cps));
    for (std::size_t i = 0; i < cps; ++i) w.num(r.checkpointMs[i]);
    std::size_t n = std::min(r.samples.size(), kMaxSamples);
    w.num(static_cast<std::uint32_t>(n));
    w.text().reserve(w.text().size() + n * kSampleBytes + 8);
    for (std::size_t i = 0; i < n; ++i) {
        const Sample& s = r.samples[i];
        for (float v : s.position) w.f32(v);
        for (auto v : s.rotation) w.num(v);
        for (std::size_t k = 0; k < 4; ++k) {
            w.num(s.spin[k]);
            w.num(s.steer[k]);
        }
    }
    // The hash is computed before its own 8 bytes are appended, so it covers everything from the
    // magic on.
    w.num(fnv1a(w.text()));
    return std::move(w.text());
}

// Checks run from the outside in: magic, version, checksum, structure, values, and last the level.
// An expectedHash of 0 accepts a recording of any level.
Decoded decode(std::string_view bytes, std::uint64_t expectedHash) {
    if (bytes.size() < sizeof kMagic + 2 + 8 ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return damaged("not a ghost file");
    Reader r(bytes.substr(sizeof kMagic));
    std::uint16_t version = 0;
    // The size test above guarantees these 2 bytes, and the 8 cut off as checksum below.
    r.num(version);
    if (version != kVersion) {
        Decoded d;
        d.problem = Problem::OtherVersion;
        d.why = "version " + std::to_string(version) + ", this game reads " +
                std::to_string(kVersion);
        return d;
    }
    // The version is read before the checksum so that a newer layout is named as such.
    std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(bytes.size() - 8));
    std::uint64_t sum = 0;
    tail.num(sum);
    if (sum != fnv1a(body)) return damaged("checksum mismatch");

    Decoded d;
    Recording& rec = d.recording;
    std::uint16_t rate = 0, nameLen = 0;
    std::uint32_t cps = 0, n = 0;
    Reader b(body.substr(sizeof kMagic + 2));
    if (!b.num(rate) || !b.num(rec.levelHash) || !b.num(rec.car) || !b.num(rec.finishMs) ||
        !b.num(nameLen))
        return damaged("header cut short");
    if (rate != kStepsPerSecond) return damaged("recorded at " + std::to_string(rate) + " Hz");
    if (nameLen > kMaxNameBytes || !b.str(rec.level, nameLen)) return damaged("bad level name");
    // The count is checked against the bytes really left before the resize, so a wrong count
    // cannot cause a huge allocation, and the reads that follow need no checks of their own.
    if (!b.num(cps) || cps > kMaxCheckpoints || !b.has(std::size_t{cps} * 4))
        return damaged("bad checkpoint list");
    rec.checkpointMs.resize(cps);
    for (auto& c : rec.checkpointMs) b.num(c);
    if (!b.num(n) || n > kMaxSamples || !b.has(std::size_t{n} * kSampleBytes))
        return damaged("bad pose count");
    rec.samples.resize(n);
    for (Sample& s : rec.samples) {
        for (float& v : s.position) b.f32(v);
        for (auto& v : s.rotation) b.num(v);
        for (std::size_t k = 0; k < 4; ++k) {
            b.num(s.spin[k]);
            b.num(s.steer[k]);
        }
    }
    if (b.has(1)) return damaged("trailing bytes");
    // A matching checksum only shows that the bytes are as written; a NaN or infinite position
    // would pass it.
    for (const Sample& s : rec.samples)
        for (float v : s.position)
            if (!std::isfinite(v)) return damaged("a pose out of this world");
    if (expectedHash != 0 && rec.levelHash != expectedHash) {
        // A fresh result is returned, so the caller gets no poses from the mismatched recording.
        Decoded changed;
        changed.problem = Problem::LevelChanged;
        changed.why = "recorded on another version of the level";
        return changed;
    }
    return d;
}

}  // namespace sw::ghost
