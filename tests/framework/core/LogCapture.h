#pragma once

#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace Brix_Framework::testing {

// Collects every console message logged while it exists.
class LogCapture {
public:
    struct Line {
        std::string message;
        engine::LogType type;
        bool operator==(const Line&) const = default;
    };

    LogCapture() { engine::Debug::AddListener(listener_); }
    ~LogCapture() { engine::Debug::RemoveListener(listener_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    engine::Debug::Listener listener_{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            lines_.push_back({message, type});
        }};
};

}  // namespace Brix_Framework::testing
