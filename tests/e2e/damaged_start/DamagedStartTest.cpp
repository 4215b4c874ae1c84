// Damaged start-up files against the real binary (under the sanitizers in their build): the
// settings database, the log folder and the packed content. Each gives a clear line in the run's
// log file (or on stderr when there can be no log file), and no crash and no hang.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "tests/support/RingtossProcess.h"
#include "tests/support/SettingsFile.h"
#include "tests/support/UniqueTempDir.h"

namespace reliability {
namespace {

struct Folders {
    fs::path data;
    fs::path content;
};

enum class Where { LogFile, Stderr };

struct Damage {
    const char* name;
    std::function<void(const Folders&)> damage;
    Where where;
    const char* expected;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Truncate(const fs::path& path, std::uintmax_t size) {
    fs::resize_file(path, std::min(size, fs::file_size(path)));
}

fs::path Settings(const Folders& folders) {
    return folders.data / "settings.db";
}

fs::path Archive(const Folders& folders, const std::string& name) {
    return folders.content / "assetbundle" / name;
}

const std::string kGarbage(4096, '\x5a');

const Damage kDamages[] = {
    {"settings_garbage", [](const Folders& f) { WriteBytes(Settings(f), kGarbage); },
     Where::LogFile, "Settings database .* is damaged .*moved it to"},
    {"settings_truncated",
     [](const Folders& f) {
         WriteSettingsFile(Settings(f),
                           "INSERT INTO settings VALUES ('CurGameLevel', 3), "
                           "('Padding', randomblob(20000));");
         Truncate(Settings(f), 6000);
     },
     Where::LogFile, "Settings database .* is damaged"},
    {"settings_is_a_folder",
     [](const Folders& f) { fs::create_directories(Settings(f) / "inside"); }, Where::LogFile,
     "Settings database .* cannot be opened"},
    {"settings_blob_entry",
     [](const Folders& f) {
         WriteSettingsFile(Settings(f), "INSERT INTO settings VALUES ('BgmVolum', x'00ff');");
     },
     Where::LogFile, "ignored 1 entries"},
    {"settings_out_of_range",
     [](const Folders& f) {
         WriteSettingsFile(Settings(f),
                           "INSERT INTO settings VALUES ('CurGameLevel', -7), "
                           "('BgmVolum', 1e300), ('GravityValue', -1);");
     },
     Where::LogFile, "stored level -7 is not in the level table"},
    {"settings_garbage_journal",
     [](const Folders& f) {
         WriteSettingsFile(Settings(f), "INSERT INTO settings VALUES ('CurGameLevel', 2);");
         WriteBytes(f.data / "settings.db-wal", kGarbage);
     },
     Where::LogFile, "\\[Brix\\]  Start"},
    {"log_folder_is_a_file", [](const Folders& f) { WriteBytes(f.data / "log", "x"); },
     Where::Stderr, "cannot create the log folder"},
    {"log_folder_with_odd_entries",
     [](const Folders& f) {
         fs::create_directories(f.data / "log" / "log_20000101000000.txt");
         fs::create_symlink(f.data / "nowhere", f.data / "log" / "dangling.txt");
     },
     Where::LogFile, "\\[Brix\\]  Start"},
    {"manifest_missing", [](const Folders& f) { fs::remove(Archive(f, "assetbundle")); },
     Where::LogFile, "no archive manifest"},
    {"manifest_garbage", [](const Folders& f) { WriteBytes(Archive(f, "assetbundle"), kGarbage); },
     Where::LogFile, "no archive manifest"},
    {"config_archive_garbage",
     [](const Folders& f) {
         WriteBytes(Archive(f, "assets-assetbundles-config.assetbundle"), kGarbage);
     },
     Where::LogFile, "assets-assetbundles-config.assetbundle"},
    {"config_archive_truncated",
     [](const Folders& f) { Truncate(Archive(f, "assets-assetbundles-config.assetbundle"), 700); },
     Where::LogFile, "assets-assetbundles-config.assetbundle"},
    {"ui_archive_missing",
     [](const Folders& f) { fs::remove(Archive(f, "assets-assetbundles-ui.assetbundle")); },
     Where::LogFile, "assets-assetbundles-ui.assetbundle"},
    {"scenes_archive_truncated",
     [](const Folders& f) {
         const fs::path scenes = Archive(f, "assets-assetbundles-game-gamescenes.assetbundle");
         Truncate(scenes, fs::file_size(scenes) / 2);
     },
     Where::LogFile, "gamescenes"},
};

class DamagedStartTest : public ::testing::TestWithParam<Damage> {};

std::string LogFileText(const fs::path& data) {
    std::string text;
    for (const auto& entry : fs::directory_iterator(data / "log")) {
        if (entry.is_regular_file()) {
            text += ReadText(entry.path());
        }
    }
    return text;
}

TEST_P(DamagedStartTest, GivesAClearLineAndRunsOn) {
    const Damage& damage = GetParam();
    const RunFolder folder(UniqueTempDir("wrt_damaged"));
    const fs::path& root = folder.Path();
    const Folders folders{root / "data", root / "content"};
    fs::create_directories(folders.data);
    fs::copy(fs::path(WRT_BINARY_DIR) / "data", folders.content, fs::copy_options::recursive);
    damage.damage(folders);

    const Finished run = RunRingtoss({"--headless", "--frames", "120", "--data-dir",
                                      folders.data.string(), "--content", folders.content.string()},
                                     root / "run", std::chrono::seconds(60));

    EXPECT_FALSE(run.Hung()) << "no end within a minute";
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_FALSE(run.SanitizerReport()) << run.err;
    const std::string text = damage.where == Where::Stderr ? run.err : LogFileText(folders.data);
    EXPECT_TRUE(std::regex_search(text, std::regex(damage.expected)))
        << "no line matching '" << damage.expected << "' in\n"
        << text;
}

// Settings, log and captures all live in the data folder: one line says it cannot be made.
TEST(UnusableDataFolderTest, IsReportedOnceAndTheRunGoesOn) {
    const RunFolder folder(UniqueTempDir("wrt_unusable"));
    const fs::path& root = folder.Path();
    WriteBytes(root / "file", "x");

    const Finished run = RunRingtoss(
        {"--headless", "--frames", "60", "--data-dir", (root / "file" / "data").string()},
        root / "run", std::chrono::seconds(60));

    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::regex problem(R"(\[(Warning|Error)\] [^\n]*file/data)");
    const auto reports = std::distance(
        std::sregex_iterator(run.err.begin(), run.err.end(), problem), std::sregex_iterator());
    EXPECT_EQ(reports, 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(StartUpFiles, DamagedStartTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reliability
