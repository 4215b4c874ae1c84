#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/ThreadPool.h"

namespace engine {
namespace {

void WaitFor(const std::atomic<int>& counter, int value) {
    while (counter.load() < value) {
        std::this_thread::yield();
    }
}

TEST(ThreadPoolTest, EveryJobRunsWhenManyMoreWaitThanThereAreThreads) {
    ThreadPool pool(2);
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) {
        pool.Queue([&done] { ++done; });
    }
    WaitFor(done, 200);
    EXPECT_EQ(done.load(), 200);
}

TEST(ThreadPoolTest, JobsThatWaitOnEachOtherGetThreadsOfTheirOwn) {
    ThreadPool pool(8);
    std::promise<void> gate;
    const std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> waiting{0};
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        pool.Queue([&, open] {
            ++waiting;
            open.wait();
            ++done;
        });
    }
    WaitFor(waiting, 8);  // all eight hold a thread at once
    gate.set_value();
    WaitFor(done, 8);
}

TEST(ThreadPoolTest, AJobThatRaisesLeavesItsThreadAtWork) {
    Debug::SetEchoToStderr(false);
    ThreadPool pool(1);
    std::atomic<int> done{0};
    pool.Queue([] { throw std::runtime_error("boom"); });
    pool.Queue([] { throw 42; });
    pool.Queue([&done] { ++done; });
    WaitFor(done, 1);
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine
