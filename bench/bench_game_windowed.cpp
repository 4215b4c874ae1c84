// Level 22, the busiest level, drawn in a real window as fast as frames can be drawn, against a
// bare window that only clears and swaps, the two taking turns in one run; and the game's peak
// memory above the bare window's. It needs a display; under Xvfb, with Mesa's software
// renderer:
//
//     xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/bench_game_windowed
//
// Without a display it says so and measures nothing.

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>

#include "PlayedLevel.h"
#include "engine/core/Debug.h"
#include "engine/platform/Window.h"

namespace {

constexpr int kLevel = 22;
constexpr int kWarmUpFrames = 120;
constexpr int kTurns = 10;
constexpr int kFramesPerTurn = 30;
constexpr double kMemoryTarget = 40.0;  // MB above the bare window

using Clock = std::chrono::steady_clock;

// The process's peak resident memory so far, in MB.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// What a bare window does each frame: clear the picture and show it.
void BareFrame(engine::Window& window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, window.DrawableWidth(), window.DrawableHeight());
    glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.SwapBuffers();
}

// The bare window on its own, before any of the game is loaded: its peak memory.
double BareWindowPeak() {
    engine::Engine engine{engine::EngineOptions{}};
    AppSystems systems(engine, RunMode::Windowed, FramePacing::Unpaced);
    engine::Window* window = engine::Window::Current();
    if (!window) {
        return 0;
    }
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        BareFrame(*window);
    }
    return PeakMegabytes();
}

double PerSecond(int frames, Clock::duration spent) {
    return frames / std::chrono::duration<double>(spent).count();
}

}  // namespace

int main() {
    engine::Debug::SetEchoToStderr(false);
    const double barePeak = std::getenv("DISPLAY") ? BareWindowPeak() : 0;
    if (barePeak <= 0) {
        std::printf("bench_game_windowed: no window could be opened; run it under a display\n");
        return 0;
    }
    bench::PlayedLevel level(kLevel, RunMode::Windowed);
    engine::Window* window = engine::Window::Current();
    if (!level.Ready() || !window) {
        std::printf("bench_game_windowed: level %d did not start\n", kLevel);
        return 1;
    }
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        level.Frame();
    }
    Clock::duration game{};
    Clock::duration bare{};
    for (int turn = 0; turn < kTurns; ++turn) {
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFramesPerTurn; ++frame) {
            level.Frame();
        }
        const Clock::time_point between = Clock::now();
        for (int frame = 0; frame < kFramesPerTurn; ++frame) {
            BareFrame(*window);
        }
        game += between - start;
        bare += Clock::now() - between;
    }
    const int frames = kTurns * kFramesPerTurn;
    const double gameRate = PerSecond(frames, game);
    const double bareRate = PerSecond(frames, bare);
    const double above = PeakMegabytes() - barePeak;
    std::printf("window %dx%d, level %d\n", window->DrawableWidth(), window->DrawableHeight(),
                kLevel);
    std::printf(
        "frames a second: game %.1f, bare window %.1f (game at %.0f%% of the bare "
        "window's rate)\n",
        gameRate, bareRate, 100.0 * gameRate / bareRate);
    std::printf(
        "peak memory: bare window %.1f MB, game %.1f MB above it (target at most %g MB)%s\n",
        barePeak, above, kMemoryTarget, above <= kMemoryTarget ? "" : "  OVER TARGET");
    return 0;
}
