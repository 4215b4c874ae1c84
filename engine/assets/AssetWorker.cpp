#include "engine/assets/AssetWorker.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

void Watch(MainThreadQueue& queue, std::shared_ptr<std::function<bool()>> isDone,
           std::shared_ptr<std::function<void()>> finish) {
    queue.Post([&queue, isDone, finish] {
        if ((*isDone)()) {
            (*finish)();
        } else {
            Watch(queue, isDone, finish);
        }
    });
}

}  // namespace

AssetWorker& AssetWorker::Instance() {
    static AssetWorker worker;
    return worker;
}

AssetWorker::AssetWorker() : thread_([this] { Loop(); }) {}

AssetWorker::~AssetWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AssetWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AssetWorker::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void AssetWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

bool AssetWorker::WatchFromMainThread(std::function<bool()> isDone, std::function<void()> finish) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Debug::LogError("Asset loading: no running engine to deliver the result to");
        return false;
    }
    Watch(engine->MainThread(), std::make_shared<std::function<bool()>>(std::move(isDone)),
          std::make_shared<std::function<void()>>(std::move(finish)));
    return true;
}

}  // namespace engine
