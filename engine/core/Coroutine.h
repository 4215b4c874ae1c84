#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

// What a coroutine can wait for:
//   co_await NextFrame{};                       resumes in the next frame, after Update
//   co_await WaitForSeconds{1.5f};              scaled game time
//   co_await WaitForSecondsRealtime{0.5f};      real time, unaffected by the time scale
//   co_await WaitUntil{[&] { return done; }};   checked once per frame; see WaitUntil
//   co_await WaitForEndOfFrame{};               after rendering, before destruction
//   co_await operation;                         a std::shared_ptr<AsyncOperation>
struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
// GCC 12 destroys some temporaries built inside a co_await operand a second time, on frame memory
// that never held them: a lambda whose captures own something (a string or a shared_ptr captured
// by value), and an aggregate built in braces. So a condition that owns something is taken only by
// name (build it on the line before); one that captures only references may be written inline.
// A constructor rather than an aggregate keeps the std::function itself out of the operand.
template <class Condition>
concept InlineConditionSafe = std::is_lvalue_reference_v<Condition> ||
    std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>;

struct WaitUntil {
    template <class Condition>
    requires InlineConditionSafe<Condition>
    explicit WaitUntil(Condition&& ready) : condition(std::forward<Condition>(ready)) {}

    std::function<bool()> condition;
};
struct WaitForEndOfFrame {};

// Identifies a running coroutine, for StopCoroutine. Zero means none.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(CoroutineHandle, CoroutineHandle) = default;
};

// The return type of a coroutine function: `engine::Coroutine Fade() { ...; co_await ...; }`.
// Hand it to Component::StartCoroutine; the scheduler owns it from then on.
class Coroutine {
public:
    enum class WaitKind { NextFrame, ScaledTime, RealTime, Condition, EndOfFrame, Operation };

    struct Wait {
        WaitKind kind = WaitKind::NextFrame;
        double until = 0;
        std::int64_t frame = 0;
        std::function<bool()> condition;
        std::shared_ptr<AsyncOperation> operation;
    };

    struct promise_type {
        Wait wait;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(WaitForSecondsRealtime wait);
        std::suspend_always await_transform(WaitUntil wait);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(std::shared_ptr<AsyncOperation> operation);
    };

    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Hands the coroutine frame over; the caller destroys it.
    Handle Release() {
        Handle handle = handle_;
        handle_ = {};
        return handle;
    }

private:
    Handle handle_;
};

}  // namespace engine
