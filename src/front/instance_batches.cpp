/*
 * Groups a frame's model matrices by key with a counting sort: add() counts the copies in each
 * batch, then finish() turns the counts into offsets and places the matrices. The order is
 * clear(), the add() calls, then finish().
 */
#include "front/instance_batches.h"

#include <algorithm>

namespace sw {

void InstanceBatches::clear() {
    keys_.clear();
    counts_.clear();
    starts_.clear();
    batchOf_.clear();
    added_.clear();
    sorted_.clear();
}

int InstanceBatches::add(const InstanceKey& key, const glm::mat4& model) {
    // A course has a handful of kinds: a linear search beats hashing them.
    auto it = std::find(keys_.begin(), keys_.end(), key);
    int batch = static_cast<int>(it - keys_.begin());
    if (it == keys_.end()) {
        keys_.push_back(key);
        counts_.push_back(0);
    }
    ++counts_[static_cast<std::size_t>(batch)];
    batchOf_.push_back(batch);
    added_.push_back(model);
    return batch;
}

void InstanceBatches::finish() {
    starts_.assign(keys_.size(), 0);
    // Counts of 3, 1 and 2 give starts of 0, 3 and 4.
    for (std::size_t b = 1; b < keys_.size(); ++b) starts_[b] = starts_[b - 1] + counts_[b - 1];
    fill_.assign(starts_.begin(), starts_.end());
    sorted_.resize(added_.size());
    // fill_ holds each batch's next free slot; advancing starts_ itself would spoil first().
    for (std::size_t i = 0; i < added_.size(); ++i)
        sorted_[static_cast<std::size_t>(fill_[static_cast<std::size_t>(batchOf_[i])]++)] =
            added_[i];
}

}  // namespace sw
