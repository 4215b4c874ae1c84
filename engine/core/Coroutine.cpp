#include "engine/core/Coroutine.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) {
        handle_.destroy();
    }
}

void Coroutine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogException(std::string("coroutine: ") + e.what());
    } catch (...) {
        Debug::LogException("coroutine: unknown exception");
    }
}

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = Wait{WaitKind::NextFrame, 0, Time::FrameCount(), {}, {}};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait{WaitKind::ScaledTime,
                Time::GameTime() + static_cast<double>(w.seconds),
                Time::FrameCount(),
                {},
                {}};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait{WaitKind::RealTime,
                Time::RealtimeSinceStartup() + static_cast<double>(w.seconds),
                Time::FrameCount(),
                {},
                {}};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    wait = Wait{WaitKind::Condition, 0, Time::FrameCount(), std::move(w.condition), {}};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = Wait{WaitKind::EndOfFrame, 0, Time::FrameCount(), {}, {}};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(
    std::shared_ptr<AsyncOperation> operation) {
    wait = Wait{WaitKind::Operation, 0, Time::FrameCount(), {}, std::move(operation)};
    return {};
}

}  // namespace engine
