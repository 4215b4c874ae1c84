#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace Brix_Framework {

// One text file per run: a header that describes the app and the device, then one entry per
// message. Each entry opens, appends and closes the file, so a crash loses nothing already logged.
// A folder or file that cannot be written never stops the program; it is reported once.
class LogFile {
public:
    using SystemTime = std::chrono::system_clock::time_point;

    static constexpr double kMaxAgeDays = 7.0;

    // Creates `folder`, names the file after `startTime` (numbered when a run in the same second
    // already took the name), writes the header and prunes old files from the folder.
    void Start(const std::filesystem::path& folder, SystemTime startTime);

    // Someone else has told the user this file cannot be written: stay silent about it.
    void FailureAlreadyReported() { failureReported_ = true; }

    // Creates the file and writes the header block.
    void WriteInitInfo();
    // Appends one entry line: date and time, kind name, body.
    void WriteLogToLocal(std::string_view body, engine::LogType type);
    // Deletes every file in `folder` whose last change is kMaxAgeDays or more before `now`,
    // except this run's own file.
    void DeleteOldLog(const std::filesystem::path& folder, SystemTime now) const;

    const std::string& InitTime() const { return initTime_; }
    void SetInitTime(std::string initTime) { initTime_ = std::move(initTime); }
    const std::string& NewLogPath() const { return newLogPath_; }
    void SetNewLogPath(std::string path) { newLogPath_ = std::move(path); }

    // "E:" / "L:" / "W:" + message, with the stack trace for errors and exceptions (the current
    // call stack when none came with the message); empty for an unknown kind.
    static std::string EntryBody(std::string_view message, std::string_view stackTrace,
                                 engine::LogType type);
    // "20240131094501"
    static std::string FileStamp(SystemTime time);
    // "2024/1/31 9:45:01", local time; the form of the header's start time and of every entry.
    static std::string DateTime(SystemTime time);
    // The 24 header lines, without line ends.
    static std::vector<std::string> HeaderLines(SystemTime startTime);

private:
    static std::filesystem::path UnusedLogPath(const std::filesystem::path& folder,
                                               const std::string& stamp);
    void ReportFailure(const std::string& what);

    std::string initTime_;
    std::string newLogPath_;
    SystemTime startTime_{};
    bool failureReported_ = false;
};

}  // namespace Brix_Framework
