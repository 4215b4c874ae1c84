#include "framework/core/Loom.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <string>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/Time.h"

namespace {

const Loom::Action& ActionOf(const Loom::Action& action) {
    return action;
}
const Loom::Action& ActionOf(const Loom::DelayedQueueItem& item) {
    return item.action;
}

std::string WhatOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

}  // namespace

Loom* Loom::Current() {
    Initialize();
    std::lock_guard lock(currentLock_);
    return _current;
}

void Loom::Initialize() {
    // Scene objects are the main thread's to make.
    if (!engine::Debug::IsMainThread() || !engine::Engine::Current()) {
        return;
    }
    {
        std::lock_guard lock(currentLock_);
        if (initialized) {
            return;
        }
    }
    // Awake records the new instance.
    engine::GameObject::Create("Loom")->AddComponent<Loom>();
}

void Loom::QueueOnMainThread(Action action) {
    QueueOnMainThread(std::move(action), 0);
}

void Loom::QueueOnMainThread(Action action, float time) {
    Initialize();
    std::lock_guard lock(currentLock_);
    if (!_current) {
        engine::Debug::LogError(
            "Loom: no dispatcher runs on the main thread; a queued action was dropped");
        return;
    }
    if (time == 0) {
        std::lock_guard actionsLock(_current->actionsLock_);
        _current->_actions.push_back(std::move(action));
        return;
    }
    const float due = engine::Time::GameTimeFromAnyThread() + time;
    std::lock_guard delayedLock(_current->delayedLock_);
    _current->_delayed.push_back({due, std::move(action)});
}

void Loom::RunAsync(Action a) {
    Initialize();
    TakeThreadPlace();
    engine::ThreadPool::Shared().Queue([a = std::move(a)] { RunAction(a); });
}

void Loom::TakeThreadPlace() {
    int running = numThreads.load();
    for (;;) {
        if (running < maxThreads.load()) {
            // A failed exchange reloads `running`: another caller took a place meanwhile.
            if (numThreads.compare_exchange_weak(running, running + 1)) {
                return;
            }
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running = numThreads.load();
    }
}

void Loom::RunAction(const Action& action) {
    try {
        action();
    } catch (...) {
        engine::Debug::LogException("Loom.RunAsync: the action raised " +
                                    WhatOf(std::current_exception()));
    }
    numThreads.fetch_sub(1);
}

void Loom::Awake() {
    std::lock_guard lock(currentLock_);
    _current = this;
    initialized = true;
}

void Loom::OnDisable() {
    std::lock_guard lock(currentLock_);
    if (_current == this) {
        _current = nullptr;
    }
}

void Loom::OnDestroy() {
    // With no instance left current, the next main-thread use makes a new one.
    std::lock_guard lock(currentLock_);
    if (!_current) {
        initialized = false;
    }
}

void Loom::Update() {
    TakeQueuedActions();
    if (!RunAll(_currentActions, "queued", "; the delayed actions wait for the next frame")) {
        return;
    }
    TakeDueActions();
    RunAll(_currentDelayed, "delayed", "");
}

void Loom::TakeQueuedActions() {
    std::lock_guard lock(actionsLock_);
    _currentActions.clear();
    _currentActions.insert(_currentActions.end(), _actions.begin(), _actions.end());
    _actions.clear();
}

void Loom::TakeDueActions() {
    const float now = engine::Time::GameTime();
    const auto due = [now](const DelayedQueueItem& item) { return item.time <= now; };
    std::lock_guard lock(delayedLock_);
    _currentDelayed.clear();
    std::copy_if(_delayed.begin(), _delayed.end(), std::back_inserter(_currentDelayed), due);
    std::erase_if(_delayed, due);
}

template <class Item>
bool Loom::RunAll(const std::vector<Item>& items, const char* listName, const char* andThen) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        try {
            ActionOf(items[i])();
        } catch (...) {
            engine::Debug::LogException(std::string("Loom: a ") + listName + " action raised " +
                                        WhatOf(std::current_exception()) + "; the " +
                                        std::to_string(items.size() - i - 1) +
                                        " after it this frame were dropped" + andThen);
            return false;
        }
    }
    return true;
}
