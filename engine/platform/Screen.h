#pragma once

namespace engine {

class Window;

// The screen the game draws on: the window's drawable when there is one, otherwise a portrait
// phone screen of fixed size (headless runs and tests).
class Screen {
public:
    // Sleep timeouts: never dim or lock while the game runs, or leave it to the system.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static constexpr int kHeadlessWidth = 1080;
    static constexpr int kHeadlessHeight = 1920;
    static constexpr int kHeadlessRefreshRate = 60;
    static constexpr float kHeadlessDpi = 160.0f;

    // Pixels of the drawable (HiDPI screens have more pixels than window points).
    static int Width();
    static int Height();
    static float Dpi();
    // Hertz of the display the window is on.
    static int RefreshRate();

    static bool FullScreen();
    static void SetFullScreen(bool fullScreen);

    // NeverSleep, SystemSetting, or seconds. A desktop cannot be given a timeout of its own, so
    // seconds leave the choice to the system as SystemSetting does.
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);

private:
    friend class Window;
    // Settings made before the window opened reach it now.
    static void OnWindowOpened();
};

}  // namespace engine
