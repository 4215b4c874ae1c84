#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace engine::testing {

// A fresh engine with a simulated clock for each test.
class EngineTest : public ::testing::Test {
protected:
    Engine engine_{EngineOptions{.simulatedClock = true}};
};

}  // namespace engine::testing
