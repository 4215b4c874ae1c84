#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"
#include "engine/ui/detail/CanvasContentEpoch.h"

namespace engine {

namespace {

bool orderStale = true;
// The renderer every enabled canvas was last brought in line with, and whether a canvas has
// since been attached to another (or to none).
RenderSystem* canvasesAttachedTo = nullptr;
bool attachmentsStale = true;

// Keeps background canvases below zero and page canvases between the playfield and the GUI.
int ClampedOrder(int base, int sortingOrder, int low, int high) {
    return base + std::clamp(sortingOrder, low, high);
}

}  // namespace

// A canvas that comes or goes changes which graphics the canvases around it draw.
Canvas::~Canvas() {
    CanvasContentEpoch::Advance();
    DetachFromRenderer();
    std::erase(EnabledCanvases(), this);
}

void Canvas::Visit(FieldVisitor& visitor) {
    visitor.Field("renderMode", renderMode);
    bool background = background_;
    visitor.Field("background", background);
    int order = sortingOrder_;
    visitor.Field("sortingOrder", order);
    if (background != background_ || order != sortingOrder_) {
        background_ = background;
        sortingOrder_ = order;
        ReattachToRenderer();
    }
}

std::vector<Canvas*>& Canvas::EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void Canvas::MarkOrderStale() {
    orderStale = true;
}

int Canvas::OverlayOrder() const {
    if (background_) {
        return ClampedOrder(RenderSystem::kBackgroundCanvasOrder, sortingOrder_, -800, 99);
    }
    return ClampedOrder(RenderSystem::kPageCanvasOrder, sortingOrder_, -100, 899);
}

bool Canvas::DrawsBefore(const Canvas& a, const Canvas& b) {
    if (a.OverlayOrder() != b.OverlayOrder()) {
        return a.OverlayOrder() < b.OverlayOrder();
    }
    return a.InstanceId() < b.InstanceId();
}

const std::vector<Canvas*>& Canvas::AllInDrawOrder() {
    std::vector<Canvas*>& canvases = EnabledCanvases();
    if (orderStale) {
        std::sort(canvases.begin(), canvases.end(),
                  [](const Canvas* a, const Canvas* b) { return DrawsBefore(*a, *b); });
        orderStale = false;
    }
    return canvases;
}

void Canvas::SetSortingOrder(int order) {
    if (order != sortingOrder_) {
        sortingOrder_ = order;
        ReattachToRenderer();
    }
}

void Canvas::SetBackground(bool background) {
    if (background != background_) {
        background_ = background;
        ReattachToRenderer();
    }
}

void Canvas::ReattachToRenderer() {
    MarkOrderStale();
    if (renderer_) {
        DetachFromRenderer();
        AttachToRenderer();
    }
}

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(GetTransform())) {
        GetGameObject()->AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    CanvasContentEpoch::Advance();
    EnabledCanvases().push_back(this);
    MarkOrderStale();
    AttachToRenderer();
}

void Canvas::OnDisable() {
    CanvasContentEpoch::Advance();
    DetachFromRenderer();
    std::erase(EnabledCanvases(), this);
}

void Canvas::AttachPendingCanvasesToRenderer() {
    RenderSystem* renderer = RenderSystem::Current();
    if (!attachmentsStale && renderer == canvasesAttachedTo) {
        return;
    }
    canvasesAttachedTo = renderer;
    attachmentsStale = false;
    for (Canvas* canvas : EnabledCanvases()) {
        if (canvas->renderer_ != renderer) {
            canvas->DetachFromRenderer();
            canvas->AttachToRenderer();
        }
    }
}

void Canvas::AttachToRenderer() {
    RenderSystem* renderer = RenderSystem::Current();
    if (renderer != canvasesAttachedTo) {
        attachmentsStale = true;
    }
    if (!renderer) {
        return;
    }
    Ref<Canvas> self = this;
    overlayPass_ = renderer->AddOverlayPass(OverlayOrder(), GetGameObject()->Name(),
                                            [self](OverlayContext& context) {
                                                if (Canvas* canvas = self.Get()) {
                                                    canvas->Draw(context.batcher);
                                                }
                                            });
    renderer_ = renderer;
}

void Canvas::DetachFromRenderer() {
    // A renderer that has gone away took its passes with it.
    if (renderer_ && renderer_ == RenderSystem::Current()) {
        renderer_->RemoveOverlayPass(overlayPass_);
    }
    renderer_ = nullptr;
    overlayPass_ = 0;
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform()->Parent();
    return !parent || !parent->GetGameObject()->GetComponentInParent<Canvas>();
}

bool Canvas::OwnsGraphic(const Transform& node, const Canvas& canvas) {
    if (node.GetGameObject() == canvas.GetGameObject()) {
        return true;
    }
    const Canvas* nested = node.GetGameObject()->GetComponent<Canvas>();
    return !nested || !nested->Enabled();
}

CanvasView CanvasView::Current() {
    CanvasView view;
    view.camera = UiSpace::MainCamera();
    view.worldHeight = UiSpace::ViewWorldHeight(view.camera);
    if (!view.camera) {
        view.pixels = UiSpace::ScreenSize();
        return view;
    }
    const IntRect area = view.camera->PixelRect();
    view.pixels = {static_cast<float>(area.width), static_cast<float>(area.height)};
    view.centre = Vector3(Vector2(view.camera->GetTransform()->Position()), 0);
    return view;
}

void Canvas::Refresh(const CanvasView& view) {
    if (StillFitted(view)) {
        return;
    }
    auto* rect = ComponentCast<RectTransform>(GetTransform());
    if (!rect || renderMode != CanvasRenderMode::ScreenSpaceCamera || !IsRootCanvas()) {
        return;
    }
    Fit(*rect, view);
}

// Only a fitted root canvas passes: its rect is the same one (no two transforms share a local
// version), has not moved with its parent or been scaled since (its world version) nor had its
// size, anchors or pivot set (its layout version), and its scaler is there unchanged.
bool Canvas::StillFitted(const CanvasView& view) const {
    const RectTransform* rect = fitted_.rect;
    if (!rect || rect != GetTransform() || rect->LocalVersion() != fitted_.localVersion ||
        rect->WorldVersion() != fitted_.worldVersion ||
        rect->LayoutVersion() != fitted_.layoutVersion ||
        renderMode != CanvasRenderMode::ScreenSpaceCamera || !(view == fitted_.view)) {
        return false;
    }
    const CanvasScaler* scaler = fitted_.scaler.Get();
    return scaler && scaler->Version() == fitted_.scalerVersion;
}

void Canvas::Fit(RectTransform& rect, const CanvasView& view) {
    fitted_ = {};
    auto* scaler = GetGameObject()->GetComponent<CanvasScaler>();
    const Vector2 size = scaler ? scaler->CanvasSizeFor(view.pixels) : view.pixels;
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    // Anchored at one point, so the size is the picture's whatever the parent's rect: stretch
    // anchors would add the parent's size and push edge-anchored elements off the picture.
    if (rect.AnchorMin() != Vector2(0.5f) || rect.AnchorMax() != Vector2(0.5f)) {
        rect.SetAnchorMin(Vector2(0.5f));
        rect.SetAnchorMax(Vector2(0.5f));
    }
    if (rect.SizeDelta() != size) {
        rect.SetSizeDelta(size);
    }
    if (rect.Pivot() != Vector2(0.5f)) {
        rect.SetPivot(Vector2(0.5f));
    }
    const Vector3 scale(view.worldHeight / size.y);
    if (rect.LocalScale() != scale) {
        rect.SetLocalScale(scale);
    }
    // The canvas faces the camera in the playfield plane, centred on its picture.
    if (rect.Position() != view.centre) {
        rect.SetPosition(view.centre);
    }
    if (scaler) {
        fitted_ = {view,   rect.LocalVersion(), rect.WorldVersion(), rect.LayoutVersion(), &rect,
                   scaler, scaler->Version()};
    }
}

void Canvas::Draw(Batcher2D& batcher) {
    Refresh();
    drawing_.Draw(*this, batcher);
}

}  // namespace engine
