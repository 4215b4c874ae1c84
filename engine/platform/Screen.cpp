#include "engine/platform/Screen.h"

#include <SDL.h>

#include "engine/platform/Window.h"

namespace engine {
namespace {

struct ScreenState {
    int sleepTimeout = Screen::SystemSetting;
    bool headlessFullScreen = true;
};

ScreenState& ScreenNow() {
    static ScreenState state;
    return state;
}

void ApplySleepTimeout() {
    if (Window::Current() == nullptr) {
        return;
    }
    if (ScreenNow().sleepTimeout == Screen::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

// A fact of the current window, or what a headless run reports without one.
template <class T>
T CurrentWindowFact(T (Window::*fact)() const, T headless) {
    const Window* window = Window::Current();
    return window ? (window->*fact)() : headless;
}

}  // namespace

int Screen::Width() {
    return CurrentWindowFact(&Window::DrawableWidth, kHeadlessWidth);
}

int Screen::Height() {
    return CurrentWindowFact(&Window::DrawableHeight, kHeadlessHeight);
}

float Screen::Dpi() {
    return CurrentWindowFact(&Window::Dpi, kHeadlessDpi);
}

int Screen::RefreshRate() {
    return CurrentWindowFact(&Window::RefreshRate, kHeadlessRefreshRate);
}

bool Screen::FullScreen() {
    return CurrentWindowFact(&Window::FullScreen, ScreenNow().headlessFullScreen);
}

void Screen::SetFullScreen(bool fullScreen) {
    if (Window* window = Window::Current()) {
        window->SetFullScreen(fullScreen);
    } else {
        ScreenNow().headlessFullScreen = fullScreen;
    }
}

int Screen::SleepTimeout() {
    return ScreenNow().sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
    ScreenNow().sleepTimeout = timeout;
    ApplySleepTimeout();
}

void Screen::OnWindowOpened() {
    ApplySleepTimeout();
}

}  // namespace engine
