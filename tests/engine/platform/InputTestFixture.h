#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlatformSystem.h"

namespace engine::testing {

// A simulated-clock engine with a headless platform: frames run the real input state machine.
class HeadlessPlatformTest : public ::testing::Test {
protected:
    HeadlessPlatformTest() {
        Debug::SetEchoToStderr(false);
        platform_ = PlatformSystem::Create(engine_, PlatformOptions::Headless());
    }
    ~HeadlessPlatformTest() override { Debug::SetEchoToStderr(true); }

    void Frame() { engine_.RunFrame(); }

    Engine engine_{EngineOptions{.simulatedClock = true}};
    std::unique_ptr<PlatformSystem> platform_;
};

}  // namespace engine::testing
