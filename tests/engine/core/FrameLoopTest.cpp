#include <gtest/gtest.h>

#include <memory>

#include "TestComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::testing {
namespace {

// Records the order in which the frame's phases reach it.
class PhaseProbe final : public FrameSystem {
public:
    using FrameSystem::FrameSystem;
    std::vector<std::string> phases;
    void PollEvents() override { phases.push_back("events"); }
    void FixedStep(float) override { phases.push_back("fixed"); }
    void DispatchUi() override { phases.push_back("ui"); }
    void AfterUpdate() override { phases.push_back("tweens"); }
    void Render() override { phases.push_back("render"); }
    void EndFrame() override { phases.push_back("end"); }
};

class UpdateProbe : public Component {
    WRT_COMPONENT(UpdateProbe)
public:
    std::vector<std::string>* phases = nullptr;

protected:
    void FixedUpdate() override { phases->push_back("FixedUpdate"); }
    void Update() override { phases->push_back("Update"); }
    void LateUpdate() override { phases->push_back("LateUpdate"); }
};

TEST(FrameLoopTest, RunsThePhasesInFrameOrder) {
    Engine engine({.simulatedClock = true, .frameStep = 0.02});
    PhaseProbe probe(engine);
    GameObject::Create("Probe")->AddComponent<UpdateProbe>()->phases = &probe.phases;

    engine.RunFrame();

    EXPECT_EQ(probe.phases,
              (std::vector<std::string>{"events", "FixedUpdate", "fixed", "ui", "Update", "tweens",
                                        "LateUpdate", "render", "end"}));
}

// Systems take their turn in the order they were made, and one destroyed is never called again.
TEST(FrameLoopTest, SystemsRunInTheOrderMadeUntilTheyAreDestroyed) {
    Engine engine({.simulatedClock = true});
    std::vector<std::string> calls;
    struct Named final : FrameSystem {
        Named(Engine& engine, std::vector<std::string>& calls, std::string name)
            : FrameSystem(engine), calls(calls), name(std::move(name)) {}
        void PollEvents() override { calls.push_back(name); }
        std::vector<std::string>& calls;
        std::string name;
    };
    Named first(engine, calls, "first");
    auto second = std::make_unique<Named>(engine, calls, "second");
    Named third(engine, calls, "third");
    engine.RunFrame();
    second.reset();
    engine.RunFrame();

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "first", "third"}));
}

// A system is passed over at the phases its class keeps empty, and only there: frame after
// frame the others, made before and after it and even after it was passed over, keep their turns
// in the order they were made.
TEST(FrameLoopTest, SystemsArePassedOverOnlyWhereTheyDoNothing) {
    Engine engine({.simulatedClock = true, .frameStep = 0.02});
    std::vector<std::string> calls;
    struct Idle final : FrameSystem {
        using FrameSystem::FrameSystem;
    };
    struct Named : FrameSystem {
        Named(Engine& engine, std::vector<std::string>& calls, std::string name)
            : FrameSystem(engine), calls(calls), name(std::move(name)) {}
        void Note(const char* phase) { calls.push_back(name + "." + phase); }
        std::vector<std::string>& calls;
        std::string name;
    };
    struct Polls final : Named {
        using Named::Named;
        void PollEvents() override { Note("events"); }
    };
    struct StepsAndRenders final : Named {
        using Named::Named;
        void FixedStep(float) override { Note("fixed"); }
        void Render() override { Note("render"); }
    };
    Idle idle(engine);
    Polls a(engine, calls, "a");
    StepsAndRenders b(engine, calls, "b");
    Idle alsoIdle(engine);
    Polls c(engine, calls, "c");
    engine.RunFrames(2);
    StepsAndRenders late(engine, calls, "late");
    engine.RunFrame();

    const std::vector<std::string> frame{"a.events", "c.events", "b.fixed", "b.render"};
    std::vector<std::string> expected;
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(),
                    {"a.events", "c.events", "b.fixed", "late.fixed", "b.render", "late.render"});
    EXPECT_EQ(calls, expected);
}

TEST(FrameLoopTest, StartRunsOnceBeforeTheFirstUpdate) {
    Engine engine({.simulatedClock = true});
    Recorder::journal.clear();
    auto* recorder = GameObject::Create("R")->AddComponent<Recorder>();
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));

    engine.RunFrames(3);

    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.Start"}));
    EXPECT_EQ(recorder->updates, 3);
}

TEST(FrameLoopTest, DisabledComponentsAreNotUpdated) {
    Engine engine({.simulatedClock = true});
    auto* recorder = GameObject::Create("R")->AddComponent<Recorder>();
    recorder->SetEnabled(false);
    engine.RunFrames(2);
    recorder->SetEnabled(true);
    engine.RunFrames(2);
    EXPECT_EQ(recorder->updates, 2);
}

TEST(FrameLoopTest, SimulatedSecondsAdvanceFixedStepsAndGameTime) {
    Engine engine({.simulatedClock = true});
    auto* recorder = GameObject::Create("R")->AddComponent<Recorder>();

    engine.RunForSeconds(1.0);

    EXPECT_EQ(Time::FrameCount(), 60);
    EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0f, 1e-4f);
    EXPECT_EQ(recorder->fixedUpdates, 50);
}

TEST(FrameLoopTest, TimeScaleStopsGameTimeButNotRealTime) {
    Engine engine({.simulatedClock = true});
    auto* recorder = GameObject::Create("R")->AddComponent<Recorder>();
    engine.RunForSeconds(0.5);
    Time::SetTimeScale(0);
    const int fixedBefore = recorder->fixedUpdates;

    engine.RunForSeconds(0.5);

    EXPECT_NEAR(Time::GameTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(recorder->fixedUpdates, fixedBefore);
    Time::SetTimeScale(1);
}

TEST(FrameLoopTest, PauseAndResumeReachComponentsAtTheNextFrame) {
    Engine engine({.simulatedClock = true});
    Recorder::journal.clear();
    GameObject::Create("R")->AddComponent<Recorder>();
    engine.RunFrame();
    Recorder::journal.clear();

    engine.SetApplicationPaused(true);
    engine.RunFrame();
    engine.SetApplicationPaused(false);
    engine.RunFrame();

    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"R.Pause", "R.Resume"}));
}

class Thrower : public Component {
    WRT_COMPONENT(Thrower)
protected:
    void Update() override { throw std::runtime_error("broken content"); }
};

TEST(FrameLoopTest, AnExceptionInGameCodeIsLoggedAndTheFrameGoesOn) {
    Engine engine({.simulatedClock = true});
    GameObject::Create("T")->AddComponent<Thrower>();
    auto* recorder = GameObject::Create("R")->AddComponent<Recorder>();
    std::vector<std::string> exceptions;
    Debug::Listener listener = [&](const std::string& message, const std::string&, LogType type) {
        if (type == LogType::Exception) {
            exceptions.push_back(message);
        }
    };
    Debug::AddListener(listener);

    engine.RunFrames(2);

    Debug::RemoveListener(listener);
    EXPECT_EQ(recorder->updates, 2);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0], "Thrower.Update: broken content");
}

}  // namespace
}  // namespace engine::testing
