#include "framework/core/Timer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/core/detail/TimerDriver.h"

namespace Brix_Framework {

namespace {

// Timers are made and dropped often and walked in order every frame, so they come from blocks of
// their own, side by side, rather than from wherever the heap has room. Main thread only, like the
// registry. Under AddressSanitizer they come from the heap, where their lifetimes are checked.
template <class T>
class SideBySide {
public:
    using value_type = T;
    SideBySide() = default;
    template <class U>
    SideBySide(const SideBySide<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (!kPooled || count != 1) {
            return std::allocator<T>{}.allocate(count);
        }
        return static_cast<T*>(Blocks().Take());
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        if (!kPooled || count != 1) {
            std::allocator<T>{}.deallocate(pointer, count);
            return;
        }
        Blocks().Give(pointer);
    }
    friend bool operator==(const SideBySide&, const SideBySide&) { return true; }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    class Pool {
    public:
        void* Take() {
            if (!free_) {
                Grow();
            }
            Slot* slot = free_;
            free_ = slot->next;
            return slot;
        }
        void Give(void* pointer) {
            auto* slot = static_cast<Slot*>(pointer);
            slot->next = free_;
            free_ = slot;
        }

    private:
        // Whole cache lines when the size allows, so that no timer straddles one more than it
        // must.
        static constexpr std::size_t kSlotAlignment = sizeof(T) % 64 == 0 ? 64 : alignof(T);
        union alignas(kSlotAlignment) Slot {
            Slot* next;
            alignas(T) std::byte bytes[sizeof(T)];
        };
        static constexpr std::size_t kSlotsPerBlock = 256;

        void Grow() {
            blocks_.push_back(std::make_unique<Slot[]>(kSlotsPerBlock));
            // Given back last to first, so that they are taken in address order.
            for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
                Give(&blocks_.back()[i]);
            }
        }

        std::vector<std::unique_ptr<Slot[]>> blocks_;
        Slot* free_ = nullptr;
    };

    static Pool& Blocks() {
        // Never destroyed: timers held by other statics may be released after it would be.
        static Pool* const pool = new Pool();
        return *pool;
    }
};

constexpr std::string_view kTag = "【TimerTrigger（容错）】:";

std::string Tagged(std::string_view text) {
    return std::string(kTag).append(text);
}

std::string NoTimerWithFlag(std::string_view flag) {
    return "定时器已完成触发或无此定时器！---Flag【" + std::string(flag) + "】。";
}

std::string NoTimerWithHandler(std::string_view methodName) {
    return "定时器已完成触发或无此定时器！---方法名：【" + std::string(methodName) + "】。";
}
}  // namespace

Timer::Timer(float time, std::string_view flag, bool loop, bool ignorTimescale) {
    if (!driver) {
        driver = TimerDriver::Get();
    }
    _time = time;
    seldom->_loop = loop;
    _ignorTimescale = ignorTimescale;
    cachedTime = CurrentTime();
    if (showLog && !flag.empty() && FindByFlag(flag)) {
        Warn("存在相同的标识符【" + std::string(flag) + "】！");
    }
    // Unnamed timers get an identifier of their own, so a lookup by "" never finds one.
    seldom->_flag = flag.empty() ? std::to_string(nextIdentifier++) : std::string(flag);
}

std::shared_ptr<Timer> Timer::AddTimer(float time, std::string_view flag, bool loop,
                                       bool ignorTimescale) {
    auto timer = std::allocate_shared<Timer>(SideBySide<Timer>{}, time, flag, loop, ignorTimescale);
    timers.push_back(timer);
    return timer;
}

std::shared_ptr<Timer> Timer::FindByFlag(std::string_view flag) {
    for (const std::shared_ptr<Timer>& timer : timers) {
        if (timer->seldom->_flag == flag) {
            return timer;
        }
    }
    return nullptr;
}

template <class Handler, class Installed>
std::shared_ptr<Timer> Timer::FindByHandler(const Handler& handler, Installed installed) {
    for (const std::shared_ptr<Timer>& timer : timers) {
        if (installed(*timer) == handler) {
            return timer;
        }
    }
    return nullptr;
}

// Inlined into the pass. Only running timers get here: a stopped one has left the registry
// before it reads as finished. The handlers it drops are kept until the outermost step or pass is
// over, which the caller looks after: once per pass rather than once per timer.
[[gnu::always_inline]] inline void Timer::Step() {
    if (_isPause) [[unlikely]] {
        return;
    }
    const float now = CurrentTime();
    if (timePassed < 0) [[unlikely]] {
        cachedTime = now;
    }
    timePassed = now - cachedTime;
    stepState = StepState::Running;
    // A timer without duration is simply done; 0/0 must not reach the handler as NaN.
    float progress = 1.0f;
    if (_time > 0) [[likely]] {
        progress = std::clamp(timePassed / _time, 0.0f, 1.0f);
    }
    UpdateEvent(progress);
    // A timer that its progress handler stopped has nothing more to do in this step.
    if (!_isFinish && timePassed >= _time) [[unlikely]] {
        Complete();
    }
    stepState = StepState::Idle;
}

void Timer::EndStepLevel() {
    if (--stepDepth == 0 && !retiredUpdateEvents.empty()) {
        ReleaseRetiredHandlers();
    }
}

void Timer::UpdateAllTimer() {
    // Handlers are retired and timers kept past their end only inside a pass, and handed back
    // as the outermost one ends: with no timer there is nothing to step or to hand back.
    if (timers.empty()) {
        return;
    }
    ++passDepth;
    ++stepDepth;
    // The count is read again at every step, so a timer added by a handler (at the end) is
    // reached in this pass. Timers only ever slide towards the front, when a step takes timers
    // out: if the stepped one is no longer at its position, whatever slid onto the position has
    // not been stepped yet and is next; otherwise the next position is.
    for (std::size_t index = 0; index < timers.size();) {
        Timer& timer = *timers[index];
        timer.Step();
        if (index < timers.size() && timers[index].get() == &timer) {
            ++index;
        }
    }
    EndStepLevel();
    if (--passDepth == 0) {
        std::vector<std::shared_ptr<Timer>> finished = std::move(leftDuringPass);
        leftDuringPass.clear();
    }
}

void Timer::PauseTimer(std::string_view flag) {
    if (const std::shared_ptr<Timer> timer = FindByFlag(flag)) {
        timer->Pause();
    } else {
        Inform(NoTimerWithFlag(flag));
    }
}

void Timer::ResumTimer(std::string_view flag) {
    if (const std::shared_ptr<Timer> timer = FindByFlag(flag)) {
        timer->Resum();
    } else {
        Inform(NoTimerWithFlag(flag));
    }
}

void Timer::DelTimer(std::string_view flag) {
    if (const std::shared_ptr<Timer> timer = FindByFlag(flag)) {
        timer->Stop();
    } else {
        Inform(NoTimerWithFlag(flag));
    }
}

void Timer::DelTimer(const std::shared_ptr<Timer>& timer) {
    if (timer && std::find(timers.begin(), timers.end(), timer) != timers.end()) {
        timer->Stop();
    } else {
        Inform("此定时器已完成触发或无此定时器！");
    }
}

void Timer::DelTimer(const CompletedHandler& completedEvent) {
    if (const std::shared_ptr<Timer> timer = FindByHandler(
            completedEvent, [](const Timer& timer) -> auto& { return timer.seldom->EndEvent; })) {
        timer->Stop();
    } else {
        Inform(NoTimerWithHandler(completedEvent.MethodName()));
    }
}

void Timer::DelTimer(const UpdateHandler& updateEvent) {
    if (const std::shared_ptr<Timer> timer = FindByHandler(
            updateEvent, [](const Timer& timer) -> auto& { return timer.UpdateEvent; })) {
        timer->Stop();
    } else {
        Inform(NoTimerWithHandler(updateEvent.MethodName()));
    }
}

Timer& Timer::OnCompleted(const CompletedHandler& completedEvent) {
    if (seldom->EndEvent) {
        Inform("定时器已注册了Completed事件,请整合！");
    } else {
        seldom->EndEvent = completedEvent;
    }
    return *this;
}

Timer& Timer::OnUpdated(const UpdateHandler& updateEvent) {
    if (UpdateEvent) {
        Inform("定时器已注册了Update事件，请整合！");
    } else {
        UpdateEvent = updateEvent;
    }
    return *this;
}

void Timer::Pause() {
    if (_isFinish) {
        Warn("计时已经结束！");
        return;
    }
    _isPause = true;
}

void Timer::Resum() {
    if (_isFinish) {
        Warn("计时已经结束！");
    } else if (!_isPause) {
        Warn("计时并未处于暂停状态！");
    } else {
        // The paused interval does not count: the run goes on from where it stood.
        cachedTime = CurrentTime() - timePassed;
        _isPause = false;
    }
}

void Timer::SetIsPause(bool pause) {
    if (pause) {
        Pause();
    } else {
        Resum();
    }
}

void Timer::Stop(bool isCallEnd) {
    // A handler may drop the last outside handle to this timer while it is being stopped.
    const std::shared_ptr<Timer> keepAlive = weak_from_this().lock();
    // The handlers leave before the completion handler runs, so that one stopping the timer
    // again finds nothing to call.
    const CompletedHandler endEvent = TakeHandlers();
    if (isCallEnd) {
        endEvent();
    }
    LeaveRegistry();
    _time = -1;
    _isFinish = true;
    _isPause = false;
}

void Timer::Setloop(bool loop) {
    if (_isFinish) {
        Inform("定时器已失效,设置Loop Fail！");
        return;
    }
    seldom->_loop = loop;
}

void Timer::SetIgnoreTimeScale(bool ignoreTimescale) {
    if (_isFinish) {
        Inform("定时器已失效，设置IgnoreTimescale Fail！");
        return;
    }
    _ignorTimescale = ignoreTimescale;
}

void Timer::Update() {
    if (_isFinish) {
        return;
    }
    ++stepDepth;
    Step();
    EndStepLevel();
}

void Timer::ReleaseRetiredHandlers() {
    retiredUpdateEvents.clear();
    retiredEndEvents.clear();
}

void Timer::Complete() {
    seldom->EndEvent();
    if (seldom->_loop) {
        cachedTime = CurrentTime();
    } else {
        Stop(false);
    }
}

Timer::CompletedHandler Timer::TakeHandlers() {
    if (stepState == StepState::Running) {
        // One of them may be running. Later drops in the same step only meet handlers
        // installed during it, which are not running.
        stepState = StepState::RunningRetired;
        retiredUpdateEvents.push_back(std::exchange(UpdateEvent, nullptr));
        retiredEndEvents.push_back(std::exchange(seldom->EndEvent, nullptr));
        return retiredEndEvents.back();
    }
    UpdateEvent = nullptr;
    return std::exchange(seldom->EndEvent, nullptr);
}

void Timer::LeaveRegistry() {
    auto found =
        std::find_if(timers.begin(), timers.end(),
                     [this](const std::shared_ptr<Timer>& timer) { return timer.get() == this; });
    if (found == timers.end()) {
        return;
    }
    if (passDepth > 0) {
        // The pass may be inside this timer's step right now.
        leftDuringPass.push_back(std::move(*found));
    }
    timers.erase(found);
}

void Timer::Warn(std::string_view message) {
    if (showLog) {
        engine::Debug::LogWarning(Tagged(message));
    }
}

void Timer::Inform(std::string_view message) {
    if (showLog) {
        engine::Debug::Log(Tagged(message));
    }
}

}  // namespace Brix_Framework
