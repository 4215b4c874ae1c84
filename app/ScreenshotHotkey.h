#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/FrameSystem.h"

namespace engine {
class RenderSystem;
}

// F12 in a window saves the finished frame as a PNG in the data folder's Screenshots/, named by
// the moment it was taken, so a player can grab a picture without any tool.
class ScreenshotHotkey final : public engine::FrameSystem {
public:
    ScreenshotHotkey(engine::Engine& engine, engine::RenderSystem& render)
        : FrameSystem(engine), render_(render) {}

    void AfterUpdate() override;

    // "Screenshot_20240131_094501_123.png" for a press at 09:45:01.123 local time.
    static std::string FileNameFor(std::chrono::system_clock::time_point when);
    static std::filesystem::path Folder();

private:
    engine::RenderSystem& render_;
};
