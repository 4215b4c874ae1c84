#pragma once

#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "framework/core/MonoSingleton.h"
#include "framework/diag/detail/LogFile.h"

namespace Brix_Framework {

// The framework's logger: tags messages for the console log, and copies every main-thread
// message of the console log into this run's file under <persistent data>/log.
class LogTool : public MonoSingleton<LogTool> {
    WRT_COMPONENT(LogTool)

public:
    // "[Brix]  " + message, as an information message.
    void Log(std::string_view message);
    // "[Brix Error!!]  " + message, as an error message.
    void LogError(std::string_view message);

    void WriteLogToLocal(std::string_view log, engine::LogType type);
    void WriteInitInfo();
    void DeleteOldLog(const std::string& path);
    // The console log's listener; `condition` is the message.
    void LogCallback(const std::string& condition, const std::string& stackTrace,
                     engine::LogType type);

    // The run's local start time, "yyyyMMddHHmmss"; it names the file.
    const std::string& initTime() const { return file_.InitTime(); }
    void SetInitTime(std::string initTime) { file_.SetInitTime(std::move(initTime)); }
    const std::string& newlogPath() const { return file_.NewLogPath(); }
    void SetNewlogPath(std::string path) { file_.SetNewLogPath(std::move(path)); }

protected:
    void Init() override;
    void Destroy() override;

private:
    LogFile file_;
};

}  // namespace Brix_Framework
