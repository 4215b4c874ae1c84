#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/AtomicFile.h"
#include "tests/support/UniqueTempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteDirectly(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = UniqueTempDir("atomic_file");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(AtomicFileTest, WriteReplacesTheWholeFileAndLeavesNothingBeside) {
    const fs::path target = folder_ / "settings.json";
    WriteDirectly(target, "an older and much longer content");
    // A crash may have left a temporary file of an earlier write behind.
    WriteDirectly(AtomicFile::TemporaryPathFor(target), "stale");

    const AtomicFile::Result written = AtomicFile::Write(target, std::string_view("new"));

    EXPECT_TRUE(written) << written.error;
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, WritesBytesExactly) {
    const fs::path target = folder_ / "picture.png";
    const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x00, 0x0A, 0xFF};

    ASSERT_TRUE(AtomicFile::Write(target, bytes));

    EXPECT_EQ(ReadAll(target), std::string(bytes.begin(), bytes.end()));
}

// Each failure names its step and path, keeps the old target and cleans up after itself.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
    const fs::path target = folder_ / "progress.json";
    WriteDirectly(target, "old");
    // The temporary file cannot be created where a folder stands in its way.
    fs::create_directory(AtomicFile::TemporaryPathFor(target));

    const AtomicFile::Result written = AtomicFile::Write(target, std::string_view("new"));

    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("cannot create"), std::string::npos) << written.error;
    EXPECT_NE(written.error.find(target.string()), std::string::npos) << written.error;
    EXPECT_EQ(ReadAll(target), "old");
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporaryFile) {
    // A non-empty folder cannot be renamed over.
    const fs::path target = folder_ / "occupied";
    fs::create_directories(target / "inside");

    const AtomicFile::Result written = AtomicFile::Write(target, std::string_view("new"));

    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("cannot rename"), std::string::npos) << written.error;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_FALSE(fs::exists(AtomicFile::TemporaryPathFor(target)));
}

TEST_F(AtomicFileTest, WriteIntoAMissingFolderFails) {
    const AtomicFile::Result written =
        AtomicFile::Write(folder_ / "missing" / "report.json", std::string_view("{}"));

    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(AtomicFileTest, MoveIntoPlaceReplacesTheTargetWithTheWrittenFile) {
    const fs::path target = folder_ / "Config.ab";
    const fs::path download = AtomicFile::TemporaryPathFor(target);
    WriteDirectly(target, "old archive");
    WriteDirectly(download, "checked archive");

    const AtomicFile::Result moved = AtomicFile::MoveIntoPlace(download, target);

    EXPECT_TRUE(moved) << moved.error;
    EXPECT_EQ(ReadAll(target), "checked archive");
    EXPECT_FALSE(fs::exists(download));
}

TEST_F(AtomicFileTest, FailedMoveKeepsTheTarget) {
    const fs::path target = folder_ / "Config.ab";
    WriteDirectly(target, "old archive");

    const AtomicFile::Result moved = AtomicFile::MoveIntoPlace(folder_ / "never-written", target);

    EXPECT_FALSE(moved);
    EXPECT_NE(moved.error.find("never-written"), std::string::npos) << moved.error;
    EXPECT_EQ(ReadAll(target), "old archive");
}

}  // namespace
}  // namespace engine
