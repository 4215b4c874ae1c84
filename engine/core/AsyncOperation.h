#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Work that finishes later (an archive opening, an asset loading). Completion is always
// reported on the main thread, at a frame boundary.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.0f : progress_; }

    // Called once, on the main thread, when the operation completes; at once if it already has.
    void OnCompleted(std::function<void(AsyncOperation&)> callback) {
        if (done_) {
            callback(*this);
        } else {
            completed_.push_back(std::move(callback));
        }
    }

    // For the producer, on the main thread.
    void SetProgress(float progress) { progress_ = progress; }
    void Complete() {
        if (done_) {
            return;
        }
        done_ = true;
        auto callbacks = std::move(completed_);
        completed_.clear();
        for (auto& callback : callbacks) {
            callback(*this);
        }
    }

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace engine
