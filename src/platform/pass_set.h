// Which behaviours each frame pass calls, in creation order. A level holds hundreds of
// behaviours and only a few dozen run: most sit on inactive objects (runnable off), and most
// that run leave some passes empty (idle for that pass). The bits say who is called; each pass
// walks a list of its slots made from them, remade only after they change, so a frame's visit
// reads no bits at all.
#pragma once

#include <algorithm>
#include <array>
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
    // Whether the bit changed.
    static bool put(Words& w, std::size_t bit, bool on) {
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        const std::uint64_t was = w[bit / 64];
        w[bit / 64] = on ? was | mask : was & ~mask;
        return w[bit / 64] != was;
    }
    std::uint64_t word(std::size_t pass, std::size_t w) const {
        return pass == kAll ? runnable_[w] : runnable_[w] & ~idle_[pass][w];
    }
    struct Calls {
        std::vector<std::uint32_t> slots;
        std::uint64_t madeAt = ~std::uint64_t{0};
    };
    // The pass's slots as the bits have them now.
    const std::vector<std::uint32_t>& calls(std::size_t pass) {
        Calls& c = calls_[pass];
        if (c.madeAt != changes_) remake(c, pass);
        return c.slots;
    }
    void remake(Calls& c, std::size_t pass);

    std::size_t slots_ = 0;
    Words runnable_;
    std::array<Words, kIdlePasses> idle_;
    // Bumped by every change of a bit or of the size; a list made at an older count is stale.
    std::uint64_t changes_ = 0;
    std::array<Calls, kIdlePasses + 1> calls_;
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
    return kept;
}

template <class F>
void PassSet::forEach(std::size_t pass, F&& visit) {
    const std::vector<std::uint32_t>& list = calls(pass);
    std::uint64_t seen = changes_;
    std::size_t i = 0;
    while (i < list.size()) {
        const std::uint32_t slot = list[i++];
        visit(slot);
        if (changes_ != seen) {
            // The visit woke or put to sleep someone: go on in the new list, past this slot.
            calls(pass);
            seen = changes_;
            i = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), slot) -
                                         list.begin());
        }
    }
}

}  // namespace sw
