#include "app/ScreenshotHotkey.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderSystem.h"

void ScreenshotHotkey::AfterUpdate() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::F12)) {
        return;
    }
    const std::filesystem::path path = Folder() / FileNameFor(std::chrono::system_clock::now());
    engine::Debug::Log("Screenshot: " + path.string());
    render_.CaptureScreenshot(path.string());
}

// Not the game's CaptureScreen folder, which every start empties: the player's shots are kept.
std::filesystem::path ScreenshotHotkey::Folder() {
    return std::filesystem::path(engine::Application::PersistentDataPath()) / "Screenshots";
}

std::string ScreenshotHotkey::FileNameFor(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "Screenshot_%04d%02d%02d_%02d%02d%02d_%03d.png",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(millis));
    return name;
}
