#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

// Lets code on other threads hand work back to the main thread, where engine objects may be
// touched, and starts work on pool threads with a cap on how many run at once. Queued actions
// run in the dispatcher's Update: in the next frame, or once a delay in game time has passed.
//
// One shared instance, on an ordinary scene object "Loom" (a scene change takes it away). Make
// it on the main thread before other threads use it: the first Current, QueueOnMainThread or
// RunAsync there makes it, or a scene carries one. Other threads never make it; what they queue
// while there is none is dropped and logged. Once the shared instance is destroyed the next of
// those calls on the main thread makes a new one; a disabled instance is simply no longer
// current, and none is made while it lives.
class Loom : public engine::Component {
    WRT_COMPONENT(Loom)
public:
    using Action = engine::Delegate<void()>;

    struct DelayedQueueItem {
        float time = 0;  // game time in seconds at which the action is due
        Action action;
        friend bool operator==(const DelayedQueueItem&, const DelayedQueueItem&) = default;
    };

    // How many RunAsync actions may run at once.
    static inline std::atomic<int> maxThreads{8};
    // RunAsync actions started and not yet finished.
    static inline std::atomic<int> numThreads{0};

    // The shared instance, made first if need be (main thread); none from other threads while
    // there is none, or while there is no running engine.
    static Loom* Current();
    static void Initialize();

    // Any thread. A time of 0 runs the action in the next frame; any other, in the first frame
    // at which the game time has passed the game time of the call plus `time`.
    static void QueueOnMainThread(Action action);
    static void QueueOnMainThread(Action action, float time);
    // Any thread: runs `a` on a pool thread, first waiting (1 ms between checks) while
    // maxThreads actions are running. What the action raises is logged and goes no further.
    // Give it a lambda: an action bound to an engine object must not run off the main thread.
    static void RunAsync(Action a);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void RunAction(const Action& action);
    // Waits for a free place among the maxThreads and takes it, in one atomic step.
    static void TakeThreadPlace();
    void TakeQueuedActions();
    void TakeDueActions();
    // Runs the actions of one list in order. An action that raises ends the frame's processing:
    // the actions after it in the list are dropped, and the fault is logged with `andThen`
    // saying what else waits. False then.
    template <class Item>
    bool RunAll(const std::vector<Item>& items, const char* listName, const char* andThen);

    // Guards _current and initialized, and keeps the current instance alive while another
    // thread queues on it.
    static inline std::mutex currentLock_;
    static inline Loom* _current = nullptr;
    static inline bool initialized = false;

    std::mutex actionsLock_;
    std::vector<Action> _actions;
    std::mutex delayedLock_;
    std::vector<DelayedQueueItem> _delayed;
    // This frame's copies; main thread only.
    std::vector<Action> _currentActions;
    std::vector<DelayedQueueItem> _currentDelayed;
};
