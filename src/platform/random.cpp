#include "platform/random.h"

#include <random>

namespace sw::random {
namespace {
std::mt19937_64& rng() {
    static std::mt19937_64 r(1);
    return r;
}
}  // namespace

void seed(std::uint64_t s) { rng().seed(s); }

int range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Rejection keeps the draw uniform and the same on every standard library.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do x = rng()(); while (x >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

float value() { return static_cast<float>(static_cast<double>(rng()() >> 11) * 0x1.0p-53); }

float range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace sw::random
