#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/core/Timer.h"

namespace Brix_Framework::testing {
namespace {

// Four long timers; the third one's progress handler stops one of them in the first frame.
// Whatever leaves, every timer still running gets exactly one step per pass.
struct StopCase {
    std::string name;
    std::optional<int> stopped;  // which of the four the third one stops, if any
};

class TimerPassTest : public ::testing::TestWithParam<StopCase> {
protected:
    void TearDown() override {
        for (const auto& timer : timers) {
            timer->Stop();
        }
    }

    engine::Engine engine{{.simulatedClock = true}};
    std::vector<std::shared_ptr<Timer>> timers;
    std::array<int, 4> steps{};
};

TEST_P(TimerPassTest, EveryRunningTimerIsSteppedOncePerPass) {
    const StopCase& stopCase = GetParam();
    bool stopDone = false;
    for (int i = 0; i < 4; ++i) {
        timers.push_back(Timer::AddTimer(100.0f, "pass-" + std::to_string(i)));
        timers.back()->OnUpdated([this, i, &stopCase, &stopDone](float) {
            ++steps[static_cast<std::size_t>(i)];
            if (i == 2 && stopCase.stopped && !stopDone) {
                stopDone = true;
                timers[static_cast<std::size_t>(*stopCase.stopped)]->Stop();
            }
        });
    }

    constexpr int kFrames = 3;
    engine.RunFrames(kFrames);

    for (int i = 0; i < 4; ++i) {
        const bool stopsInFirstPass = stopCase.stopped == i;
        // A timer stopped before its own step in that pass never gets it; one stopped during
        // or after its step keeps the step it had.
        const int expected = !stopsInFirstPass ? kFrames : (i <= 2 ? 1 : 0);
        EXPECT_EQ(steps[static_cast<std::size_t>(i)], expected) << "timer " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, TimerPassTest,
                         ::testing::Values(StopCase{"Nothing", std::nullopt},
                                           StopCase{"OneBefore", 0}, StopCase{"Itself", 2},
                                           StopCase{"TheNext", 3}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Brix_Framework::testing
