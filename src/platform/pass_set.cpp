/*
 * Keeps the runnable and idle bits, 64 slots to a word, and makes each pass's slot list from them;
 * a flipped bit or a resize bumps changes_, which marks the lists stale.
 */
#include "platform/pass_set.h"

#include <bit>

namespace sw {

void PassSet::reserve(std::size_t slots) {
    // Rounds up: 65 slots take (65 + 63) / 64 = 2 words.
    const std::size_t words = (slots + 63) / 64;
    runnable_.reserve(words);
    for (auto& w : idle_) w.reserve(words);
    for (auto& c : calls_) c.slots.reserve(slots);
}

void PassSet::resize(std::size_t slots) {
    const std::size_t words = (slots + 63) / 64;
    runnable_.resize(words, 0);
    for (auto& w : idle_) w.resize(words, 0);
    // Bits past the end stay clear, so a later growth starts from nothing.
    for (std::size_t slot = slots; slot < std::min(slots_, words * 64); ++slot) {
        put(runnable_, slot, false);
        for (auto& w : idle_) put(w, slot, false);
    }
    slots_ = slots;
    ++changes_;
}

void PassSet::setRunnable(std::size_t slot, bool on) {
    if (put(runnable_, slot, on)) ++changes_;
}

void PassSet::setIdle(std::size_t pass, std::size_t slot, bool on) {
    if (put(idle_[pass], slot, on)) ++changes_;
}

void PassSet::remake(Calls& c, std::size_t pass) {
    c.slots.clear();
    // Clearing the lowest set bit each turn gives ascending slots, which forEach's binary search
    // needs: bits 1 and 3 of word 1 give 65, then 67.
    for (std::size_t w = 0; w < runnable_.size(); ++w)
        for (std::uint64_t bits = word(pass, w); bits != 0; bits &= bits - 1)
            c.slots.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits)));
    c.madeAt = changes_;
}

}  // namespace sw
