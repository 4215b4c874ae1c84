#pragma once

#include <memory>
#include <span>

#include "engine/core/CurrentSystem.h"
#include "engine/core/Delegate.h"
#include "engine/core/FrameSystem.h"
#include "engine/gui/Gui.h"

struct ImDrawList;

namespace engine {

class RenderSystem;
struct OverlayContext;

// The immediate-mode GUI's frame (Dear ImGui inside). At the start of each frame, after the
// platform's events, it hands the engine's input to the GUI and begins the GUI's frame; in the
// render step, before the picture is drawn, it calls its drawers, which lay out windows through
// Gui; the render system's GUI pass then draws them over everything else. Headless the frames
// are laid out all the same, and LastFrameItems tells what was laid out.
//
// A press that lands on a GUI window belongs to the GUI: from the press to its release the
// pointer reads as up for the rest of the game (Input::ClaimPointer), so neither the UI nor the
// playfield sees it.
//
// GUI units: the screen is at least 720 units wide and 1280 high (a phone's shape), whatever
// its pixels; one unit is PixelsPerUnit() pixels.
class GuiSystem final : public FrameSystem {
public:
    using Drawer = Delegate<void()>;

    static constexpr float kMinUnitsWide = 720;
    static constexpr float kMinUnitsHigh = 1280;

    // Made before the render system, so that its render step lays the frame out before the
    // picture is drawn; until DrawIn the frames are laid out and not drawn.
    explicit GuiSystem(Engine& engine);
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    static GuiSystem* Current() { return CurrentSystem<GuiSystem>::Get(); }

    // From now on the GUI's windows are drawn in `renders`' GUI pass.
    void DrawIn(RenderSystem& renders);

    // Drawers run in the order added, each frame, with white content colour to start with.
    void AddDrawer(const Drawer& drawer);
    void RemoveDrawer(const Drawer& drawer);

    float PixelsPerUnit() const { return pixelsPerUnit_; }
    // Screen pixels (from the lower left, as Input has them) of a point in GUI units.
    Vector2 UnitsToScreen(const Vector2& units) const;

    // What the drawers laid out in the last frame, in drawing order.
    std::span<const GuiItem> LastFrameItems() const;
    // Whether the pointer is over a GUI window, or held since a press on one.
    bool PointerOverGui() const;

    void PollEvents() override;
    void Render() override;

private:
    struct State;
    // Begins ImGui's frame, once a frame: at the frame's start after a frame with windows, else
    // at the first window laid out.
    void BeginGuiFrame();
    void FeedInput();
    void DrawPass(OverlayContext& context);
    void DrawList(const ImDrawList& list, OverlayContext& context);

    std::unique_ptr<State> state_;
    RenderSystem* renders_ = nullptr;
    int passId_ = 0;
    float pixelsPerUnit_ = 1;
    CurrentSystem<GuiSystem> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
