#pragma once

#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace testsupport {

// Every console message logged while it lives. The messages are kept off stderr, so the faults a
// test provokes on purpose do not read as failures in the run's output.
class LogCapture {
public:
    struct Line {
        std::string message;
        engine::LogType type;
        bool operator==(const Line&) const = default;
    };

    LogCapture() {
        engine::Debug::SetEchoToStderr(false);
        engine::Debug::AddListener(listener_);
    }
    ~LogCapture() {
        engine::Debug::RemoveListener(listener_);
        engine::Debug::SetEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

    std::vector<std::string> Messages() const {
        return MessagesWhere([](const Line&) { return true; });
    }
    std::vector<std::string> Errors() const { return MessagesOfType(engine::LogType::Error); }
    std::vector<std::string> Warnings() const { return MessagesOfType(engine::LogType::Warning); }
    // Errors, failed assertions and exceptions: every line that reports a fault.
    std::vector<std::string> Failures() const {
        return MessagesWhere([](const Line& line) {
            return line.type == engine::LogType::Error || line.type == engine::LogType::Assert ||
                   line.type == engine::LogType::Exception;
        });
    }
    std::vector<std::string> LinesContaining(const std::string& text) const {
        return MessagesWhere(
            [&text](const Line& line) { return line.message.find(text) != std::string::npos; });
    }

private:
    template <class Keep>
    std::vector<std::string> MessagesWhere(Keep keep) const {
        std::vector<std::string> messages;
        for (const Line& line : lines_) {
            if (keep(line)) {
                messages.push_back(line.message);
            }
        }
        return messages;
    }
    std::vector<std::string> MessagesOfType(engine::LogType type) const {
        return MessagesWhere([type](const Line& line) { return line.type == type; });
    }

    std::vector<Line> lines_;
    engine::Debug::Listener listener_{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            lines_.push_back({message, type});
        }};
};

}  // namespace testsupport
