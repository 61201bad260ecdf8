// Which behaviours each frame pass calls, in creation order. A level holds hundreds of
// behaviours and only a few dozen run: most sit on inactive objects (runnable off), and most
// that run leave some passes empty (idle for that pass). Two levels of bits let a pass visit
// only the 64-slot words that hold someone to call.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

class PassSet {
public:
    static constexpr std::size_t kIdlePasses = 3;     // passes a class can leave empty
    static constexpr std::size_t kAll = kIdlePasses;  // the pass over every runnable slot

    void reserve(std::size_t slots);
    // Grows or shrinks to `slots`; new slots are neither runnable nor idle.
    void resize(std::size_t slots);
    std::size_t size() const { return slots_; }

    bool runnable(std::size_t slot) const { return test(runnable_, slot); }
    bool idle(std::size_t pass, std::size_t slot) const { return test(idle_[pass], slot); }
    void setRunnable(std::size_t slot, bool on);
    void setIdle(std::size_t pass, std::size_t slot, bool on);

    // Drops the slots `keep(slot, to)` turns down and moves the rest down in order; `to` is
    // where a kept slot goes. Returns the new size.
    template <class F>
    std::size_t compact(F&& keep);

    // Calls visit(slot) for every slot the pass calls, lowest first. `visit` may change any
    // bit or grow the set: what it changes past the current slot is seen.
    template <class F>
    void forEach(std::size_t pass, F&& visit);

private:
    using Words = std::vector<std::uint64_t>;
    static bool test(const Words& w, std::size_t slot) {
        return (w[slot / 64] >> (slot % 64)) & 1;
    }
    static void put(Words& w, std::size_t bit, bool on) {
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if (on) w[bit / 64] |= mask;
        else w[bit / 64] &= ~mask;
    }
    std::uint64_t word(std::size_t pass, std::size_t w) const {
        return pass == kAll ? runnable_[w] : runnable_[w] & ~idle_[pass][w];
    }
    void refresh(std::size_t pass, std::size_t w) {
        put(summary_[pass], w, word(pass, w) != 0);
    }
    void refresh(std::size_t w);  // the summary bits of word w, for every pass

    std::size_t slots_ = 0;
    Words runnable_;
    std::array<Words, kIdlePasses> idle_;
    std::array<Words, kIdlePasses + 1> summary_;  // per pass: bit w set when word w calls someone
};

template <class F>
std::size_t PassSet::compact(F&& keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_; ++i) {
        if (!keep(i, kept)) continue;
        // kept <= i: the bits at i are read before anything at or past it is written.
        put(runnable_, kept, test(runnable_, i));
        for (auto& w : idle_) put(w, kept, test(w, i));
        ++kept;
    }
    resize(kept);
    for (std::size_t w = 0; w < runnable_.size(); ++w) refresh(w);
    return kept;
}

template <class F>
void PassSet::forEach(std::size_t pass, F&& visit) {
    for (std::size_t s = 0; s < summary_[pass].size(); ++s) {
        std::uint64_t words = summary_[pass][s];
        while (words != 0) {
            const auto k = static_cast<unsigned>(std::countr_zero(words));
            const std::size_t w = s * 64 + k;
            std::uint64_t bits = word(pass, w);
            while (bits != 0) {
                const auto j = static_cast<unsigned>(std::countr_zero(bits));
                visit(w * 64 + j);
                // Re-read: the visit may wake or put to sleep later slots.
                bits = word(pass, w) & ~((std::uint64_t{2} << j) - 1);
            }
            words = summary_[pass][s] & ~((std::uint64_t{2} << k) - 1);
        }
    }
}

}  // namespace sw
