#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

constexpr float kFallbackDpi = 96.0f;
constexpr int kFallbackRefreshRate = 60;

void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

WindowSize UsableDesktopSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return {0, 0};
    }
    return {usable.w, usable.h};
}

}  // namespace

WindowSize Window::FitInside(WindowSize wanted, WindowSize usable) {
    if (wanted.width <= 0 || wanted.height <= 0 || usable.width <= 0 || usable.height <= 0) {
        return wanted;
    }
    const double scale = std::min({1.0, static_cast<double>(usable.width) / wanted.width,
                                   static_cast<double>(usable.height) / wanted.height});
    return {std::max(1, static_cast<int>(wanted.width * scale)),
            std::max(1, static_cast<int>(wanted.height * scale))};
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    RequestCoreContext();
    const WindowSize size = FitInside(options.size, UsableDesktopSize());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (window == nullptr) {
        Debug::LogError(std::string("Window: cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Debug::LogError(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        Debug::LogWarning(std::string("Window: vsync is not available: ") + SDL_GetError());
    }
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::Window(SDL_Window* window, void* context) : window_(window), context_(context) {
    Screen::OnWindowOpened();
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

WindowSize Window::DrawableSize() const {
    WindowSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

WindowSize Window::PointSize() const {
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

float Window::Dpi() const {
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 ||
        diagonal <= 0) {
        return kFallbackDpi;
    }
    return diagonal;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return kFallbackRefreshRate;
}

bool Window::FullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullScreen(bool fullScreen) {
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Window: cannot switch full screen: ") + SDL_GetError());
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
