#pragma once

#include <memory>
#include <string>

#include "engine/core/CurrentSystem.h"

struct SDL_Window;

namespace engine {

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct WindowOptions {
    std::string title = "Water Ring Toss";
    // The reference phone screen, shrunk to fit the desktop with its shape kept.
    WindowSize size{1080, 1920};
    bool fullScreen = false;
    bool vsync = true;
};

// The game's desktop window with its OpenGL 3.3 core context, current on the main thread.
// SDL's video must be up (the platform system brings it up). Opening it makes it the Screen.
class Window {
public:
    // None, with the reason logged, when the window or its context cannot be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, if any: the renderer and the GUI draw into it.
    static Window* Current() { return CurrentSystem<Window>::Get(); }

    // The largest size with `wanted`'s shape that fits `usable`, never larger than `wanted`.
    static WindowSize FitInside(WindowSize wanted, WindowSize usable);

    // Pixels to draw into; more than the window's points on a HiDPI screen.
    WindowSize DrawableSize() const;
    int DrawableWidth() const { return DrawableSize().width; }
    int DrawableHeight() const { return DrawableSize().height; }
    // The window's size in screen points, the unit of mouse events.
    WindowSize PointSize() const;

    float Dpi() const;
    int RefreshRate() const;

    bool FullScreen() const;
    // Full screen on the desktop's own mode, so switching never changes the display's mode.
    void SetFullScreen(bool fullScreen);
    void ToggleFullScreen() { SetFullScreen(!FullScreen()); }

    // Shows the frame drawn since the last call (waits for the display's refresh with vsync).
    void SwapBuffers();

private:
    Window(SDL_Window* window, void* context);

    SDL_Window* window_;
    void* context_;
    CurrentSystem<Window> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
