#include "engine/platform/PlatformSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"

namespace engine::testing {
namespace {

class PauseListener : public Component {
    WRT_COMPONENT(PauseListener)
public:
    std::vector<bool> calls;

protected:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

class PlatformSystemTest : public HeadlessPlatformTest {
protected:
    PlatformSystemTest() {
        listener_ = engine_.GetScene().CreateGameObject("Listener")->AddComponent<PauseListener>();
    }
    ~PlatformSystemTest() override { Application::SetRunInBackground(false); }

    PauseListener* listener_;
};

TEST_F(PlatformSystemTest, HeadlessHasNoWindow) {
    EXPECT_TRUE(platform_->Headless());
    EXPECT_EQ(platform_->GetWindow(), nullptr);
}

TEST_F(PlatformSystemTest, LosingFocusPausesAndRegainingResumes) {
    Application::SetRunInBackground(false);
    platform_->OnFocusChanged(false);
    Frame();
    EXPECT_TRUE(engine_.ApplicationPaused());
    platform_->OnFocusChanged(true);
    Frame();
    EXPECT_FALSE(engine_.ApplicationPaused());
    EXPECT_EQ(listener_->calls, (std::vector<bool>{true, false}));
}

TEST_F(PlatformSystemTest, RunningInTheBackgroundKeepsGoingWithoutFocus) {
    Application::SetRunInBackground(true);
    platform_->OnFocusChanged(false);
    Frame();
    EXPECT_FALSE(engine_.ApplicationPaused());
    EXPECT_TRUE(listener_->calls.empty());
}

TEST_F(PlatformSystemTest, LosingFocusLetsGoOfHeldKeys) {
    InputFeed::KeyDown(KeyCode::RightArrow);
    Frame();
    platform_->OnFocusChanged(false);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
}

TEST_F(PlatformSystemTest, TheSystemLeavesTheFrameWhenDestroyed) {
    platform_.reset();
    InputFeed::KeyDown(KeyCode::A);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
}  // namespace engine::testing
