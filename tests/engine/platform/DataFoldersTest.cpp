#include "engine/platform/detail/DataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "tests/support/UniqueTempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct PersistentCase {
    const char* label;
    DataFolders::PersistentInputs inputs;
    fs::path expected;
};

class DataFoldersPersistentTest : public ::testing::TestWithParam<PersistentCase> {};

TEST_P(DataFoldersPersistentTest, PicksTheStrongestSource) {
    const PersistentCase& c = GetParam();
    EXPECT_EQ(DataFolders::ResolvePersistent(c.inputs, "Brix", "Water Ring Toss"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataFoldersPersistentTest,
    ::testing::Values(PersistentCase{"CommandLineBeatsAll",
                                     {fs::path("/tmp/cli"), "/tmp/env", "/xdg", "/home/u"},
                                     "/tmp/cli"},
                      PersistentCase{"VariableBeatsXdg",
                                     {std::nullopt, "/tmp/env", "/xdg", "/home/u"},
                                     "/tmp/env"},
                      PersistentCase{"EmptyVariableIgnored",
                                     {std::nullopt, "", "/xdg", "/home/u"},
                                     "/xdg/Brix/Water Ring Toss"},
                      PersistentCase{"XdgDataHome",
                                     {std::nullopt, std::nullopt, "/xdg", "/home/u"},
                                     "/xdg/Brix/Water Ring Toss"},
                      PersistentCase{"RelativeXdgIgnored",
                                     {std::nullopt, std::nullopt, "rel/xdg", "/home/u"},
                                     "/home/u/.local/share/Brix/Water Ring Toss"},
                      PersistentCase{"HomeFallback",
                                     {std::nullopt, std::nullopt, std::nullopt, "/home/u"},
                                     "/home/u/.local/share/Brix/Water Ring Toss"},
                      PersistentCase{"NoHomeStaysRelative",
                                     {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                                     ".local/share/Brix/Water Ring Toss"}),
    [](const auto& info) { return std::string(info.param.label); });

// Folders that exist around an executable in root/app, and the content folder it should pick.
struct ContentCase {
    const char* label;
    std::vector<fs::path> folders;
    std::optional<fs::path> commandLine;
    fs::path expected;
};

class DataFoldersContentTest : public ::testing::TestWithParam<ContentCase> {
protected:
    void SetUp() override {
        root_ = UniqueTempDir("wrt_content");
        fs::remove_all(root_);
        fs::create_directories(root_ / "app");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(DataFoldersContentTest, PicksTheFirstFolderThere) {
    const ContentCase& c = GetParam();
    for (const fs::path& folder : c.folders) {
        fs::create_directories(root_ / folder);
    }
    const std::optional<fs::path> commandLine =
        c.commandLine ? std::optional<fs::path>(root_ / *c.commandLine) : std::nullopt;
    EXPECT_EQ(DataFolders::ResolveContent(commandLine, root_ / "app", "../share/pkg"),
              root_ / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataFoldersContentTest,
    ::testing::Values(
        ContentCase{"CommandLineWins", {"data", "share/pkg"}, fs::path("mine"), "mine"},
        ContentCase{"BuildTreeBeforeInstalled", {"data", "share/pkg"}, std::nullopt, "data"},
        ContentCase{"InstalledUnderTheSharedFolder", {"share/pkg"}, std::nullopt, "share/pkg"},
        ContentCase{"InstalledFolderOfAnotherPackageIgnored", {"share/other"}, std::nullopt,
                    "app/data"},
        ContentCase{"FallsBackToDataNextToTheExecutable", {}, std::nullopt, "app/data"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ApplicationFolderTest, CommandLineThenVariableAndTheFolderIsCreated) {
    const fs::path root = UniqueTempDir("wrt_app_data");
    fs::remove_all(root);
    setenv("WRT_DATA_DIR", (root / "from_env").c_str(), 1);

    Application::SetPersistentDataPath(root / "from_cli" / "nested");
    EXPECT_EQ(Application::PersistentDataPath(), (root / "from_cli" / "nested").string());
    EXPECT_TRUE(fs::is_directory(root / "from_cli" / "nested"));

    Application::SetPersistentDataPath({});
    EXPECT_EQ(Application::PersistentDataPath(), (root / "from_env").string());
    EXPECT_TRUE(fs::is_directory(root / "from_env"));

    unsetenv("WRT_DATA_DIR");
    fs::remove_all(root);
}

TEST(ApplicationQuitTest, AsksTheRunningEngineToStop) {
    Engine engine({.simulatedClock = true});
    Application::Quit();
    EXPECT_TRUE(engine.QuitRequested());
    engine.RunForSeconds(1.0);
    EXPECT_EQ(Time::FrameCount(), 0);
}

TEST(ApplicationFactsTest, CompiledInFacts) {
    EXPECT_EQ(Application::Identifier(), "com.brix.waterringtoss");
    EXPECT_EQ(Application::ProductName(), "Water Ring Toss");
    EXPECT_EQ(Application::CompanyName(), "Brix");
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_NE(Application::EngineVersion().find(Application::Version()), std::string::npos);
    EXPECT_FALSE(Application::IsEditor());
}

}  // namespace
}  // namespace engine
