#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/core/Timer.h"
#include "framework/core/detail/TimerDriver.h"
#include "tests/support/LogCapture.h"

namespace Brix_Framework::testing {
namespace {

using engine::LogType;
using engine::Time;
using testsupport::LogCapture;

constexpr float kFrame = 1.0f / 60.0f;
const std::string kTag = "【TimerTrigger（容错）】:";

struct Handlers {
    int done = 0;
    std::vector<float> progress;
    void OnDone() { ++done; }
    void OnProgress(float value) { progress.push_back(value); }
};

class TimerTest : public ::testing::Test {
protected:
    void TearDown() override {
        Timer::SetShowLog(true);
        for (const auto& timer : made) {
            timer->Stop();
        }
    }

    // The registry lives for the process; every timer made here is stopped after the test.
    std::shared_ptr<Timer> Add(float time, std::string_view flag = "", bool loop = false,
                               bool ignorTimescale = true) {
        made.push_back(Timer::AddTimer(time, flag, loop, ignorTimescale));
        return made.back();
    }

    int CountObjectsNamed(std::string_view name) {
        const auto& objects = engine.GetScene().Objects();
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](const auto& o) {
            return o->Name() == name && !o->IsDestroyPending();
        }));
    }

    engine::Engine engine{{.simulatedClock = true}};
    LogCapture log;
    std::vector<std::shared_ptr<Timer>> made;
};

TEST_F(TimerTest, ATimerReportsRisingProgressThenCompletesOnceAndLeavesTheRegistry) {
    Handlers h;
    float completedAt = -1;
    std::size_t progressCallsAtCompletion = 0;
    auto timer = Add(2.0f);
    timer->OnUpdated(BIND(&h, &Handlers::OnProgress)).OnCompleted([&] {
        completedAt = Time::RealtimeSinceStartup();
        progressCallsAtCompletion = h.progress.size();
    });

    engine.RunForSeconds(3.0);

    EXPECT_GE(completedAt, 2.0f);
    EXPECT_LT(completedAt, 2.0f + 1.5f * kFrame);
    ASSERT_FALSE(h.progress.empty());
    EXPECT_GT(h.progress.front(), 0.0f);
    EXPECT_LT(h.progress.front(), 0.02f);
    EXPECT_TRUE(std::is_sorted(h.progress.begin(), h.progress.end()));
    EXPECT_EQ(h.progress.back(), 1.0f) << "the completion frame reports 1 before completing";
    EXPECT_EQ(std::count(h.progress.begin(), h.progress.end(), 1.0f), 1);
    EXPECT_EQ(progressCallsAtCompletion, h.progress.size()) << "nothing after completion";

    log.Clear();
    Timer::DelTimer(timer);
    EXPECT_EQ(
        log.Lines(),
        (std::vector<LogCapture::Line>{{kTag + "此定时器已完成触发或无此定时器！", LogType::Log}}));
}

TEST_F(TimerTest, ALoopingTimerCompletesOncePerRunAndStartsEachRunFromZero) {
    int completions = 0;
    std::vector<float> progressAfterCompletion;
    bool justCompleted = false;
    auto timer = Add(1.0f, "loop", true);
    timer
        ->OnUpdated([&](float progress) {
            if (justCompleted) {
                progressAfterCompletion.push_back(progress);
                justCompleted = false;
            }
        })
        .OnCompleted([&] {
            ++completions;
            justCompleted = true;
        });

    engine.RunForSeconds(3.5);

    EXPECT_EQ(completions, 3);
    ASSERT_EQ(progressAfterCompletion.size(), 3u);
    for (float progress : progressAfterCompletion) {
        EXPECT_LT(progress, 0.05f);
    }
    Timer::DelTimer("loop");
    EXPECT_TRUE(log.Lines().empty()) << "still registered after its completions";
    engine.RunForSeconds(2.0);
    EXPECT_EQ(completions, 3);
}

TEST_F(TimerTest, ASecondHandlerIsRefusedAndOnlyTheFirstIsCalled) {
    Handlers first, second;
    Add(0.1f)
        ->OnCompleted(BIND(&first, &Handlers::OnDone))
        .OnCompleted(BIND(&second, &Handlers::OnDone))
        .OnUpdated(BIND(&first, &Handlers::OnProgress))
        .OnUpdated(BIND(&second, &Handlers::OnProgress));

    EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{
                               {kTag + "定时器已注册了Completed事件,请整合！", LogType::Log},
                               {kTag + "定时器已注册了Update事件，请整合！", LogType::Log}}));
    engine.RunForSeconds(0.5);
    EXPECT_EQ(first.done, 1);
    EXPECT_FALSE(first.progress.empty());
    EXPECT_EQ(second.done, 0);
    EXPECT_TRUE(second.progress.empty());
}

TEST_F(TimerTest, StopWithCompletionCallsTheHandlerOnceAndNeverAgain) {
    Handlers h;
    auto timer = Add(5.0f);
    timer->OnCompleted(BIND(&h, &Handlers::OnDone));

    timer->Stop(true);
    timer->Stop(true);
    engine.RunForSeconds(6.0);

    EXPECT_EQ(h.done, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimerTest, DuplicateFlagsAreAllowedWithAWarningAndLookupsTakeTheOlder) {
    Handlers older, newer;
    Add(1.0f, "dup")->OnCompleted(BIND(&older, &Handlers::OnDone));
    Add(1.0f, "dup")->OnCompleted(BIND(&newer, &Handlers::OnDone));
    EXPECT_EQ(
        log.Lines(),
        (std::vector<LogCapture::Line>{{kTag + "存在相同的标识符【dup】！", LogType::Warning}}));

    Timer::DelTimer("dup");
    engine.RunForSeconds(1.5);

    EXPECT_EQ(older.done, 0) << "DelTimer stops without calling the completion handler";
    EXPECT_EQ(newer.done, 1);
}

TEST_F(TimerTest, UnnamedTimersCannotBeFoundByTheEmptyFlag) {
    Handlers h;
    Add(0.5f)->OnCompleted(BIND(&h, &Handlers::OnDone));
    Add(0.5f);
    EXPECT_TRUE(log.Lines().empty()) << "unnamed timers carry distinct identifiers";

    Timer::DelTimer("");
    engine.RunForSeconds(1.0);

    EXPECT_EQ(log.Lines(),
              (std::vector<LogCapture::Line>{
                  {kTag + "定时器已完成触发或无此定时器！---Flag【】。", LogType::Log}}));
    EXPECT_EQ(h.done, 1);
}

TEST_F(TimerTest, APauseDelaysCompletionByItsLengthAndRepeatsAreHarmless) {
    float completedAt = -1;
    auto timer = Add(2.0f, "paused");
    timer->OnCompleted([&] { completedAt = Time::RealtimeSinceStartup(); });
    engine.RunForSeconds(1.0);

    Timer::PauseTimer("paused");
    timer->Pause();
    EXPECT_TRUE(timer->IsPause());
    engine.RunForSeconds(3.0);
    EXPECT_LT(completedAt, 0.0f);
    Timer::ResumTimer("paused");
    EXPECT_FALSE(timer->IsPause());
    EXPECT_TRUE(log.Lines().empty());
    timer->Resum();
    EXPECT_EQ(log.Lines(),
              (std::vector<LogCapture::Line>{{kTag + "计时并未处于暂停状态！", LogType::Warning}}));

    engine.RunForSeconds(2.0);
    EXPECT_NEAR(completedAt, 5.0f, 1.5f * kFrame);
}

TEST_F(TimerTest, OnlyAScaledClockTimerFreezesWhileTheTimeScaleIsZero) {
    Handlers real, scaled;
    Add(1.0f)->OnCompleted(BIND(&real, &Handlers::OnDone));
    Add(1.0f, "scaled", false, false)->OnCompleted(BIND(&scaled, &Handlers::OnDone));

    Time::SetTimeScale(0);
    engine.RunForSeconds(2.0);
    EXPECT_EQ(real.done, 1);
    EXPECT_EQ(scaled.done, 0);

    Time::SetTimeScale(1);
    engine.RunForSeconds(1.1);
    EXPECT_EQ(scaled.done, 1);
}

TEST_F(TimerTest, SetRemainTimeMovesTheStartReference) {
    struct Case {
        float duration;
        float runBefore;
        float postpone;
        float expectedCompletion;
    };
    const std::vector<Case> cases = {
        {10.0f, 4.0f, 3.0f, 13.0f},  // postponed by 3 seconds
        {10.0f, 4.0f, -3.0f, 7.0f},  // brought forward by 3 seconds
        // Moved past the clock: the next update finds negative elapsed time and starts the run
        // again from 0 one frame after the move.
        {2.0f, 1.0f, 3.0f, 1.0f + 2 * kFrame + 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.postpone);
        engine::Engine fresh({.simulatedClock = true});
        float completedAt = -1;
        auto timer = Add(c.duration);
        timer->OnCompleted([&] { completedAt = Time::RealtimeSinceStartup(); });
        fresh.RunForSeconds(c.runBefore);

        timer->SetRemainTime(c.postpone);
        fresh.RunForSeconds(c.duration + 1.0f);

        EXPECT_NEAR(completedAt, c.expectedCompletion, 1.5f * kFrame);
    }
}

TEST_F(TimerTest, ATimerMadeByACompletionHandlerIsAdvancedInTheSamePass) {
    std::int64_t completionFrame = -1;
    std::int64_t firstProgressFrame = -1;
    std::vector<float> progress;
    Add(0.5f)->OnCompleted([&] {
        completionFrame = Time::FrameCount();
        Add(0.0f)->OnUpdated([&](float value) {
            if (firstProgressFrame < 0) {
                firstProgressFrame = Time::FrameCount();
            }
            progress.push_back(value);
        });
    });

    engine.RunForSeconds(1.0);

    ASSERT_GE(completionFrame, 0);
    EXPECT_EQ(firstProgressFrame, completionFrame);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress.front(), 1.0f) << "a timer without duration is complete, never NaN";
}

TEST_F(TimerTest, ATimerEndingDuringThePassDoesNotCostTheNextOneItsStep) {
    int steps = 0;
    Add(0.5f);
    Add(10.0f)->OnUpdated([&](float) { ++steps; });

    engine.RunFrames(60);

    EXPECT_EQ(steps, 60);
}

TEST_F(TimerTest, AHandlerMayDeleteItsOwnUnheldTimer) {
    // Not kept by the test: the registry holds the only handle when the handler deletes it.
    auto captured = std::make_shared<std::vector<int>>(1000, 7);
    int progressCalls = 0;
    Timer::AddTimer(5.0f, "progress-self")->OnUpdated([captured, &progressCalls](float) {
        ++progressCalls;
        Timer::DelTimer("progress-self");
        EXPECT_EQ(captured->back(), 7);
    });
    int completions = 0;
    Timer::AddTimer(0.1f, "completed-self", true)->OnCompleted([captured, &completions] {
        ++completions;
        Timer::DelTimer("completed-self");
        EXPECT_EQ(captured->back(), 7);
    });

    engine.RunForSeconds(1.0);

    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(captured.use_count(), 1) << "the handlers went with their timers";
}

TEST_F(TimerTest, DelTimerByHandlerStopsOnlyTheOldestTimerWithThatHandler) {
    Handlers h;
    Add(1.0f)->OnCompleted(BIND(&h, &Handlers::OnDone));
    Add(1.0f)->OnCompleted(BIND(&h, &Handlers::OnDone));
    Add(1.0f)->OnUpdated(BIND(&h, &Handlers::OnProgress));

    Timer::DelTimer(BIND(&h, &Handlers::OnDone));
    Timer::DelTimer(BIND(&h, &Handlers::OnProgress));
    engine.RunForSeconds(1.5);

    EXPECT_EQ(h.done, 1);
    EXPECT_TRUE(h.progress.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimerTest, MisuseOfAStoppedTimerWritesItsMessageUnlessMessagesAreOff) {
    Handlers h;
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Timer>&)> misuse;
        std::string message;
        LogType type;
    };
    const std::vector<Case> cases = {
        {"Pause", [](auto& t) { t->Pause(); }, "计时已经结束！", LogType::Warning},
        {"Resum", [](auto& t) { t->Resum(); }, "计时已经结束！", LogType::Warning},
        {"IsPause", [](auto& t) { t->SetIsPause(true); }, "计时已经结束！", LogType::Warning},
        {"Setloop", [](auto& t) { t->Setloop(true); }, "定时器已失效,设置Loop Fail！",
         LogType::Log},
        {"SetIgnoreTimeScale", [](auto& t) { t->SetIgnoreTimeScale(false); },
         "定时器已失效，设置IgnoreTimescale Fail！", LogType::Log},
        {"PauseTimer", [](auto&) { Timer::PauseTimer("gone"); },
         "定时器已完成触发或无此定时器！---Flag【gone】。", LogType::Log},
        {"ResumTimer", [](auto&) { Timer::ResumTimer("gone"); },
         "定时器已完成触发或无此定时器！---Flag【gone】。", LogType::Log},
        {"DelTimer(flag)", [](auto&) { Timer::DelTimer("gone"); },
         "定时器已完成触发或无此定时器！---Flag【gone】。", LogType::Log},
        {"DelTimer(handle)", [](auto& t) { Timer::DelTimer(t); },
         "此定时器已完成触发或无此定时器！", LogType::Log},
        {"DelTimer(completed)", [&](auto&) { Timer::DelTimer(BIND(&h, &Handlers::OnDone)); },
         "定时器已完成触发或无此定时器！---方法名：【OnDone】。", LogType::Log},
        {"DelTimer(updated)", [&](auto&) { Timer::DelTimer(BIND(&h, &Handlers::OnProgress)); },
         "定时器已完成触发或无此定时器！---方法名：【OnProgress】。", LogType::Log},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto timer = Add(1.0f, "gone");
        timer->OnCompleted(BIND(&h, &Handlers::OnDone)).OnUpdated(BIND(&h, &Handlers::OnProgress));
        timer->Stop();
        log.Clear();

        c.misuse(timer);
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{kTag + c.message, c.type}}));

        Timer::SetShowLog(false);
        log.Clear();
        c.misuse(timer);
        EXPECT_TRUE(log.Lines().empty());
        Timer::SetShowLog(true);
    }
    engine.RunForSeconds(1.5);
    EXPECT_EQ(h.done, 0);
}

TEST_F(TimerTest, TheFirstTimerBringsOneDriverAndANewTimerBringsItBackAfterItWasDestroyed) {
    int steps = 0;
    Add(100.0f)->OnUpdated([&](float) { ++steps; });
    Add(100.0f);
    EXPECT_EQ(CountObjectsNamed("TimerEntity"), 1);

    engine::Destroy(engine::GameObject::Find("TimerEntity"));
    engine.RunFrame();
    const int stepsBefore = steps;
    engine.RunFrames(5);
    EXPECT_EQ(steps, stepsBefore) << "no driver, no progress";

    Add(100.0f);
    EXPECT_EQ(CountObjectsNamed("TimerEntity"), 1);
    engine.RunFrames(5);
    EXPECT_EQ(steps, stepsBefore + 5);
}

TEST_F(TimerTest, ADriverAlreadyInTheSceneIsUsed) {
    engine::GameObject* placed = engine::GameObject::Create("Placed");
    auto* driver = placed->AddComponent<TimerDriver>();

    Add(1.0f);

    EXPECT_EQ(TimerDriver::Get(), driver);
    EXPECT_EQ(CountObjectsNamed("TimerEntity"), 0);
}

}  // namespace
}  // namespace Brix_Framework::testing
