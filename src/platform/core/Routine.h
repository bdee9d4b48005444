#pragma once
// Timed routines: C++20 coroutines resumed by the world on the main thread.
//
//   Routine LoadNext() {
//       co_await Seconds(2);
//       SceneManager::LoadScene(1);
//   }
//   StartRoutine(LoadNext());
//
// A routine waits for a number of seconds of game time, for the next frame,
// or until a condition holds. It never resumes in the frame it suspended in.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"

namespace tb {

using RoutineId = uint64_t;

struct RoutineWait {
    enum class Kind { NextFrame, Seconds, Until } kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine to the scheduler, which destroys it when it ends.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits until at least `s` seconds of game time have passed.
inline detail::WaitAwaiter Seconds(double s) { return {{RoutineWait::Kind::Seconds, s, {}}}; }
// Waits one frame.
inline detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
// Waits until `condition` is true, checked once per frame.
inline detail::WaitAwaiter Until(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Until, 0, std::move(condition)}};
}

}  // namespace tb
