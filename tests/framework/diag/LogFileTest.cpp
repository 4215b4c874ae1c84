#include "framework/diag/detail/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "tests/support/UniqueTempDir.h"

namespace Brix_Framework {
namespace {

namespace fs = std::filesystem;
using engine::LogType;
using Clock = std::chrono::system_clock;

std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text of an entry line after its date and time ("2024/1/31 9:45:01 ").
std::string AfterDateTime(const std::string& line) {
    const auto firstBlank = line.find(' ');
    const auto secondBlank = line.find(' ', firstBlank + 1);
    return secondBlank == std::string::npos ? "" : line.substr(secondBlank + 1);
}

Clock::time_point LocalTimePoint(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&local));
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = UniqueTempDir("wrt_logfile");
        fs::remove_all(root_);
        engine::Debug::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Debug::SetEchoToStderr(true);
        fs::remove_all(root_);
    }
    fs::path Folder() const { return root_ / "log"; }

    fs::path root_;
    LogFile file_;
};

TEST_F(LogFileTest, NamesTheFileAfterTheLocalStartTime) {
    const auto start = LocalTimePoint(2024, 1, 31, 9, 45, 1);
    EXPECT_EQ(LogFile::FileStamp(start), "20240131094501");
    EXPECT_EQ(LogFile::DateTime(start), "2024/1/31 9:45:01");
    EXPECT_EQ(LogFile::DateTime(LocalTimePoint(2024, 12, 5, 23, 4, 9)), "2024/12/5 23:04:09");

    file_.Start(Folder(), start);
    EXPECT_EQ(file_.InitTime(), "20240131094501");
    EXPECT_EQ(file_.NewLogPath(), (Folder() / "log_20240131094501.txt").string());
    EXPECT_TRUE(fs::is_regular_file(file_.NewLogPath()));
}

TEST_F(LogFileTest, HeaderHasTheLabelsInOrderThenAnEmptyLineAndTheSeparator) {
    const auto start = LocalTimePoint(2024, 1, 31, 9, 45, 1);
    file_.Start(Folder(), start);
    const std::vector<std::string> lines = ReadLines(file_.NewLogPath());
    const char* labels[] = {"StartupTime",
                            "Identifier",
                            "Version",
                            "EngineVersion",
                            "DeviceModel",
                            "DeviceName",
                            "DeviceType",
                            "OS",
                            "DeviceUniqueIdentifier",
                            "MemorySize",
                            "GraphicsDeviceName",
                            "GraphicsDeviceType",
                            "GraphicsDeviceVendor",
                            "GraphicsDeviceVendorID",
                            "GraphicsDeviceVersion",
                            "GraphicsMemorySize",
                            "GraphicsMultiThreaded",
                            "SupportedRenderTargetCount",
                            "MaxTextureSize",
                            "ProcessorType",
                            "ProcessorCount",
                            "ProcessorFrequency"};
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        EXPECT_TRUE(lines[i].starts_with(std::string(labels[i]) + "\xEF\xBC\x9A")) << lines[i];
    }
    EXPECT_EQ(lines[0], "StartupTime：2024/1/31 9:45:01");
    EXPECT_EQ(lines[1], "Identifier：com.brix.waterringtoss");
    EXPECT_EQ(lines[10], "GraphicsDeviceName：None");
    EXPECT_EQ(lines[16], "GraphicsMultiThreaded：False");
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[23], std::string(89, '-'));

    const std::string text = ReadAll(file_.NewLogPath());
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(LogFileTest, EntriesPerKind) {
    const struct {
        LogType type;
        const char* message;
        const char* trace;
        std::vector<std::string> expected;  // lines after the header, text after date and time
    } cases[] = {
        {LogType::Warning, "x", "", {"Warning W:x"}},
        {LogType::Log, "[Brix]  Start", "", {"Log L:[Brix]  Start"}},
        {LogType::Assert, "a", "Frame\n", {"Assert L:a"}},
        {LogType::Error, "bad", "Outer()\nInner()\n", {"Error E:bad", "Outer()", "Inner()", ""}},
        {LogType::Exception, "boom", "Thrower()", {"Exception E:boom", "Thrower()"}},
    };
    for (const auto& c : cases) {
        file_.Start(Folder(), Clock::now());
        file_.WriteLogToLocal(LogFile::EntryBody(c.message, c.trace, c.type), c.type);
        std::vector<std::string> lines = ReadLines(file_.NewLogPath());
        ASSERT_EQ(lines.size(), 24 + c.expected.size()) << c.message;
        EXPECT_EQ(AfterDateTime(lines[24]), c.expected[0]);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 25, lines.end()),
                  std::vector<std::string>(c.expected.begin() + 1, c.expected.end()));
    }
}

TEST_F(LogFileTest, ErrorWithoutTraceGetsTheCurrentCallStack) {
    const std::string body = LogFile::EntryBody("bad", "", LogType::Error);
    ASSERT_TRUE(body.starts_with("E:bad\n"));
    // Test bodies have no exported symbol; the test framework's frames below them do.
    EXPECT_NE(body.find("testing::Test::Run()"), std::string::npos) << body;
}

TEST_F(LogFileTest, UnknownKindHasAnEmptyBody) {
    EXPECT_EQ(LogFile::EntryBody("x", "", static_cast<LogType>(42)), "");
}

TEST_F(LogFileTest, EntriesAppendInArrivalOrder) {
    file_.Start(Folder(), Clock::now());
    file_.WriteLogToLocal("L:first", LogType::Log);
    file_.WriteLogToLocal("W:second", LogType::Warning);
    const std::vector<std::string> lines = ReadLines(file_.NewLogPath());
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(AfterDateTime(lines[24]), "Log L:first");
    EXPECT_EQ(AfterDateTime(lines[25]), "Warning W:second");
}

TEST_F(LogFileTest, SecondStartInTheSameSecondKeepsTheFirstRunsLog) {
    const auto start = LocalTimePoint(2024, 1, 31, 9, 45, 1);
    file_.Start(Folder(), start);
    file_.WriteLogToLocal("L:old run", LogType::Log);
    LogFile again;
    again.Start(Folder(), start);
    LogFile third;
    third.Start(Folder(), start);

    EXPECT_EQ(ReadLines(file_.NewLogPath()).size(), 25u) << "the first run's entry survives";
    EXPECT_EQ(fs::path(again.NewLogPath()).filename(), "log_20240131094501_2.txt");
    EXPECT_EQ(fs::path(third.NewLogPath()).filename(), "log_20240131094501_3.txt");
    EXPECT_EQ(ReadLines(again.NewLogPath()).size(), 24u);
}

TEST_F(LogFileTest, PrunesFilesAtSevenDaysCountedInFractions) {
    using std::chrono::hours;
    using std::chrono::seconds;
    fs::create_directories(Folder());
    const auto now = Clock::now();
    const struct {
        const char* name;
        Clock::duration age;
        bool kept;
    } cases[] = {
        {"log_week_and_a_second.txt", hours(24 * 7) + seconds(1), false},
        {"log_exactly_a_week.txt", hours(24 * 7), false},
        {"log_six_days_23h.txt", hours(24 * 6 + 23), true},
        {"log_6_99_days.txt",
         std::chrono::duration_cast<Clock::duration>(
             std::chrono::duration<double, std::ratio<86400>>(6.99)),
         true},
        {"not_a_log_but_old.dat", hours(24 * 30), false},
        {"fresh.txt", seconds(0), true},
    };
    for (const auto& c : cases) {
        const fs::path path = Folder() / c.name;
        std::ofstream(path) << "x";
        fs::last_write_time(path, std::chrono::file_clock::from_sys(now - c.age));
    }
    fs::create_directories(Folder() / "old_subfolder");

    file_.DeleteOldLog(Folder(), now);

    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(Folder() / c.name), c.kept) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(Folder() / "old_subfolder"));
}

TEST_F(LogFileTest, NeverPrunesThisRunsFile) {
    file_.Start(Folder(), Clock::now());
    const auto longAgo = Clock::now() - std::chrono::hours(24 * 100);
    fs::last_write_time(file_.NewLogPath(), std::chrono::file_clock::from_sys(longAgo));
    file_.DeleteOldLog(Folder(), Clock::now());
    EXPECT_TRUE(fs::exists(file_.NewLogPath()));
}

TEST_F(LogFileTest, UnwritableFolderIsReportedOnceAndNothingBreaks) {
    // A plain file where the folder's parent should be: no one, not even root, can create it.
    fs::create_directories(root_);
    std::ofstream(root_ / "blocker") << "x";
    int warnings = 0;
    const engine::Debug::Listener counter = [&](const std::string& message, const std::string&,
                                                LogType type) {
        if (type == LogType::Warning && message.starts_with("LogTool:")) {
            ++warnings;
        }
    };
    engine::Debug::AddListener(counter);

    file_.Start(root_ / "blocker" / "log", Clock::now());
    file_.WriteLogToLocal("L:one", LogType::Log);
    file_.WriteLogToLocal("L:two", LogType::Log);

    engine::Debug::RemoveListener(counter);
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(fs::exists(file_.NewLogPath()));
}

}  // namespace
}  // namespace Brix_Framework
