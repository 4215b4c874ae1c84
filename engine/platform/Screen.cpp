#include "engine/platform/Screen.h"

#include <SDL.h>

#include "engine/platform/Window.h"

namespace engine {
namespace {

struct ScreenState {
    int sleepTimeout = Screen::SystemSetting;
    bool headlessFullScreen = true;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

void ApplySleepTimeout() {
    if (Window::Current() == nullptr) {
        return;
    }
    if (State().sleepTimeout == Screen::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace

int Screen::Width() {
    const Window* window = Window::Current();
    return window ? window->DrawableWidth() : kHeadlessWidth;
}

int Screen::Height() {
    const Window* window = Window::Current();
    return window ? window->DrawableHeight() : kHeadlessHeight;
}

float Screen::Dpi() {
    const Window* window = Window::Current();
    return window ? window->Dpi() : kHeadlessDpi;
}

int Screen::RefreshRate() {
    const Window* window = Window::Current();
    return window ? window->RefreshRate() : kHeadlessRefreshRate;
}

bool Screen::FullScreen() {
    const Window* window = Window::Current();
    return window ? window->FullScreen() : State().headlessFullScreen;
}

void Screen::SetFullScreen(bool fullScreen) {
    if (Window* window = Window::Current()) {
        window->SetFullScreen(fullScreen);
    } else {
        State().headlessFullScreen = fullScreen;
    }
}

int Screen::SleepTimeout() {
    return State().sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
    ApplySleepTimeout();
}

void Screen::OnWindowOpened() {
    ApplySleepTimeout();
}

}  // namespace engine
