#include "framework/diag/LogTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "tests/support/UniqueTempDir.h"

namespace Brix_Framework {
namespace {

namespace fs = std::filesystem;

// Every line of the run's file after the 24 header lines, with the date and time cut off the
// lines that have one (stack-trace lines keep their text).
std::vector<std::string> Entries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        if (++number > 24) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool HasEntry(const std::vector<std::string>& entries, const std::string& afterDateTime) {
    for (const std::string& line : entries) {
        if (line.ends_with(" " + afterDateTime)) {
            return true;
        }
    }
    return false;
}

class LogToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = UniqueTempDir("wrt_logtool");
        fs::remove_all(dataDir_);
        engine::Application::SetPersistentDataPath(dataDir_);
        engine::Debug::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine_.reset();
        engine::Debug::SetEchoToStderr(true);
        engine::Application::SetPersistentDataPath({});
        fs::remove_all(dataDir_);
    }

    fs::path dataDir_;
    std::unique_ptr<engine::Engine> engine_ =
        std::make_unique<engine::Engine>(engine::EngineOptions{.simulatedClock = true});
};

TEST_F(LogToolTest, FirstUseOpensTheRunsFileInTheLogFolder) {
    LogTool* tool = LogTool::Instance();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetGameObject()->Path(), "MonoSingletonRoot");
    EXPECT_EQ(tool->initTime().size(), 14u);
    EXPECT_EQ(tool->newlogPath(),
              (dataDir_ / "log" / ("log_" + tool->initTime() + ".txt")).string());
    EXPECT_TRUE(fs::is_regular_file(tool->newlogPath()));
}

TEST_F(LogToolTest, TagsMessagesAndCopiesTheConsoleLog) {
    LogTool* tool = LogTool::Instance();
    tool->Log("Start");
    engine::Debug::LogWarning("x");
    tool->LogError("broken");
    const std::vector<std::string> entries = Entries(tool->newlogPath());
    ASSERT_GE(entries.size(), 4u);
    EXPECT_TRUE(HasEntry(entries, "Log L:[Brix]  Start"));
    EXPECT_TRUE(HasEntry(entries, "Warning W:x"));
    // Whatever the process logged before the logger started comes first; then these three.
    const auto broken = std::find_if(entries.begin(), entries.end(), [](const std::string& line) {
        return line.ends_with(" Error E:[Brix Error!!]  broken");
    });
    ASSERT_NE(broken, entries.end());
    ASSERT_NE(broken + 1, entries.end());
    // The stack trace follows on its own lines and names the caller.
    EXPECT_NE(broken[1].find("Brix_Framework::LogTool::LogError"), std::string::npos)
        << broken[1];
}

TEST_F(LogToolTest, OtherThreadsMessagesStayOutOfTheFile) {
    LogTool* tool = LogTool::Instance();
    std::thread([] { engine::Debug::Log("from a worker"); }).join();
    EXPECT_FALSE(HasEntry(Entries(tool->newlogPath()), "Log L:from a worker"));
}

TEST_F(LogToolTest, DestroyingTheManagerStopsTheCopying) {
    LogTool* tool = LogTool::Instance();
    const std::string path = tool->newlogPath();
    engine::Destroy(tool->GetGameObject());
    engine_->RunFrame();
    engine::Debug::Log("after");
    EXPECT_FALSE(HasEntry(Entries(path), "Log L:after"));
}

}  // namespace
}  // namespace Brix_Framework
