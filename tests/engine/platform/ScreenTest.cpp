#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include "engine/platform/Window.h"

namespace engine {
namespace {

TEST(ScreenTest, WithoutAWindowTheScreenIsAPortraitPhone) {
    ASSERT_EQ(Window::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::RefreshRate(), 60);
    EXPECT_GT(Screen::Dpi(), 0);
    EXPECT_TRUE(Screen::FullScreen());
}

TEST(ScreenTest, SettingsAreKeptWithoutAWindow) {
    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
    Screen::SetSleepTimeout(Screen::SystemSetting);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
    Screen::SetFullScreen(false);
    EXPECT_FALSE(Screen::FullScreen());
    Screen::SetFullScreen(true);
}

TEST(WindowTest, DefaultSizeShrinksToFitTheDesktopKeepingItsShape) {
    struct Case {
        WindowSize usable;
        WindowSize fitted;
    };
    const Case cases[] = {
        {{1366, 728}, {409, 728}},   // a landscape laptop: height decides
        {{2560, 1440}, {540, 960}},  // room enough: never enlarged
        {{400, 2000}, {400, 711}},   // a narrow one: width decides
        {{0, 0}, {540, 960}},        // unknown desktop: as wanted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Window::FitInside({540, 960}, c.usable), c.fitted)
            << c.usable.width << "x" << c.usable.height;
    }
}

}  // namespace
}  // namespace engine
