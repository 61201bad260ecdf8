// Replacement global allocation functions that count. Single-threaded game code, but the
// benchmark library may allocate from its own threads: the counter is atomic.
#include "alloc_count.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_trace{false};
// Set while this thread is inside a backtrace, so an allocation made there is counted but does not
// start a trace of its own and recurse without end. Being per thread, it leaves other threads'
// traces running.
thread_local bool t_inTrace = false;

void count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_trace.load(std::memory_order_relaxed) || t_inTrace) return;
    t_inTrace = true;
    void* frames[32];
    int n = ::backtrace(frames, 32);
    // The header and the symbols go straight to descriptor 2, without building strings on the
    // heap; the size leaves out the terminating zero.
    static const char kHeader[] = "-- allocation\n";
    (void)!::write(2, kHeader, sizeof kHeader - 1);
    ::backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
}

void* allocate(std::size_t size) {
    count();
    // malloc(0) may return null, which orThrow would turn into bad_alloc, so an empty request asks
    // for one byte.
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count();
    auto a = static_cast<std::size_t>(align);
    if (a < sizeof(void*)) a = sizeof(void*);
    // aligned_alloc wants a multiple of the alignment: size 20 at alignment 16 gives 35 / 16 * 16
    // = 32. Size 0 stays 0 here, and a whole alignment unit is asked for instead.
    std::size_t rounded = (size + a - 1) / a * a;
    return std::aligned_alloc(a, rounded ? rounded : a);
}

// Only the throwing forms of operator new pass through here; the nothrow forms hand the null back
// to their caller.
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace sw::bench {
std::uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }
void traceAllocations(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: not while tracing.
        void* frames[2];
        // Keeps this first call untraced even when tracing was already on.
        t_inTrace = true;
        ::backtrace(frames, 2);
        t_inTrace = false;
    }
    g_trace.store(on, std::memory_order_relaxed);
}
}  // namespace sw::bench

void* operator new(std::size_t n) { return orThrow(allocate(n)); }
void* operator new[](std::size_t n) { return orThrow(allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a);
}

// Memory from both malloc and aligned_alloc is released with free, so every form of delete can
// ignore the size and alignment it is given. A change of allocator above has to change these with
// it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
