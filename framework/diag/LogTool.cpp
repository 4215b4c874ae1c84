#include "framework/diag/LogTool.h"

#include <chrono>
#include <filesystem>

#include "engine/platform/Application.h"

namespace Brix_Framework {

void LogTool::Log(std::string_view message) {
    engine::Debug::Log("[Brix]  " + std::string(message));
}

void LogTool::LogError(std::string_view message) {
    engine::Debug::LogError("[Brix Error!!]  " + std::string(message));
}

void LogTool::WriteLogToLocal(std::string_view log, engine::LogType type) {
    file_.WriteLogToLocal(log, type);
}

void LogTool::WriteInitInfo() {
    file_.WriteInitInfo();
}

void LogTool::DeleteOldLog(const std::string& path) {
    file_.DeleteOldLog(path, std::chrono::system_clock::now());
}

void LogTool::LogCallback(const std::string& condition, const std::string& stackTrace,
                          engine::LogType type) {
    WriteLogToLocal(LogFile::EntryBody(condition, stackTrace, type), type);
}

void LogTool::Init() {
    const std::filesystem::path dataFolder = engine::Application::PersistentDataPath();
    if (engine::Application::IsUnusableDataFolder(dataFolder)) {
        file_.FailureAlreadyReported();
    }
    file_.Start(dataFolder / "log", std::chrono::system_clock::now());
    // What the run logged before this first use (a settings database set aside, a missing
    // manifest) belongs in the file too, ahead of everything after.
    for (const engine::LoggedMessage& early : engine::Debug::TakeEarlyMessages()) {
        LogCallback(early.message, early.stackTrace, early.type);
    }
    engine::Debug::AddListener(BIND(this, &LogTool::LogCallback));
}

void LogTool::Destroy() {
    engine::Debug::RemoveListener(BIND(this, &LogTool::LogCallback));
}

}  // namespace Brix_Framework
