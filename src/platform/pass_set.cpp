#include "platform/pass_set.h"

#include <algorithm>

namespace sw {

void PassSet::reserve(std::size_t slots) {
    const std::size_t words = (slots + 63) / 64;
    runnable_.reserve(words);
    for (auto& w : idle_) w.reserve(words);
    for (auto& w : summary_) w.reserve((words + 63) / 64);
}

void PassSet::resize(std::size_t slots) {
    const std::size_t words = (slots + 63) / 64;
    // Words dropped leave no summary bit behind, else a pass would read past the end.
    for (std::size_t w = words; w < runnable_.size(); ++w)
        for (auto& sum : summary_) put(sum, w, false);
    runnable_.resize(words, 0);
    for (auto& w : idle_) w.resize(words, 0);
    for (auto& w : summary_) w.resize((words + 63) / 64, 0);
    // Bits past the end stay clear, so a later growth starts from nothing.
    for (std::size_t slot = slots; slot < std::min(slots_, words * 64); ++slot) {
        put(runnable_, slot, false);
        for (auto& w : idle_) put(w, slot, false);
    }
    slots_ = slots;
    if (words > 0) refresh(words - 1);  // the only word whose bits may have changed
}

void PassSet::setRunnable(std::size_t slot, bool on) {
    put(runnable_, slot, on);
    refresh(slot / 64);
}

void PassSet::setIdle(std::size_t pass, std::size_t slot, bool on) {
    put(idle_[pass], slot, on);
    refresh(pass, slot / 64);
}

void PassSet::refresh(std::size_t w) {
    for (std::size_t pass = 0; pass <= kAll; ++pass) refresh(pass, w);
}

}  // namespace sw
