#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine::testing {

// Collects warnings and errors from the console log while it lives.
class LogCapture {
public:
    LogCapture() {
        Debug::SetEchoToStderr(false);
        Debug::AddListener(listener_);
    }
    ~LogCapture() {
        Debug::RemoveListener(listener_);
        Debug::SetEchoToStderr(true);
    }
    int Count(LogType type) const {
        int count = 0;
        for (const auto& entry : entries_) {
            count += entry.type == type;
        }
        return count;
    }
    bool Contains(const std::string& text) const {
        for (const auto& entry : entries_) {
            if (entry.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        std::string message;
        LogType type;
    };
    std::vector<Entry> entries_;
    Debug::Listener listener_ = [this](const std::string& message, const std::string&,
                                       LogType type) {
        entries_.push_back({message, type});
    };
};

// A fresh engine with a simulated clock for each test.
class EngineTest : public ::testing::Test {
protected:
    Engine engine_{EngineOptions{.simulatedClock = true}};
};

}  // namespace engine::testing
