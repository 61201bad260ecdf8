// Timed routines: C++20 coroutines owned by a behaviour.
//   co_await WaitRealtime{1.5};  // real seconds, unaffected by the time scale
//   co_await WaitScaled{1};      // game seconds, frozen at time scale 0
//   co_await NextFrame{};
// The engine resumes them after the frame's updates. Frames come from a small pool so that
// routines that restart themselves do not allocate in steady frames.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace sw {

struct WaitRealtime {
    double seconds;
};
struct WaitScaled {
    double seconds;
};
struct NextFrame {};

enum class WaitKind : std::uint8_t { None, Realtime, Scaled, Frame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::uint64_t frame = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitRealtime w);
        std::suspend_always await_transform(WaitScaled w);
        std::suspend_always await_transform(NextFrame);

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_{};
};

}  // namespace sw
