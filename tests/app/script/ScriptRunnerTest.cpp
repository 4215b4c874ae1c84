#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/UniqueTempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Time;

TEST(ScriptParseTest, MistakesNameFileAndLine) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"wait 1\n\n# note\nwiat 2\n", "s.txt:4: unknown command 'wiat'"},
        {"wait\n", "s.txt:1: 'wait' takes 1 argument, got 0"},
        {"quit now\n", "s.txt:1: 'quit' takes 0 arguments, got 1"},
        {"frames 1 2\n", "s.txt:1: 'frames' takes 1 argument, got 2"},
        {"wait -1\n", "s.txt:1: wait: expected a number of seconds of 0 or more, got '-1'"},
        {"wait 1s\n", "s.txt:1: wait: expected a number of seconds of 0 or more, got '1s'"},
        {"wait nan\n", "s.txt:1: wait: expected a number of seconds of 0 or more, got 'nan'"},
        {"wait inf\n", "s.txt:1: wait: expected a number of seconds of 0 or more, got 'inf'"},
        {"frames 1.5\n", "s.txt:1: frames: expected a whole number of frames of 0 or more, got '1.5'"},
        {"frames -2\n", "s.txt:1: frames: expected a whole number of frames of 0 or more, got '-2'"},
        {"frames 99999999999999999999\n",
         "s.txt:1: frames: expected a whole number of frames of at most 1000000000000, got "
         "'99999999999999999999'"},
        // Counts no run reaches, which the clock would overflow on the way to.
        {"frames 9223372036854775807\n",
         "s.txt:1: frames: expected a whole number of frames of at most 1000000000000, got "
         "'9223372036854775807'"},
        {"wait 1e300\n",
         "s.txt:1: wait: expected a number of seconds of at most 10000000000, got '1e300'"},
        {"dump \"\"\n", "s.txt:1: dump: expected a file name"},
        {"frames 1\ndump \"open.json\n", "s.txt:2: unterminated quote"},
    };
    for (const auto& c : cases) {
        ScriptRunner runner;
        EXPECT_EQ(runner.Parse(c.script, "s.txt").value_or("<no error>"), c.expected) << c.script;
        EXPECT_TRUE(runner.Steps().empty()) << "a rejected script keeps no steps: " << c.script;
    }
}

TEST(ScriptParseTest, CommentsBlanksQuotesAndWindowsLineEnds) {
    ScriptRunner runner;
    ASSERT_FALSE(
        runner.Parse("# header\r\n\r\n  wait 0.5  # half\r\n"
                     "\tframes 3\ndump \"my dump.json\"\nquit",
                     "s.txt"));
    const std::vector<ScriptStep>& steps = runner.Steps();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].command, "wait");
    EXPECT_EQ(steps[0].arguments, ScriptCommand::Arguments{"0.5"});
    EXPECT_EQ(steps[2].arguments, ScriptCommand::Arguments{"my dump.json"});
    EXPECT_EQ(steps[3].line, 6);
}

TEST(ScriptParseTest, UnreadableFileIsAMistake) {
    ScriptRunner runner;
    EXPECT_EQ(runner.Load("/nonexistent/s.txt").value_or(""),
              "/nonexistent/s.txt: cannot read the script");
}

TEST(ScriptParseTest, ModulesAddCommandsWithTheirOwnChecks) {
    ScriptRunner runner;
    EXPECT_TRUE(runner.Parse("tap 1 2\n", "s.txt"));
    runner.AddCommand({"tap", 2,
                       [](const ScriptCommand::Arguments& arguments) {
                           return arguments[0] == "x" ? std::string("bad x") : std::string();
                       },
                       nullptr});
    EXPECT_FALSE(runner.Parse("tap 1 2\n", "s.txt"));
    EXPECT_EQ(runner.Parse("tap x 2\n", "s.txt").value_or(""), "s.txt:1: tap: bad x");
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetEchoToStderr(false); }
    void TearDown() override { engine::Debug::SetEchoToStderr(true); }

    void Run(const char* script, RunLimits limits = {}) {
        ASSERT_FALSE(runner_.Parse(script, "s.txt"));
        runner_.Run(engine_, limits);
    }

    engine::Engine engine_{{.simulatedClock = true}};
    ScriptRunner runner_;
};

TEST_F(ScriptRunTest, WaitRunsGameSecondsAndFramesRunsFrames) {
    Run("wait 1\nframes 5\n");
    EXPECT_EQ(Time::FrameCount(), 65);
    EXPECT_NEAR(Time::GameTime(), 65 / 60.0, 1e-4);
}

TEST_F(ScriptRunTest, QuitEndsTheScript) {
    Run("frames 2\nquit\nframes 100\n");
    EXPECT_TRUE(engine_.QuitRequested());
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(ScriptRunTest, LimitsCutALongWaitShort) {
    Run("wait 100\nframes 100\n", RunLimits{.frames = 10});
    EXPECT_EQ(Time::FrameCount(), 10);
    Run("wait 100\n", RunLimits{.seconds = 0.5});
    EXPECT_EQ(Time::FrameCount(), 30);
}

TEST_F(ScriptRunTest, CustomCommandsRunInOrderWithTheirArguments) {
    std::vector<std::string> seen;
    runner_.AddCommand({"say", 1, nullptr, [&](ScriptRunner&, const ScriptCommand::Arguments& a) {
                            seen.push_back(a[0] + "@" + std::to_string(Time::FrameCount()));
                        }});
    Run("say a\nframes 3\nsay b\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"a@0", "b@3"}));
}

class ScriptDumpTest : public ScriptRunTest {
protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        folder_ = UniqueTempDir("wrt_script_dump");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        ScriptRunTest::TearDown();
    }
    nlohmann::json ReadDump(const fs::path& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    }
    fs::path folder_;
};

TEST_F(ScriptDumpTest, WritesObjectsByPathWithTheirFlagsAndExtensions) {
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    engine::GameObject* page = engine::GameObject::Create("BackUI");
    page->GetTransform()->SetParent(root->GetTransform());
    root->SetActive(false);
    runner_.AddDumpExtender([](nlohmann::json& dump) { dump["game"] = {{"level", 3}}; });

    const fs::path path = folder_ / "state.json";
    Run(("frames 2\ndump \"" + path.string() + "\"\n").c_str());

    const nlohmann::json dump = ReadDump(path);
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_NEAR(dump["gameTime"].get<double>(), 2 / 60.0, 1e-4);
    EXPECT_TRUE(dump.contains("realTime"));
    EXPECT_EQ(dump["game"]["level"], 3);
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"path": "UIRoot", "activeSelf": false, "activeInHierarchy": false},
        {"path": "UIRoot/BackUI", "activeSelf": true, "activeInHierarchy": false}])");
    EXPECT_EQ(dump["objects"], expected);
    EXPECT_FALSE(runner_.Failed());
    EXPECT_FALSE(fs::exists(path.string() + ".partial"));
}

TEST_F(ScriptDumpTest, UnwritableDumpFailsTheRunButNotTheRest) {
    Run(("dump \"" + (folder_ / "missing" / "x.json").string() + "\"\nframes 4\n").c_str());
    EXPECT_TRUE(runner_.Failed());
    EXPECT_EQ(Time::FrameCount(), 4);
}

}  // namespace
