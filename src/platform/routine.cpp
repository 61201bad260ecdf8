/*
 * Runs coroutines as game routines. Awaiting stores a wait kind and a due time or frame in the
 * promise; the engine's tick compares these with its clocks and resumes the routines that are due.
 * Once started, a routine's handle belongs to its slot, and its frame is destroyed when it
 * finishes or is stopped, the memory going back to a pool sorted by size. Slots are marked dead
 * here rather than erased, so indexes into the list stay valid while routines run.
 */
#include "platform/routine.h"

#include <array>
#include <cstdlib>
#include <exception>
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
// Rounds up: 100 bytes is class 2, a 128-byte block. Classes from 32 on, meaning more than 1984
// bytes, bypass the pool.
std::size_t classOf(std::size_t size) { return (size + kClass - 1) / kClass; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = classOf(size);
    if (c < kClasses && !pool().free[c].empty()) {
        void* p = pool().free[c].back();
        pool().free[c].pop_back();
        return p;
    }
    // The full class size is allocated, so that a block first used by a 70-byte frame can later
    // hold one of 128 bytes.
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
        // The source must let go of the frame, or both destructors would destroy it.
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// ---------------------------------------------------------------- the engine's scheduler

void Engine::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.object_ || !owner.object_->activeInHierarchy() || owner.object_->destroying_) {
        h.destroy();  // an inactive object cannot run routines
        return;
    }
    routines_.push_back({h, &owner, owner.obj(), false, false});
    // The first stretch runs right here, up to its first wait, before startRoutine returns.
    resume(routines_.back());
}

void Engine::resume(RoutineSlot& slot) {
    // `slot` may move while the routine runs (it can start others): keep its index.
    std::size_t index = static_cast<std::size_t>(&slot - routines_.data());
    Routine::Handle h = slot.handle;
    slot.running = true;
    slot.handle.promise().wait = WaitKind::None;
    h.resume();
    RoutineSlot& after = routines_[index];
    after.running = false;
    if (h.done() || after.dead) {
        // Copied out before the frame is destroyed, since the promise dies with it, and rethrown
        // only once the slot is marked dead.
        std::exception_ptr error = h.promise().error;
        h.destroy();
        after.dead = true;
        after.handle = {};
        routinesDirty_ = true;
        if (error) std::rethrow_exception(error);
    }
}

void Engine::tickRoutines() {
    // Routines started during this pass are left for the next one; they have already run to their
    // first wait.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineSlot& r = routines_[i];
        if (r.dead || r.running) continue;
        const auto& p = r.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::Realtime: ready = realtime_ + kTimeEpsilon >= p.until; break;
            case WaitKind::Scaled: ready = scaledTime_ + kTimeEpsilon >= p.until; break;
            case WaitKind::Frame: ready = frame_ >= p.frame; break;
            case WaitKind::None: ready = true; break;
        }
        if (ready) resume(r);
    }
}

void Engine::stopRoutines(const Behaviour& owner) {
    for (auto& r : routines_) {
        if (r.dead || r.owner != &owner) continue;
        r.dead = true;
        routinesDirty_ = true;
        // A running frame cannot be destroyed from within; resume sees the dead mark when control
        // returns to it and destroys the frame then.
        if (!r.running) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

std::size_t Engine::liveRoutineCount() const {
    std::size_t n = 0;
    for (auto& r : routines_)
        if (!r.dead) ++n;
    return n;
}

}  // namespace sw
