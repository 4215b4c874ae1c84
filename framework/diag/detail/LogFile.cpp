#include "framework/diag/detail/LogFile.h"

#include <fstream>
#include <system_error>

#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"

namespace Brix_Framework {

namespace fs = std::filesystem;
using engine::LogType;

namespace {

constexpr std::size_t kSeparatorLength = 89;

std::tm LocalTime(LogFile::SystemTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::string Format(const char* pattern, const std::tm& time) {
    char text[64];
    const std::size_t length = std::strftime(text, sizeof(text), pattern, &time);
    return std::string(text, length);
}

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string WithStackTrace(std::string_view message, std::string_view stackTrace) {
    std::string body = "E:";
    body += message;
    body += '\n';
    body += stackTrace.empty() ? engine::Debug::CurrentStackTrace() : std::string(stackTrace);
    return body;
}

double AgeInDays(const fs::path& file, LogFile::SystemTime now, std::error_code& error) {
    const auto changed = fs::last_write_time(file, error);
    if (error) {
        return 0;
    }
    const auto changedSystem = std::chrono::file_clock::to_sys(changed);
    return std::chrono::duration<double, std::ratio<86400>>(now - changedSystem).count();
}

}  // namespace

std::string LogFile::FileStamp(SystemTime time) {
    return Format("%Y%m%d%H%M%S", LocalTime(time));
}

std::string LogFile::DateTime(SystemTime time) {
    const std::tm local = LocalTime(time);
    return std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
           std::to_string(local.tm_mday) + " " + std::to_string(local.tm_hour) +
           Format(":%M:%S", local);
}

std::string LogFile::EntryBody(std::string_view message, std::string_view stackTrace,
                               LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Exception:
            return WithStackTrace(message, stackTrace);
        case LogType::Assert:
        case LogType::Log:
            return "L:" + std::string(message);
        case LogType::Warning:
            return "W:" + std::string(message);
    }
    return {};
}

std::vector<std::string> LogFile::HeaderLines(SystemTime startTime) {
    using engine::Application;
    using engine::SystemInfo;
    const engine::GraphicsFacts& graphics = SystemInfo::Graphics();
    return {
        "StartupTime：" + DateTime(startTime),
        "Identifier：" + Application::Identifier(),
        "Version：" + Application::Version(),
        "EngineVersion：" + Application::EngineVersion(),
        "DeviceModel：" + SystemInfo::DeviceModel(),
        "DeviceName：" + SystemInfo::DeviceName(),
        "DeviceType：" + SystemInfo::DeviceType(),
        "OS：" + SystemInfo::OperatingSystem(),
        "DeviceUniqueIdentifier：" + SystemInfo::DeviceUniqueIdentifier(),
        "MemorySize：" + std::to_string(SystemInfo::SystemMemorySize()),
        "GraphicsDeviceName：" + graphics.deviceName,
        "GraphicsDeviceType：" + graphics.deviceType,
        "GraphicsDeviceVendor：" + graphics.deviceVendor,
        "GraphicsDeviceVendorID：" + std::to_string(graphics.deviceVendorId),
        "GraphicsDeviceVersion：" + graphics.deviceVersion,
        "GraphicsMemorySize：" + std::to_string(graphics.memorySizeMb),
        "GraphicsMultiThreaded：" + TrueFalse(graphics.multiThreaded),
        "SupportedRenderTargetCount：" + std::to_string(graphics.supportedRenderTargetCount),
        "MaxTextureSize：" + std::to_string(graphics.maxTextureSize),
        "ProcessorType：" + SystemInfo::ProcessorType(),
        "ProcessorCount：" + std::to_string(SystemInfo::ProcessorCount()),
        "ProcessorFrequency：" + std::to_string(SystemInfo::ProcessorFrequency()),
        "",
        std::string(kSeparatorLength, '-'),
    };
}

void LogFile::Start(const fs::path& folder, SystemTime startTime) {
    startTime_ = startTime;
    initTime_ = FileStamp(startTime);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        ReportFailure("cannot create the log folder " + folder.string() + ": " + error.message());
    }
    newLogPath_ = UnusedLogPath(folder, initTime_).string();
    WriteInitInfo();
    DeleteOldLog(folder, std::chrono::system_clock::now());
}

fs::path LogFile::UnusedLogPath(const fs::path& folder, const std::string& stamp) {
    // Two starts within one second would share a name; the second run must not wipe the first
    // run's log, so it takes the next free numbered name.
    fs::path path = folder / ("log_" + stamp + ".txt");
    for (int copy = 2; fs::exists(path); ++copy) {
        path = folder / ("log_" + stamp + "_" + std::to_string(copy) + ".txt");
    }
    return path;
}

void LogFile::WriteInitInfo() {
    std::ofstream out(newLogPath_, std::ios::binary | std::ios::trunc);
    for (const std::string& line : HeaderLines(startTime_)) {
        out << line << '\n';
    }
    out.close();
    if (!out) {
        ReportFailure("cannot write the log file " + newLogPath_);
    }
}

void LogFile::WriteLogToLocal(std::string_view body, LogType type) {
    std::ofstream out(newLogPath_, std::ios::binary | std::ios::app);
    out << DateTime(std::chrono::system_clock::now()) << ' ' << engine::LogTypeName(type) << ' '
        << body << '\n';
    out.close();
    if (!out) {
        ReportFailure("cannot append to the log file " + newLogPath_);
    }
}

void LogFile::DeleteOldLog(const fs::path& folder, SystemTime now) const {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError) || entry.path() == fs::path(newLogPath_)) {
            continue;
        }
        if (AgeInDays(entry.path(), now, fileError) >= kMaxAgeDays && !fileError) {
            fs::remove(entry.path(), fileError);
        }
        if (fileError) {
            engine::Debug::LogWarning("LogTool: cannot prune " + entry.path().string() + ": " +
                                      fileError.message());
        }
    }
}

void LogFile::ReportFailure(const std::string& what) {
    if (failureReported_) {
        return;
    }
    failureReported_ = true;
    engine::Debug::LogWarning("LogTool: " + what + "; the run goes on without a log file");
}

}  // namespace Brix_Framework
