#include "engine/core/ThreadPool.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

namespace {
// Enough for every caller that caps its own jobs at a handful, with room for long waits.
constexpr int kSharedPoolThreads = 64;
}  // namespace

ThreadPool::ThreadPool(int maxThreads) : maxThreads_(maxThreads < 1 ? 1 : maxThreads) {}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
        for (std::jthread& thread : threads_) {
            thread.request_stop();
        }
    }
    wake_.notify_all();
    threads_.clear();  // joins
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(kSharedPoolThreads);
    return pool;
}

void ThreadPool::Queue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (idle_ < static_cast<int>(jobs_.size()) &&
            static_cast<int>(threads_.size()) < maxThreads_) {
            threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
        }
    }
    wake_.notify_one();
}

void ThreadPool::Work(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        const bool hasJob = wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
        --idle_;
        if (!hasJob) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("ThreadPool: a job raised: ") + e.what());
        } catch (...) {
            Debug::LogException("ThreadPool: a job raised an unknown exception");
        }
        job = nullptr;
        lock.lock();
    }
}

}  // namespace engine
