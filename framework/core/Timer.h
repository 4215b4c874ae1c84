#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Brix_Framework {

class TimerDriver;

// A one-shot or looping countdown with a progress handler (0..1, every frame) and a completion
// handler. Live timers sit in one registry that TimerDriver advances once per frame; a stopped
// timer leaves it for good but stays a valid object for whoever holds its handle. Misuse never
// fails: it leaves the timer as it was and writes a fault-tolerance message to the log.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using CompletedHandler = engine::Delegate<void()>;
    using UpdateHandler = engine::Delegate<void(float)>;

    // Only AddTimer puts a timer in the registry; one made here alone is never advanced.
    Timer(float time, std::string_view flag, bool loop = false, bool ignorTimescale = true);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    static std::shared_ptr<Timer> AddTimer(float time, std::string_view flag = "",
                                           bool loop = false, bool ignorTimescale = true);
    // One pass over the registry; the driver calls it once per frame.
    static void UpdateAllTimer();
    static void PauseTimer(std::string_view flag);
    static void ResumTimer(std::string_view flag);
    // The DelTimer forms stop the oldest matching timer without calling its completion handler.
    static void DelTimer(std::string_view flag);
    static void DelTimer(const std::shared_ptr<Timer>& timer);
    static void DelTimer(const CompletedHandler& completedEvent);
    static void DelTimer(const UpdateHandler& updateEvent);
    static void SetShowLog(bool show) { showLog = show; }

    // Each installs its handler only when none is installed yet; handlers are never combined.
    Timer& OnCompleted(const CompletedHandler& completedEvent);
    Timer& OnUpdated(const UpdateHandler& updateEvent);

    void Pause();
    void Resum();
    bool IsPause() const { return _isPause; }
    void SetIsPause(bool pause);
    // Ends the timer for good, dropping both handlers.
    void Stop(bool isCallEnd = false);
    void Setloop(bool loop);
    void SetIgnoreTimeScale(bool ignoreTimescale);
    // Moves the start reference: positive postpones completion, negative brings it forward.
    void SetRemainTime(float _value) { cachedTime += _value; }

    // Real time since start, or the engine's scaled game time, as the timer's mode says.
    float CurrentTime() const {
        return _ignorTimescale ? engine::Time::RealtimeSinceStartup() : engine::Time::GameTime();
    }

    // The per-timer step of the update pass.
    void Update();

private:
    // The step itself; Update and the pass count the step levels around it.
    void Step();
    // Leaves a step or a pass; the outermost one releases the handlers dropped meanwhile.
    static void EndStepLevel();
    void LeaveRegistry();
    // Empties both handler slots; returns the completion handler that was installed.
    CompletedHandler TakeHandlers();
    // The rest of a step whose run is over: completion, then a new run or the end. Kept out
    // of line, like the release below, so the common step stays small.
    [[gnu::noinline]] void Complete();
    [[gnu::noinline]] static void ReleaseRetiredHandlers();
    // The oldest registered timer that matches, or none.
    static std::shared_ptr<Timer> FindByFlag(std::string_view flag);
    template <class Handler, class Installed>
    static std::shared_ptr<Timer> FindByHandler(const Handler& handler, Installed installed);
    static void Warn(std::string_view message);
    static void Inform(std::string_view message);

    static inline std::vector<std::shared_ptr<Timer>> timers;
    static inline engine::Ref<TimerDriver> driver;
    static inline bool showLog = true;
    // Timers that left the registry during a pass stay alive until the pass is over, since one
    // of them may be the timer whose step is running.
    static inline std::vector<std::shared_ptr<Timer>> leftDuringPass;
    static inline int passDepth = 0;
    static inline std::uint64_t nextIdentifier = 1;
    // A handler that stops its own timer would otherwise be destroyed while it runs; handlers
    // dropped during a step wait here until the outermost step or pass is over.
    static inline std::vector<UpdateHandler> retiredUpdateEvents;
    static inline std::vector<CompletedHandler> retiredEndEvents;
    static inline int stepDepth = 0;

    // The fields a step reads come first, next to each other.
    bool _isFinish = false;
    bool _isPause = false;
    bool _ignorTimescale = true;
    // Whether this timer's step is running its handlers, and whether they were dropped since.
    enum class StepState : std::uint8_t { Idle, Running, RunningRetired };
    StepState stepState = StepState::Idle;
    float _time = -1;
    float cachedTime = 0;
    float timePassed = 0;
    UpdateHandler UpdateEvent;
    // What a step seldom or never reads lives apart, so that the timers a pass walks through lie
    // closer together in memory.
    struct Seldom {
        CompletedHandler EndEvent;
        std::string _flag;
        bool _loop = false;
    };
    std::unique_ptr<Seldom> seldom = std::make_unique<Seldom>();
};

}  // namespace Brix_Framework
