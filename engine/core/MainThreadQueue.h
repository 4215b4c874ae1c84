#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from any thread, run on the main thread at the start of the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before the call; work posted while running waits for the next call.
    void RunPending();
    bool HasPending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    // Whether pending_ holds work, written under the lock: a frame with nothing posted looks
    // at this alone and takes no lock.
    std::atomic<bool> hasPending_{false};
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
