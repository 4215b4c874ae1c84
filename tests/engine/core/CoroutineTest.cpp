#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

class Host : public Component {
    WRT_COMPONENT(Host)
};

class CoroutineTest : public ::testing::Test {
protected:
    // Frame numbers at which each step of a coroutine ran.
    std::vector<std::int64_t> steps;
    Engine engine{{.simulatedClock = true}};
    GameObject* object = GameObject::Create("Host");
    Host* host = object->AddComponent<Host>();
};

TEST_F(CoroutineTest, RunsAtOnceUpToTheFirstWaitThenResumesNextFrame) {
    host->StartCoroutine([](std::vector<std::int64_t>& out) -> Coroutine {
        out.push_back(Time::FrameCount());
        co_await NextFrame{};
        out.push_back(Time::FrameCount());
        co_await NextFrame{};
        out.push_back(Time::FrameCount());
    }(steps));

    EXPECT_EQ(steps, (std::vector<std::int64_t>{0}));
    engine.RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(engine.GetScene().Coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, ScaledSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    float scaledDoneAt = -1;
    float realDoneAt = -1;
    Time::SetTimeScale(0.5f);
    host->StartCoroutine([](float& at) -> Coroutine {
        co_await WaitForSeconds{1.0f};
        at = Time::RealtimeSinceStartup();
    }(scaledDoneAt));
    host->StartCoroutine([](float& at) -> Coroutine {
        co_await WaitForSecondsRealtime{1.0f};
        at = Time::RealtimeSinceStartup();
    }(realDoneAt));

    engine.RunForSeconds(3.0);
    Time::SetTimeScale(1);

    EXPECT_NEAR(realDoneAt, 1.0f, 1.0f / 60 + 1e-4f);
    EXPECT_NEAR(scaledDoneAt, 2.0f, 1.0f / 60 + 1e-4f);
}

TEST_F(CoroutineTest, WaitsForAConditionAndForAnOperation) {
    bool ready = false;
    auto operation = std::make_shared<AsyncOperation>();
    host->StartCoroutine([](bool& flag, std::shared_ptr<AsyncOperation> op,
                            std::vector<std::int64_t>& out) -> Coroutine {
        co_await WaitUntil{[&flag] { return flag; }};
        out.push_back(Time::FrameCount());
        co_await op;
        out.push_back(Time::FrameCount());
    }(ready, operation, steps));

    engine.RunFrames(3);
    EXPECT_TRUE(steps.empty());
    ready = true;
    engine.RunFrame();
    engine.RunFrames(2);
    operation->Complete();
    engine.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::int64_t>{3, 6}));
}

// A condition that owns something must be freed exactly once, however its coroutine ends.
TEST_F(CoroutineTest, ConditionOwningStateIsReleasedOnceHoweverTheWaitEnds) {
    enum class End { ConditionHolds, StoppedWhileWaiting, OwnerDestroyedWhileWaiting };
    for (const End end :
         {End::ConditionHolds, End::StoppedWhileWaiting, End::OwnerDestroyedWhileWaiting}) {
        SCOPED_TRACE(static_cast<int>(end));
        GameObject* owner = GameObject::Create("Waiter");
        Host* waiter = owner->AddComponent<Host>();
        auto ready = std::make_shared<bool>(false);
        bool resumed = false;
        const CoroutineHandle handle =
            waiter->StartCoroutine([](std::shared_ptr<bool> flag, bool& after) -> Coroutine {
                auto isReady = [flag] { return *flag; };
                co_await WaitUntil{isReady};
                after = true;
            }(ready, resumed));
        engine.RunFrames(2);
        ASSERT_FALSE(resumed);

        switch (end) {
            case End::ConditionHolds:
                *ready = true;
                break;
            case End::StoppedWhileWaiting:
                waiter->StopCoroutine(handle);
                break;
            case End::OwnerDestroyedWhileWaiting:
                Destroy(owner);
                break;
        }
        engine.RunFrames(2);

        EXPECT_EQ(resumed, end == End::ConditionHolds);
        EXPECT_EQ(ready.use_count(), 1) << "the coroutine's copies are gone, and only once";
        if (end != End::OwnerDestroyedWhileWaiting) {
            Destroy(owner);
        }
    }
}

// Building an owning condition inside the co_await is what GCC 12 frees twice; it must not compile.
TEST(WaitUntilTest, TakesAnOwningConditionOnlyByName) {
    auto owning = [text = std::string("owned")] { return !text.empty(); };
    bool done = false;
    auto borrowing = [&done] { return done; };
    static_assert(!std::is_constructible_v<WaitUntil, decltype(owning)>);
    static_assert(!std::is_constructible_v<WaitUntil, std::function<bool()>>);
    static_assert(std::is_constructible_v<WaitUntil, decltype(owning)&>);
    static_assert(std::is_constructible_v<WaitUntil, decltype(borrowing)>);
    EXPECT_TRUE(WaitUntil{owning}.condition());
}

TEST_F(CoroutineTest, EndOfFrameWaitResumesAfterRenderingInTheSameFrame) {
    struct Marker : FrameSystem {
        using FrameSystem::FrameSystem;
        std::vector<std::string>* log = nullptr;
        void Render() override { log->push_back("render"); }
        void EndFrame() override { log->push_back("end"); }
    };
    std::vector<std::string> log;
    Marker marker(engine);
    marker.log = &log;
    host->StartCoroutine([](std::vector<std::string>& out) -> Coroutine {
        co_await WaitForEndOfFrame{};
        out.push_back("coroutine");
    }(log));

    engine.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"render", "coroutine", "end"}));
}

TEST_F(CoroutineTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    auto ticker = [](std::vector<std::int64_t>& out) -> Coroutine {
        for (;;) {
            co_await NextFrame{};
            out.push_back(Time::FrameCount());
        }
    };
    host->StartCoroutine(ticker(steps));
    engine.RunFrames(2);
    ASSERT_EQ(steps.size(), 1u) << "started before frame 0, first resumed in frame 1";
    object->SetActive(false);
    object->SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(steps.size(), 1u) << "deactivation ends the coroutine for good";

    host->StartCoroutine(ticker(steps));
    Destroy(object);
    engine.RunFrames(2);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(engine.GetScene().Coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, CanBeStoppedByHandleEvenFromInsideItself) {
    CoroutineHandle self;
    self = host->StartCoroutine(
        [](Host* h, CoroutineHandle& me, std::vector<std::int64_t>& out) -> Coroutine {
            co_await NextFrame{};
            out.push_back(Time::FrameCount());
            h->StopCoroutine(me);
            co_await NextFrame{};
            out.push_back(Time::FrameCount());
        }(host, self, steps));

    engine.RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(engine.GetScene().Coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, DoesNotStartOnAnInactiveObject) {
    object->SetActive(false);
    const CoroutineHandle handle = host->StartCoroutine([]() -> Coroutine { co_return; }());
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace engine
