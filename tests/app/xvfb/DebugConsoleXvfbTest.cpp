// The debug console over a real level in a real window: what the player sees of it, and that a
// press on it stays with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/AppSystems.h"
#include "app/DebugConsoleSwitch.h"
#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gui/GuiSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"
#include "framework/diag/Debugger.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/RingController.h"
#include "tests/support/UniqueTempDir.h"

namespace {

using engine::GuiItem;

engine::Vector2 ToFraction(engine::Vector2 pixels) {
    return {pixels.x / static_cast<float>(engine::Screen::Width()),
            1.0f - pixels.y / static_cast<float>(engine::Screen::Height())};
}

// A level of the game in a window, past its guide, with the console switched on.
class DebugConsoleXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = UniqueTempDir("wrt_console_xvfb");
        std::filesystem::remove_all(folder_);
        engine::Application::SetPersistentDataPath(folder_);
        engine::Application::SetDataPath(WRT_BINARY_DIR "/data");
        engine::SettingsStore& store = engine::SettingsStore::Default();
        store.SetInt(GameConfig::IS_GUIDE, 1);
        store.SetInt(GameConfig::CUR_GAME_LEVEL, 3);
        store.SetInt(GameConfig::CUR_MAX_LEVEL, 3);
        engine::InputFeed::Reset();

        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.simulatedClock = true});
        systems_ = std::make_unique<AppSystems>(*engine_, RunMode::Windowed, FramePacing::Unpaced);
        ASSERT_TRUE(systems_->Started());
        RegisterAllComponents();
        console_ = std::make_unique<DebugConsoleSwitch>(*engine_, true);
        ASSERT_TRUE(LoadStartScene());
        ASSERT_TRUE(engine_->RunUntil(
            [] {
                return engine::GameObject::Find("left_btn") &&
                       !engine::Scene::Active()->FindObjectsOfType<RingController>().empty();
            },
            900));
        engine_->RunFrames(10);
        debugger_ = engine::Scene::Active()->FindObjectOfType<Brix_Framework::Debugger>();
        ASSERT_NE(debugger_, nullptr);
        ASSERT_TRUE(debugger_->AllowDebugging);
    }
    void TearDown() override {
        console_.reset();
        systems_.reset();
        engine_.reset();
        engine::SettingsStore::CloseDefault();
        std::filesystem::remove_all(folder_);
    }

    engine::GuiSystem& Gui() const { return *engine::GuiSystem::Current(); }
    engine::Vector2 UnitsToFraction(engine::Vector2 units) const {
        return ToFraction(Gui().UnitsToScreen(units));
    }
    const GuiItem* FindButton(std::string_view prefix) const {
        for (const GuiItem& item : Gui().LastFrameItems()) {
            if (item.kind == GuiItem::Kind::Button && item.text.starts_with(prefix)) {
                return &item;
            }
        }
        return nullptr;
    }
    void Tap(engine::Vector2 fraction) {
        engine::InputFeed::Tap(fraction.x, fraction.y);
        engine_->RunFrames(3);
    }
    void Expand() {
        const GuiItem* button = FindButton("FPS:");
        ASSERT_NE(button, nullptr);
        Tap(UnitsToFraction(
            {button->rect.x + button->rect.width / 2, button->rect.y + button->rect.height / 2}));
        ASSERT_TRUE(debugger_->Expanded());
    }
    // Drags the console by its top strip so that its top left corner lands at `corner`.
    void DragConsoleTo(engine::Vector2 corner) {
        const engine::Rect& rect = debugger_->WindowRect();
        const engine::Vector2 grip{30, 10};
        const engine::Vector2 from = UnitsToFraction({rect.x + grip.x, rect.y + grip.y});
        const engine::Vector2 to = UnitsToFraction(corner + grip);
        engine::InputFeed::PointerDown(from.x, from.y);
        engine_->RunFrames(2);
        engine::InputFeed::PointerMove(to.x, to.y);
        engine_->RunFrames(2);
        engine::InputFeed::PointerUp();
        engine_->RunFrames(2);
    }
    std::shared_ptr<engine::Texture2D> Picture() {
        engine_->RunFrame();
        return systems_->Render()->CaptureScreenshotAsTexture();
    }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<AppSystems> systems_;
    std::unique_ptr<DebugConsoleSwitch> console_;
    Brix_Framework::Debugger* debugger_ = nullptr;
};

TEST_F(DebugConsoleXvfbTest, TheExpandedConsoleCoversItsWindowOverTheLevel) {
    // An empty stretch of the detail view, near the window's lower left.
    const engine::Vector2 inside = Gui().UnitsToScreen({80, 380});
    const engine::Vector2 outside = Gui().UnitsToScreen({680, 380});
    const auto before = Picture();
    ASSERT_NE(before, nullptr);
    Expand();
    const auto after = Picture();
    ASSERT_NE(after, nullptr);

    const engine::Color console =
        after->GetPixel(static_cast<int>(inside.x), static_cast<int>(inside.y));
    const engine::Color water =
        before->GetPixel(static_cast<int>(inside.x), static_cast<int>(inside.y));
    EXPECT_LT(console.r + console.g + console.b, 0.6f) << "dark panel";
    EXPECT_NEAR(console.r, console.b, 0.08f) << "grey, not water";
    EXPECT_GT(water.b - water.r, 0.1f) << "the water was blue there before";
    const engine::Color beside =
        after->GetPixel(static_cast<int>(outside.x), static_cast<int>(outside.y));
    EXPECT_GT(beside.b - beside.r, 0.1f) << "the level still shows beside the console";
}

TEST_F(DebugConsoleXvfbTest, AClickOnTheConsoleDoesNotFireTheJetBeneathIt) {
    auto* leftButton = engine::GameObject::Find("left_btn")->GetComponent<engine::Button>();
    ASSERT_NE(leftButton, nullptr);
    int jets = 0;
    leftButton->onClick.AddListener(engine::Delegate<void()>([&jets] { ++jets; }));
    const auto corners =
        static_cast<engine::RectTransform*>(leftButton->GetTransform())->GetWorldCorners();
    const engine::Vector2 centre = engine::UiSpace::WorldToScreen((corners[0] + corners[2]) / 2.0f);

    Tap(ToFraction(centre));
    ASSERT_EQ(jets, 1) << "the tap lands on the jet button while the console is elsewhere";

    Expand();
    const engine::Vector2 units{
        centre.x / Gui().PixelsPerUnit(),
        (static_cast<float>(engine::Screen::Height()) - centre.y) / Gui().PixelsPerUnit()};
    DragConsoleTo({std::max(0.0f, units.x - 60), units.y - 200});
    const engine::Rect& rect = debugger_->WindowRect();
    ASSERT_TRUE(units.x > rect.x && units.x < rect.x + rect.width && units.y > rect.y &&
                units.y < rect.y + rect.height)
        << "the console now covers the jet button";

    Tap(ToFraction(centre));
    EXPECT_EQ(jets, 1) << "the console took the click";
}

}  // namespace
