#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"

enum class RunMode { Headless, Windowed };

// The engine systems of one run, attached in frame order. Headless runs get the null backends;
// a windowed run gets the devices. This is the one place that tells the two apart.
class AppSystems {
public:
    explicit AppSystems(RunMode mode);
    ~AppSystems();
    AppSystems(const AppSystems&) = delete;
    AppSystems& operator=(const AppSystems&) = delete;

    void AttachTo(engine::Engine& engine);

private:
    std::vector<std::unique_ptr<engine::FrameSystem>> systems_;
    engine::Engine* engine_ = nullptr;
};
