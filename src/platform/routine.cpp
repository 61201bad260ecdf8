#include "platform/routine.h"

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine.h"

namespace sw {
namespace {
// Free lists by 64-byte size class: a routine frame, once freed, is reused by the next routine
// of about the same size, so self-restarting routines cost no heap allocation.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;

struct FramePool {
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};
FramePool& pool() {
    static FramePool p;
    return p;
}
std::size_t classOf(std::size_t size) { return (size + kClass - 1) / kClass; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = classOf(size);
    if (c < kClasses && !pool().free[c].empty()) {
        void* p = pool().free[c].back();
        pool().free[c].pop_back();
        return p;
    }
    return ::operator new(c < kClasses ? c * kClass : size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = classOf(size);
    if (c < kClasses) {
        auto& list = pool().free[c];
        if (list.capacity() == list.size()) list.reserve(list.size() * 2 + 8);
        list.push_back(p);
        return;
    }
    ::operator delete(p);
}

std::suspend_always Routine::promise_type::await_transform(WaitRealtime w) {
    wait = WaitKind::Realtime;
    until = Engine::current()->realtime() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitScaled w) {
    wait = WaitKind::Scaled;
    until = Engine::current()->scaledTime() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    frame = Engine::current()->frameCount() + 1;
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

}  // namespace sw
