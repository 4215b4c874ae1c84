#include "engine/assets/AssetWorker.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

// The loads under way that report to one engine's main thread, in the order they began. One
// entry on the engine's queue checks them all at each frame start, however many there are.
struct WatchList {
    struct Watch {
        std::function<bool()> isDone;
        std::function<void()> finish;
        bool finished = false;
    };
    std::vector<Watch> watches;
};

void CheckWatches(WatchList& list) {
    // Only the watches there were when this check began: one that a finish adds waits for the
    // next frame, as it would have had it been posted on its own.
    const std::size_t count = list.watches.size();
    for (std::size_t i = 0; i < count; ++i) {
        WatchList::Watch& watch = list.watches[i];
        if (!watch.isDone()) {
            continue;
        }
        watch.finished = true;
        const std::function<void()> finish = std::move(watch.finish);
        finish();  // may add watches, which moves the list's storage
    }
    std::erase_if(list.watches, [](const WatchList::Watch& watch) { return watch.finished; });
}

// Each frame start while loads are under way. The queue alone holds the list: an engine that
// goes away takes its list, and the results nobody can receive, with it.
void PostCheck(MainThreadQueue& queue, std::shared_ptr<WatchList> list) {
    queue.Post([&queue, list] {
        CheckWatches(*list);
        if (!list->watches.empty()) {
            PostCheck(queue, list);
        }
    });
}

// The list of the queue that is checking now, if any.
std::weak_ptr<WatchList> checkedList;
const MainThreadQueue* checkedQueue = nullptr;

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
        unfinished_.fetch_add(1, std::memory_order_relaxed);
    }
    wake_.notify_one();
}

void AssetWorker::WaitUntilIdle() {
    // Seen as none: every job has run, and what it wrote is visible here.
    if (unfinished_.load(std::memory_order_acquire) == 0) {
        return;
    }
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
        unfinished_.fetch_sub(1, std::memory_order_release);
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
    MainThreadQueue& queue = engine->MainThread();
    std::shared_ptr<WatchList> list = checkedQueue == &queue ? checkedList.lock() : nullptr;
    if (!list) {
        list = std::make_shared<WatchList>();
        checkedList = list;
        checkedQueue = &queue;
        PostCheck(queue, list);
    }
    list->watches.push_back({std::move(isDone), std::move(finish)});
    return true;
}

}  // namespace engine
