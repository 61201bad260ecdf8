// Heap allocations made by this process since it started: every form of operator new, counted
// by the replacements in alloc_count.cpp. Bullet's blocks come from the physics layer's pool,
// which takes them from operator new, so they count too.
#pragma once

#include <cstdint>

namespace sw::bench {

std::uint64_t allocations();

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
