#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return;
        }
        running_.swap(pending_);
    }
    for (auto& work : running_) {
        work();
    }
    running_.clear();
}

bool MainThreadQueue::HasPending() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

}  // namespace engine
