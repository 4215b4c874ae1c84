#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/render/Batcher2D.h"

namespace engine {

class Graphic;
class RenderSystem;
class Transform;

enum class CanvasRenderMode {
    // Sized to the main camera's picture and laid over it in the playfield plane, so UI world
    // positions are playfield units.
    ScreenSpaceCamera = 0,
    // Placed and sized by its own rect transform.
    WorldSpace = 1,
};

// The root of a tree of UI graphics. Each enabled canvas is one overlay pass of the renderer:
// background canvases are drawn before the 3D playfield, page canvases after it, lower sorting
// orders first. The canvas draws the graphics of its tree in hierarchy order; a nested canvas
// draws its own subtree.
class Canvas : public Component {
    WRT_COMPONENT(Canvas)
public:
    ~Canvas() override;
    void Visit(FieldVisitor& visitor) override;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceCamera;
    // Background canvases draw behind the playfield.
    bool Background() const { return background_; }
    void SetBackground(bool background);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // The overlay order this canvas draws at (see RenderSystem's canvas orders).
    int OverlayOrder() const;
    // Lower pass order first; within an order, creation order.
    static bool DrawsBefore(const Canvas& a, const Canvas& b);

    // Enabled canvases, in the order they draw.
    static const std::vector<Canvas*>& AllInDrawOrder();

    // Brings the root canvas's rectangle in line with the camera and the scaler.
    void Refresh();
    // Draws the canvas's graphics into `batcher`, in hierarchy order.
    void Draw(Batcher2D& batcher);
    // Calls `visit` for each enabled graphic drawn by this canvas, in drawing order.
    template <class F>
    void ForEachGraphic(F&& visit) const {
        ForEachGraphicIn(*GetTransform(), visit);
    }

    // Registers overlay passes for canvases enabled before the renderer existed.
    static void AttachPendingCanvasesToRenderer();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForEachGraphicIn(const Transform& node, F& visit) const;
    static bool OwnsGraphic(const Transform& node, const Canvas& canvas);
    static std::vector<Canvas*>& EnabledCanvases();
    static void MarkOrderStale();
    bool IsRootCanvas() const;
    void AttachToRenderer();
    void DetachFromRenderer();

    void ReattachToRenderer();

    bool background_ = false;
    int sortingOrder_ = 0;
    RenderSystem* renderer_ = nullptr;
    int overlayPass_ = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class F>
void Canvas::ForEachGraphicIn(const Transform& node, F& visit) const {
    const GameObject& object = *node.GetGameObject();
    if (!object.ActiveInHierarchy() || !OwnsGraphic(node, *this)) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (auto* graphic = ComponentCast<Graphic>(component.get());
            graphic && graphic->Enabled() && !object.IsDestroyPending()) {
            visit(*graphic);
        }
    }
    for (const Transform* child : node.Children()) {
        ForEachGraphicIn(*child, visit);
    }
}

}  // namespace engine
