#include "physics/bullet_alloc.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace sw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Each block starts with a header naming its size class; the caller's memory follows, aligned
// as operator new aligns (Bullet aligns further inside what it asks for).
struct alignas(std::max_align_t) Header {
    std::uint32_t sizeClass;
};
constexpr std::size_t kHeader = sizeof(Header);
constexpr std::size_t kClasses = 10;  // 32 bytes .. 16 KiB
constexpr std::uint32_t kUnpooled = kClasses;

constexpr std::size_t classBytes(std::size_t c) { return std::size_t{32} << c; }

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
};

Pool& pool() {
    // Never destroyed: Bullet objects with static lifetime may free after exit begins.
    static Pool* p = new Pool;
    return *p;
}

void* allocate(std::size_t size) {
    std::uint32_t c = 0;
    while (c < kClasses && classBytes(c) < size) ++c;
    void* raw = nullptr;
    if (c < kClasses) {
        Pool& p = pool();
        std::lock_guard<std::mutex> hold(p.lock);
        if (FreeBlock* b = p.free[c]) {
            p.free[c] = b->next;
            raw = reinterpret_cast<char*>(b) - kHeader;
        }
    }
    if (!raw) raw = ::operator new(kHeader + (c < kClasses ? classBytes(c) : size));
    static_cast<Header*>(raw)->sizeClass = c < kClasses ? c : kUnpooled;
    return static_cast<char*>(raw) + kHeader;
}

void release(void* memory) {
    if (!memory) return;
    char* raw = static_cast<char*>(memory) - kHeader;
    const std::uint32_t c = reinterpret_cast<Header*>(raw)->sizeClass;
    if (c >= kClasses) {
        ::operator delete(raw);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    auto* b = static_cast<FreeBlock*>(memory);
    b->next = p.free[c];
    p.free[c] = b;
}

// Each size class holds at least `blocks` free blocks afterwards.
void topUp(std::size_t blocks) {
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    for (std::uint32_t c = 0; c < kClasses; ++c) {
        std::size_t have = 0;
        for (FreeBlock* b = p.free[c]; b && have < blocks; b = b->next) ++have;
        for (; have < blocks; ++have) {
            void* raw = ::operator new(kHeader + classBytes(c));
            static_cast<Header*>(raw)->sizeClass = c;
            auto* b = reinterpret_cast<FreeBlock*>(static_cast<char*>(raw) + kHeader);
            b->next = p.free[c];
            p.free[c] = b;
        }
    }
}

}  // namespace

void warmBulletPool() {
    // A few blocks of each size: the arrays Bullet grows by doubling as the car meets the
    // level's pieces for the first time (pairs, manifolds, islands) then find one waiting.
    if constexpr (kPooled) topUp(8);
}

void installBulletAllocator() {
    if constexpr (kPooled) {
        static const bool installed = (btAlignedAllocSetCustom(allocate, release), true);
        (void)installed;
    }
}

// Before main: nothing in Bullet may have allocated with the plain heap before this, or its
// blocks would come back here without a header.
namespace {
const bool g_installedAtStart = (installBulletAllocator(), true);
}  // namespace

}  // namespace sw
