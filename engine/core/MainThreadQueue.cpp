#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    hasPending_.store(true, std::memory_order_release);
}

void MainThreadQueue::RunPending() {
    if (!hasPending_.load(std::memory_order_acquire)) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        running_.swap(pending_);
        hasPending_.store(false, std::memory_order_relaxed);
    }
    for (auto& work : running_) {
        work();
    }
    running_.clear();
}

bool MainThreadQueue::HasPending() const {
    return hasPending_.load(std::memory_order_acquire);
}

}  // namespace engine
