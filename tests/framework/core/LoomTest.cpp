#include "framework/core/Loom.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/LogCapture.h"

namespace {

void WaitUntilNoPoolActionRuns() {
    while (Loom::numThreads.load() > 0) {
        std::this_thread::yield();
    }
}

// Runs `work` on a thread of its own and waits for it.
template <class F>
void OnWorker(F&& work) {
    std::thread worker(std::forward<F>(work));
    worker.join();
}

// A headless engine at 60 simulated frames a second; the dispatcher is made on the main thread.
class LoomTest : public ::testing::Test {
protected:
    LoomTest() { loom = Loom::Current(); }
    ~LoomTest() override {
        WaitUntilNoPoolActionRuns();
        engine::Time::SetTimeScale(1);
    }

    // Frames until `done` holds (at most `limit`); the number of frames run.
    template <class F>
    int FramesUntil(F&& done, int limit = 1000) {
        int frames = 0;
        while (!done() && frames < limit) {
            engine.RunFrame();
            ++frames;
        }
        return frames;
    }

    testsupport::LogCapture log;
    engine::Engine engine{{.simulatedClock = true}};
    Loom* loom = nullptr;
};

TEST_F(LoomTest, AnActionQueuedOnAWorkerRunsOnTheMainThreadAtTheNextFrameStep) {
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(loom->GetGameObject()->Name(), "Loom");
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::vector<std::int64_t> ranInFrame;
    engine.RunFrame();
    OnWorker([&] {
        for (int i = 0; i < 2; ++i) {
            Loom::QueueOnMainThread([&] {
                ranOn.push_back(std::this_thread::get_id());
                ranInFrame.push_back(engine::Time::FrameCount());
            });
        }
    });
    EXPECT_TRUE(ranOn.empty()) << "nothing runs before the frame step";
    const std::int64_t frame = engine::Time::FrameCount();
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{mainThread, mainThread}));
    EXPECT_EQ(ranInFrame, (std::vector<std::int64_t>{frame, frame}));
}

TEST_F(LoomTest, ADelayWaitsInGameTimeLongerWhileTheGameIsSlowed) {
    struct Case {
        float timeScale;
        int frames;  // 60 frames a second
    };
    for (const Case c : {Case{1, 30}, Case{0.5f, 60}, Case{0.25f, 120}}) {
        SCOPED_TRACE(c.timeScale);
        engine::Time::SetTimeScale(c.timeScale);
        engine.RunFrame();
        float queuedAt = 0;
        float ranAt = -1;
        OnWorker([&] {
            queuedAt = engine::Time::GameTimeFromAnyThread();
            Loom::QueueOnMainThread([&] { ranAt = engine::Time::GameTime(); }, 0.5f);
        });
        EXPECT_EQ(queuedAt, engine::Time::GameTime());
        const int frames = FramesUntil([&] { return ranAt >= 0; });
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_GE(ranAt, queuedAt + 0.5f);
        EXPECT_LT(ranAt - engine::Time::DeltaTime(), queuedAt + 0.5f) << "the first frame due";
    }
    engine::Time::SetTimeScale(0);
    bool ran = false;
    Loom::QueueOnMainThread([&] { ran = true; }, 0.5f);
    FramesUntil([&] { return ran; }, 300);
    EXPECT_FALSE(ran) << "paused, game time stands still";
}

TEST_F(LoomTest, TheNinthConcurrentRunAsyncWaitsUntilOneOfTheEightEnds) {
    ASSERT_EQ(Loom::maxThreads.load(), 8);
    std::array<std::promise<void>, 8> gates;
    std::atomic<int> started{0};
    for (std::promise<void>& gate : gates) {
        Loom::RunAsync([&started, open = gate.get_future().share()] {
            ++started;
            open.wait();
        });
    }
    while (started.load() < 8) {
        std::this_thread::yield();
    }
    EXPECT_EQ(Loom::numThreads.load(), 8);

    std::atomic<bool> ninthRan{false};
    std::promise<void> returned;
    std::thread caller([&] {
        Loom::RunAsync([&ninthRan] { ninthRan = true; });
        returned.set_value();
    });
    std::future<void> ninthReturned = returned.get_future();
    // Only shows that the caller has not gone on; it asserts no duration.
    EXPECT_EQ(ninthReturned.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_FALSE(ninthRan.load());
    gates[3].set_value();
    ninthReturned.wait();
    caller.join();
    for (std::size_t i = 0; i < gates.size(); ++i) {
        if (i != 3) {
            gates[i].set_value();
        }
    }
    WaitUntilNoPoolActionRuns();
    EXPECT_TRUE(ninthRan.load());
}

TEST_F(LoomTest, PoolActionsThatRaiseLeaveTheCountRight) {
    std::atomic<int> after{0};
    for (int i = 0; i < 20; ++i) {
        Loom::RunAsync([] { throw std::runtime_error("worker fault"); });
    }
    WaitUntilNoPoolActionRuns();
    EXPECT_EQ(Loom::numThreads.load(), 0);
    Loom::RunAsync([&after] { ++after; });
    WaitUntilNoPoolActionRuns();
    EXPECT_EQ(after.load(), 1) << "the pool still works";
}

TEST_F(LoomTest, AMainThreadActionThatRaisesEndsTheFramesProcessing) {
    std::vector<std::string> ran;
    Loom::QueueOnMainThread([&] { ran.push_back("first"); });
    Loom::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    Loom::QueueOnMainThread([&] { ran.push_back("lost"); });
    Loom::QueueOnMainThread([&] { ran.push_back("delayed"); }, 0.001f);
    engine.RunFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(log.Failures(),
              (std::vector<std::string>{"Loom: a queued action raised boom; the 1 after it this "
                                        "frame were dropped; the delayed actions wait for the "
                                        "next frame"}));
    engine.RunFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "delayed"}));
}

TEST_F(LoomTest, ADestroyedDispatcherIsMadeAgainButADisabledOneIsNot) {
    const std::uint64_t first = loom->InstanceId();
    engine::Destroy(loom->GetGameObject());
    engine.RunFrame();
    Loom* again = Loom::Current();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->InstanceId(), first);

    again->SetEnabled(false);
    EXPECT_EQ(Loom::Current(), nullptr);
    bool ran = false;
    OnWorker([&] { Loom::QueueOnMainThread([&] { ran = true; }); });
    again->SetEnabled(true);
    EXPECT_EQ(Loom::Current(), nullptr) << "enabled again, it does not come back";
    engine.RunFrame();
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine.GetScene().FindObjectsOfType<Loom>().size(), 1u);
}

}  // namespace
