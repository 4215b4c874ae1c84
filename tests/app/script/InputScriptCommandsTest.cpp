#include "app/InputScriptCommands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlatformSystem.h"

namespace {

TEST(InputScriptCommandsTest, MistakesAreCaughtWhileTheScriptIsRead) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"tap 0.5\n", "s.txt:1: 'tap' takes 2 arguments, got 1"},
        {"tap 1.5 0.5\n", "s.txt:1: tap: expected numbers from 0 to 1, got '1.5'"},
        {"tap 0.5 -0.1\n", "s.txt:1: tap: expected numbers from 0 to 1, got '-0.1'"},
        {"tap half 0.5\n", "s.txt:1: tap: expected numbers from 0 to 1, got 'half'"},
        {"tilt 0 nan\n", "s.txt:1: tilt: expected numbers from -1 to 1, got 'nan'"},
        {"tilt -2 0\n", "s.txt:1: tilt: expected numbers from -1 to 1, got '-2'"},
        {"key Shiftt\n", "s.txt:1: key: unknown key name 'Shiftt'"},
        {"press \"\"\n", "s.txt:1: press: expected a name"},
        {"screenshot\n", "s.txt:1: 'screenshot' takes 1 argument, got 0"},
    };
    for (const auto& c : cases) {
        ScriptRunner runner;
        AddInputScriptCommands(runner);
        EXPECT_EQ(runner.Parse(c.script, "s.txt").value_or("<no error>"), c.expected) << c.script;
    }
}

TEST(InputScriptCommandsTest, StepsReachTheInputOfTheNextFrame) {
    const struct {
        const char* script;
        bool (*seen)();
    } cases[] = {
        {"key C\nframes 1\n", [] { return engine::Input::GetKeyDown(engine::KeyCode::C); }},
        // From the top-left corner: the top row of pixels, counted from the bottom.
        {"tap 0 0\nframes 1\n",
         [] {
             return engine::Input::PointerPressed() && engine::Input::PointerPosition().x == 0 &&
                    engine::Input::PointerPosition().y > 1000;
         }},
        {"tilt 0.6 0\nframes 1\n",
         [] { return std::abs(engine::Input::Acceleration().x - 0.6f) < 1e-5f; }},
    };
    for (const auto& c : cases) {
        engine::Engine engine({.simulatedClock = true});
        const auto platform =
            engine::PlatformSystem::Create(engine, engine::PlatformOptions::Headless());
        ScriptRunner runner;
        AddInputScriptCommands(runner);
        ASSERT_FALSE(runner.Parse(c.script, "s.txt"));
        runner.Run(engine, {});
        EXPECT_TRUE(c.seen()) << c.script;
        EXPECT_FALSE(runner.Failed()) << c.script;
    }
}

TEST(InputScriptCommandsTest, PressingNothingOrShootingWithoutRendererFailsTheRun) {
    engine::Engine engine({.simulatedClock = true});
    ScriptRunner runner;
    AddInputScriptCommands(runner);
    ASSERT_FALSE(runner.Parse("press nowhere\n", "s.txt"));
    runner.Run(engine, {});
    EXPECT_TRUE(runner.Failed());

    ScriptRunner shooter;
    AddInputScriptCommands(shooter);
    ASSERT_FALSE(shooter.Parse("screenshot shot.png\n", "s.txt"));
    shooter.Run(engine, {});
    EXPECT_TRUE(shooter.Failed());
}

}  // namespace
