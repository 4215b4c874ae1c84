#include "engine/core/Debug.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::vector<Debug::Listener> listeners;
    std::thread::id mainThread = std::this_thread::get_id();
    bool echo = true;
    bool echoPlain = true;
    int dispatchDepth = 0;
    bool keepingEarly = true;
    std::vector<LoggedMessage> early;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string Demangle(const char* symbol) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(symbol);
}

bool IsLoggingFrame(const std::string& function) {
    return function.starts_with("engine::Debug::");
}

bool NeedsStackTrace(LogType type) {
    return type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "";
}

std::string Debug::CurrentStackTrace(int skipFrames) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::string trace;
    for (int i = 1 + skipFrames; i < count; ++i) {
        Dl_info info{};
        std::string function = "??";
        if (dladdr(frames[i], &info) && info.dli_sname) {
            function = Demangle(info.dli_sname);
        }
        if (IsLoggingFrame(function)) {
            continue;
        }
        trace += function;
        trace += '\n';
    }
    return trace;
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& state = State();
    if (state.echo && (state.echoPlain || type != LogType::Log)) {
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type).data(),
                     static_cast<int>(message.size()), message.data());
    }
    // Listeners hear main-thread messages only; a listener that logs is not re-entered.
    if (!IsMainThread() || state.dispatchDepth > 0) {
        return;
    }
    const bool keep = state.keepingEarly && state.early.size() < Debug::kEarlyMessageLimit;
    if (state.listeners.empty() && !keep) {
        return;
    }
    const std::string text(message);
    const std::string trace = NeedsStackTrace(type) ? CurrentStackTrace() : std::string();
    if (keep) {
        state.early.push_back({text, trace, type});
    }
    ++state.dispatchDepth;
    // A copy, so a listener may add or remove listeners while being called.
    const std::vector<Listener> listeners = state.listeners;
    for (const Listener& listener : listeners) {
        listener(text, trace, type);
    }
    --state.dispatchDepth;
}

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void Debug::LogAssertion(std::string_view message) {
    Write(LogType::Assert, message);
}
void Debug::LogException(std::string_view message) {
    Write(LogType::Exception, message);
}
void Debug::LogException(const std::exception& exception) {
    Write(LogType::Exception, exception.what());
}

void Debug::Assert(bool condition, std::string_view message) {
    if (!condition) {
        LogAssertion(message);
    }
}

void Debug::AddListener(const Listener& listener) {
    State().listeners.push_back(listener);
}

void Debug::RemoveListener(const Listener& listener) {
    auto& listeners = State().listeners;
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) {
        listeners.erase(it);
    }
}

std::vector<LoggedMessage> Debug::TakeEarlyMessages() {
    LogState& state = State();
    state.keepingEarly = false;
    return std::exchange(state.early, {});
}

void Debug::SetEchoToStderr(bool echo) {
    State().echo = echo;
}
void Debug::SetEchoPlainMessages(bool echo) {
    State().echoPlain = echo;
}
void Debug::SetMainThread() {
    State().mainThread = std::this_thread::get_id();
}
bool Debug::IsMainThread() {
    return State().mainThread == std::this_thread::get_id();
}

}  // namespace engine
