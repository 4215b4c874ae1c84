#include "engine/gui/GuiSystem.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// One GUI window with one button, laid out each frame on a headless engine.
class GuiSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputFeed::Reset();
        // In a run's order: input first, then the GUI, which reads it, then drawing.
        platform_ = PlatformSystem::Create(engine_, PlatformOptions::Headless());
        gui_ = std::make_unique<GuiSystem>(engine_);
        renders_ = std::make_unique<RenderSystem>(engine_, std::make_unique<NullRenderer>());
        gui_->DrawIn(*renders_);
        gui_->AddDrawer(Delegate<void()>([this] { DrawWindow(); }));
    }

    void DrawWindow() {
        if (!shown_) {
            return;
        }
        Gui::Window(1, {100, 100, 200, 100}, "Window", [this] {
            if (Gui::Button("Press", 30)) {
                ++clicks_;
            }
        });
    }
    // Screen fractions from the top left of a point in GUI units.
    Vector2 Fraction(Vector2 units) const {
        const Vector2 pixels = gui_->UnitsToScreen(units);
        return {pixels.x / static_cast<float>(Screen::Width()),
                1.0f - pixels.y / static_cast<float>(Screen::Height())};
    }

    Engine engine_{EngineOptions{.simulatedClock = true}};
    std::unique_ptr<PlatformSystem> platform_;
    std::unique_ptr<GuiSystem> gui_;
    std::unique_ptr<RenderSystem> renders_;
    // Batches the last frame's GUI pass handed to the renderer.
    int GuiBatches() const {
        for (const DrawRecord& draw : renders_->LastFrameDraws()) {
            if (draw.kind == DrawRecord::Kind::Overlay && draw.name == "GUI") {
                return draw.count;
            }
        }
        return 0;
    }

    bool shown_ = true;
    int clicks_ = 0;
};

TEST_F(GuiSystemTest, APressOnAWindowIsTheGuisFromPressToReleaseAndNobodyElseSeesIt) {
    engine_.RunFrame();
    const Vector2 onButton = Fraction({150, 140});
    InputFeed::Tap(onButton.x, onButton.y);

    engine_.RunFrame();
    EXPECT_TRUE(Input::PointerClaimed());
    EXPECT_TRUE(Input::UnclaimedPointer().pressed);
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(gui_->PointerOverGui());

    engine_.RunFrame();
    EXPECT_TRUE(Input::UnclaimedPointer().released);
    EXPECT_FALSE(Input::PointerReleased());
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(clicks_, 1) << "the GUI itself saw the click";

    engine_.RunFrame();
    EXPECT_FALSE(Input::PointerClaimed());
    const Vector2 outside = Fraction({500, 800});
    InputFeed::Tap(outside.x, outside.y);
    engine_.RunFrame();
    EXPECT_FALSE(Input::PointerClaimed());
    EXPECT_TRUE(Input::PointerPressed()) << "a press beside the window is the game's";
    EXPECT_FALSE(gui_->PointerOverGui());
}

TEST_F(GuiSystemTest, APressThatBeganOnTheGameStaysTheGamesOverAWindow) {
    engine_.RunFrame();
    const Vector2 outside = Fraction({500, 800});
    const Vector2 onButton = Fraction({150, 140});
    InputFeed::PointerDown(outside.x, outside.y);
    engine_.RunFrame();
    InputFeed::PointerMove(onButton.x, onButton.y);
    engine_.RunFrame();
    EXPECT_TRUE(Input::PointerHeld());
    InputFeed::PointerUp();
    engine_.RunFrames(2);
    EXPECT_EQ(clicks_, 0);
}

TEST_F(GuiSystemTest, TheGuiPassDrawsLastInWindowPixelsAndHeadlessFramesStillLayOut) {
    engine_.RunFrame();
    ASSERT_FALSE(renders_->LastFrameDraws().empty());
    const DrawRecord& last = renders_->LastFrameDraws().back();
    EXPECT_EQ(last.kind, DrawRecord::Kind::Overlay);
    EXPECT_EQ(last.name, "GUI");
    EXPECT_GE(last.count, 1) << "the window's triangles were handed to the renderer";
    ASSERT_EQ(gui_->LastFrameItems().size(), 2u);
    EXPECT_EQ(gui_->LastFrameItems()[0].rect, (Rect{100, 100, 200, 100}));
    EXPECT_EQ(gui_->LastFrameItems()[1].text, "Press");
    EXPECT_EQ(gui_->PixelsPerUnit(), 1.5f) << "the headless 1080 x 1920 screen is 720 units wide";
}

// The window comes and goes. Frames without one begin no frame of ImGui's after the first and
// draw nothing, not even the last window again; the pointer is then the game's where the window
// stood. The first frame with a window again lays it out and draws it.
TEST_F(GuiSystemTest, FramesWithoutAWindowDrawNothingAndBeginNoGuiFrame) {
    engine_.RunFrame();
    ASSERT_GE(GuiBatches(), 1);
    const int guiFrames = ImGui::GetFrameCount();
    shown_ = false;
    engine_.RunFrames(4);
    EXPECT_EQ(ImGui::GetFrameCount(), guiFrames + 1) << "only the frame after the window's";
    EXPECT_EQ(GuiBatches(), 0);
    EXPECT_TRUE(gui_->LastFrameItems().empty());
    const Vector2 onButton = Fraction({150, 140});
    InputFeed::Tap(onButton.x, onButton.y);
    engine_.RunFrame();
    EXPECT_FALSE(Input::PointerClaimed());
    EXPECT_FALSE(gui_->PointerOverGui());

    shown_ = true;
    engine_.RunFrame();
    EXPECT_GE(GuiBatches(), 1);
    EXPECT_EQ(gui_->LastFrameItems().size(), 2u);
    engine_.RunFrame();
    InputFeed::Tap(onButton.x, onButton.y);
    engine_.RunFrame();
    EXPECT_TRUE(Input::PointerClaimed()) << "over the window again, the press is the GUI's";
}

TEST_F(GuiSystemTest, ItemsOutsideAWindowAreIgnoredWithAWarning) {
    testsupport::LogCapture log;
    EXPECT_FALSE(Gui::Button("Stray", 30));
    gui_->AddDrawer(Delegate<void()>([] { Gui::Label("no window"); }));
    engine_.RunFrames(2);
    EXPECT_FALSE(log.LinesContaining("outside a window").empty());
    EXPECT_EQ(gui_->LastFrameItems().size(), 2u) << "only the window and its button";
}

}  // namespace
}  // namespace engine
