#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

// Enough of OpenGL to ask the context what it is, without a loader.
constexpr unsigned kGlMajorVersion = 0x821B;
constexpr unsigned kGlMinorVersion = 0x821C;
constexpr unsigned kGlContextProfileMask = 0x9126;
constexpr int kGlCoreProfileBit = 0x1;
using GetIntegerv = void (*)(unsigned, int*);

int GlInteger(unsigned name) {
    auto get = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    int value = -1;
    if (get != nullptr) {
        get(name, &value);
    }
    return value;
}

// The window's context is current on this thread, so SDL names the window.
void PushWindowEvent(Uint8 windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}

class WindowXvfbTest : public ::testing::Test {
protected:
    WindowXvfbTest() {
        platform_ = PlatformSystem::Create(engine_, PlatformOptions{});
        window_ = platform_ ? platform_->GetWindow() : nullptr;
    }

    Engine engine_{EngineOptions{.simulatedClock = true}};
    std::unique_ptr<PlatformSystem> platform_;
    Window* window_ = nullptr;
};

TEST_F(WindowXvfbTest, OpensAPortraitWindowWithACoreContext) {
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(Window::Current(), window_);
    EXPECT_GE(GlInteger(kGlMajorVersion) * 10 + GlInteger(kGlMinorVersion), 33);
    EXPECT_TRUE(GlInteger(kGlContextProfileMask) & kGlCoreProfileBit);
    const WindowSize drawable = window_->DrawableSize();
    EXPECT_GT(drawable.height, drawable.width);
    EXPECT_EQ(Screen::Width(), drawable.width);
    EXPECT_EQ(Screen::Height(), drawable.height);
    EXPECT_GT(Screen::RefreshRate(), 0);
    window_->SwapBuffers();
}

TEST_F(WindowXvfbTest, PollsKeysAndMouseIntoInput) {
    ASSERT_NE(window_, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_c;
    SDL_PushEvent(&key);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    engine_.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_TRUE(Input::PointerPressed());
}

TEST_F(WindowXvfbTest, SleepTimeoutSwitchesTheScreenSaver) {
    ASSERT_NE(window_, nullptr);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Screen::SetSleepTimeout(Screen::SystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowXvfbTest, FocusLossPausesTheEngine) {
    ASSERT_NE(window_, nullptr);
    // Let the display's own events about the new window (its first focus among them) pass.
    engine_.RunFrames(5);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    engine_.RunFrame();
    EXPECT_TRUE(engine_.ApplicationPaused());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine_.RunFrame();
    EXPECT_FALSE(engine_.ApplicationPaused());
}

TEST_F(WindowXvfbTest, ClosingTheWindowAsksTheEngineToQuit) {
    ASSERT_NE(window_, nullptr);
    engine_.RunFrames(3);
    EXPECT_FALSE(engine_.QuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    engine_.RunFrame();
    EXPECT_TRUE(engine_.QuitRequested());
}

TEST_F(WindowXvfbTest, ClosingThePlatformReturnsToTheHeadlessScreen) {
    ASSERT_NE(window_, nullptr);
    platform_.reset();
    EXPECT_EQ(Window::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), Screen::kHeadlessWidth);
    // SDL is fully let go: it can start again.
    platform_ = PlatformSystem::Create(engine_, PlatformOptions{});
    EXPECT_NE(platform_, nullptr);
}

}  // namespace
}  // namespace engine
