#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

// The one background thread that reads, inflates and decodes assets, one job after the other.
class AssetWorker {
public:
    static AssetWorker& Instance();
    ~AssetWorker();

    void Post(std::function<void()> job);
    // Blocks until every job posted so far has run (tests and benchmarks; never the game).
    void WaitUntilIdle();

    // Runs `work` here and then `finish` with its result on the main thread, at the start of the
    // first frame after the work is done, never inside this call. False (and nothing runs) when
    // there is no engine to deliver to.
    template <class Result>
    static bool Run(std::function<Result()> work, std::function<void(Result&)> finish) {
        struct Job {
            std::function<Result()> work;
            std::function<void(Result&)> finish;
            Result result{};
            std::atomic<bool> done{false};
        };
        auto job = std::make_shared<Job>();
        job->work = std::move(work);
        job->finish = std::move(finish);
        if (!WatchFromMainThread([job] { return job->done.load(std::memory_order_acquire); },
                                 [job] { job->finish(job->result); })) {
            return false;
        }
        Instance().Post([job] {
            job->result = job->work();
            job->done.store(true, std::memory_order_release);
        });
        return true;
    }

private:
    AssetWorker();
    void Loop();
    // Checks `isDone` at each frame start on the engine's main-thread queue and runs `finish`
    // once it holds. Only the main thread touches the queue, so nothing is left pointing into an
    // engine that has gone: its queue simply drops the watch.
    static bool WatchFromMainThread(std::function<bool()> isDone, std::function<void()> finish);

    // Jobs posted and not yet run to their end; read without the lock, so that a frame with
    // nothing loading waits on nothing.
    std::atomic<std::size_t> unfinished_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
