#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Runs jobs on background threads. Any number of jobs may wait; a thread is added whenever a job
// comes and every thread is busy, up to `maxThreads`, and threads stay for the pool's life. A job
// that raises is logged and does not take its thread down. Callers that must limit how many of
// their jobs run at once count them themselves.
class ThreadPool {
public:
    explicit ThreadPool(int maxThreads);
    // Jobs still waiting are dropped; the running ones are waited for.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The pool the engine's callers share.
    static ThreadPool& Shared();

    // Any thread.
    void Queue(std::function<void()> job);

private:
    void Work(const std::stop_token& stop);

    const int maxThreads_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> jobs_;
    int idle_ = 0;
    std::vector<std::jthread> threads_;
};

}  // namespace engine
