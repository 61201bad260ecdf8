// Heap allocations made by this process since it started: every form of operator new, and
// Bullet's own aligned allocator (which bypasses operator new), counted by the replacements in
// alloc_count.cpp.
#pragma once

#include <cstdint>

namespace sw::bench {

std::uint64_t allocations();
// Routes Bullet's btAlignedAlloc through the counter; call before any Bullet object exists.
void countBulletAllocations();

// While on, every counted allocation also prints its call stack to stderr (raw addresses:
// symbolize them with addr2line on a build with debug info). For hunting allocations down.
void traceAllocations(bool on);

// What a scope allocated.
class AllocScope {
public:
    AllocScope() : start_(allocations()) {}
    std::uint64_t count() const { return allocations() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace sw::bench
