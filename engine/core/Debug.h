#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

// The kinds of the console log, in the engine's numbering.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

// A message as the listeners hear it.
struct LoggedMessage {
    std::string message;
    std::string stackTrace;
    LogType type = LogType::Log;
};

// The console log. Messages reach stderr (plain messages only while they are echoed too); messages
// logged on the main thread also reach the listeners, with the stack trace for errors,
// exceptions and failed assertions.
class Debug {
public:
    using Listener =
        Delegate<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& exception);
    static void LogException(std::string_view message);
    static void LogAssertion(std::string_view message);
    // Logs an assertion failure when `condition` is false.
    static void Assert(bool condition, std::string_view message);

    static void AddListener(const Listener& listener);
    static void RemoveListener(const Listener& listener);

    // Main-thread messages from the start of the run until the first call, oldest first (at most
    // kEarlyMessageLimit); later calls get nothing. A log file that opens only once the run is
    // under way writes these first, and so holds the whole record.
    static std::vector<LoggedMessage> TakeEarlyMessages();
    static constexpr std::size_t kEarlyMessageLimit = 1000;

    // Messages go to stderr unless switched off (quiet test runs); listeners are unaffected.
    static void SetEchoToStderr(bool echo);
    // Whether plain messages are echoed too, or only warnings, errors, exceptions and assertions.
    static void SetEchoPlainMessages(bool echo);

    // The current call stack as demangled text, one frame a line, innermost first,
    // without the frames of the logging machinery itself.
    static std::string CurrentStackTrace(int skipFrames = 0);

    // Marks the calling thread as the main thread (the engine does it when it starts).
    static void SetMainThread();
    static bool IsMainThread();

private:
    static void Write(LogType type, std::string_view message);
};

}  // namespace engine
