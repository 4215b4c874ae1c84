#include "engine/ui/Graphic.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiStats.h"
#include "engine/ui/detail/CanvasContentEpoch.h"

namespace engine {

// Also for a graphic freed without being disabled first (its whole scene going at once): no
// canvas keeps one that has gone.
Graphic::~Graphic() {
    CanvasContentEpoch::Advance();
}

void Graphic::OnEnable() {
    CanvasContentEpoch::Advance();
}

void Graphic::OnDisable() {
    CanvasContentEpoch::Advance();
}

void Graphic::Visit(FieldVisitor& visitor) {
    visitor.Field("color", color_);
    visitor.Field("raycastTarget", raycastTarget_);
    dirty_ = true;
}

void Graphic::SetColor(const Color& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    dirty_ = true;
}

RectTransform* Graphic::GetRectTransform() const {
    Transform* transform = GetTransform();
    if (!transform) {
        return nullptr;
    }
    if (transform->InstanceId() != rectOf_) {
        rectOf_ = transform->InstanceId();
        rect_ = ComponentCast<RectTransform>(transform);
    }
    return rect_;
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject()->GetComponentInParent<Canvas>();
}

bool Graphic::IsRaycastLocationValid(const Vector2&) const {
    return true;
}

const UiMesh& Graphic::Mesh() {
    const RectTransform* rect = GetRectTransform();
    const Rect current = rect ? rect->GetRect() : Rect{};
    if (dirty_ || !(current == builtRect_) || NeedsRebuild()) {
        builtRect_ = current;
        Rebuild();
    }
    return mesh_;
}

void Graphic::Rebuild() {
    dirty_ = false;
    ++rebuilds_;
    ++UiStats::Counters().meshRebuilds;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
}

void Graphic::OnPopulateMesh(UiMesh& mesh) {
    const Rect& r = builtRect_;
    mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, color_);
}

const std::vector<Vertex2D>& Graphic::DrawnVertices() {
    const UiMesh& mesh = Mesh();
    const Transform* transform = GetTransform();
    // The vertices from the last draw still hold for the same mesh, placement and tint.
    const Placed current{rebuilds_, transform->LocalVersion(), transform->WorldVersion(), tint_};
    if (!(current == placed_)) {
        placed_ = current;
        PlaceVertices(mesh);
    }
    return drawVertices_;
}

void Graphic::PlaceVertices(const UiMesh& mesh) {
    ++placements_;
    const Matrix4 toWorld = GetTransform()->LocalToWorldMatrix();
    drawVertices_.resize(mesh.Vertices().size());
    for (std::size_t i = 0; i < drawVertices_.size(); ++i) {
        const Vertex2D& source = mesh.Vertices()[i];
        Vertex2D& target = drawVertices_[i];
        target.position = Vector3(toWorld * Vector4(source.position, 1));
        target.uv = source.uv;
        target.color = {source.color.r * tint_.r, source.color.g * tint_.g,
                        source.color.b * tint_.b, source.color.a * tint_.a};
    }
}

void Graphic::Draw(Batcher2D& batcher) {
    const UiMesh& mesh = Mesh();
    if (mesh.Indices().empty()) {
        return;
    }
    batcher.Draw(MainTexture(), DrawnVertices(), mesh.Indices());
}

}  // namespace engine
