#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Math.h"
#include "engine/render/Batcher2D.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/detail/CanvasDrawing.h"

namespace engine {

class Camera;
class CanvasScaler;
class Graphic;
class RectTransform;
class RenderSystem;
class Transform;

// What a screen-space canvas is fitted to: the main camera's picture. The same for every canvas
// of a frame, so it is worked out once for all of them.
struct CanvasView {
    const Camera* camera = nullptr;
    Vector2 pixels{0};
    float worldHeight = 0;
    // Where the canvas is centred: the camera's place in the playfield plane.
    Vector3 centre{0};

    static CanvasView Current();
    bool operator==(const CanvasView&) const = default;
};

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
    void Refresh() { Refresh(CanvasView::Current()); }
    // The same, for `view` worked out once for all canvases of the frame; a canvas still as it
    // was fitted to that view is left alone.
    void Refresh(const CanvasView& view);
    // Draws the canvas's graphics into `batcher`, in hierarchy order (see CanvasDrawing).
    void Draw(Batcher2D& batcher);
    // Calls `visit` for each enabled graphic drawn by this canvas, in drawing order.
    template <class F>
    void ForEachGraphic(F&& visit) const {
        WalkTree([](const Transform&, bool) {}, visit);
    }
    // The same walk, also calling `reach(node, walked)` for each node it comes to; walked: the
    // node's graphics and children are this canvas's to draw (not when the node is inactive or
    // a nested canvas's).
    template <class R, class F>
    void WalkTree(R&& reach, F&& visit) const {
        WalkTreeFrom(*GetTransform(), reach, visit);
    }

    // Registers overlay passes for canvases enabled before the renderer existed.
    static void AttachPendingCanvasesToRenderer();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class R, class F>
    void WalkTreeFrom(const Transform& node, R& reach, F& visit) const;
    static bool OwnsGraphic(const Transform& node, const Canvas& canvas);
    static std::vector<Canvas*>& EnabledCanvases();
    static void MarkOrderStale();
    bool IsRootCanvas() const;
    void AttachToRenderer();
    void DetachFromRenderer();

    void ReattachToRenderer();
    // Whether the rect is still as it was fitted to `view`, with the scaler as it was then.
    bool StillFitted(const CanvasView& view) const;
    void Fit(RectTransform& rect, const CanvasView& view);

    // What the canvas was last fitted to, and the rect as fitting left it.
    struct Fitted {
        CanvasView view;
        std::uint64_t localVersion = 0;
        std::uint64_t worldVersion = 0;
        std::uint64_t layoutVersion = 0;
        const RectTransform* rect = nullptr;
        Ref<CanvasScaler> scaler;
        std::uint64_t scalerVersion = 0;
    };
    Fitted fitted_;

    bool background_ = false;
    int sortingOrder_ = 0;
    RenderSystem* renderer_ = nullptr;
    int overlayPass_ = 0;
    CanvasDrawing drawing_;
};

}  // namespace engine

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class R, class F>
void Canvas::WalkTreeFrom(const Transform& node, R& reach, F& visit) const {
    const GameObject& object = *node.GetGameObject();
    const bool walked = object.ActiveInHierarchy() && OwnsGraphic(node, *this);
    reach(node, walked);
    if (!walked) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (auto* graphic = ComponentCast<Graphic>(component.get());
            graphic && graphic->Enabled() && !object.IsDestroyPending()) {
            visit(*graphic);
        }
    }
    for (const Transform* child : node.Children()) {
        WalkTreeFrom(*child, reach, visit);
    }
}

}  // namespace engine
