#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Batcher2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

// Something a canvas draws: a coloured mesh over its rect transform. The mesh is rebuilt only
// when it is marked dirty (colour, content) or the rectangle changed size or pivot; drawing
// otherwise reuses it. Graphics are drawn in hierarchy order, so later siblings cover earlier
// ones, and the topmost raycast target under the pointer takes a press.
class Graphic : public Component {
public:
    ~Graphic() override;
    void Visit(FieldVisitor& visitor) override;

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color);
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    // A colour multiplied in at draw time (controls show their pressed or disabled state with
    // it); it leaves GetColor alone and costs no rebuild.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

    // Asks for a rebuild of the mesh before it is next drawn or read.
    void SetVerticesDirty() { dirty_ = true; }
    // The current mesh, rebuilt first when needed.
    const UiMesh& Mesh();
    int RebuildCount() const { return rebuilds_; }

    // A raycast filter: false lets a press at this screen point through to what lies below.
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint) const;
    // The texture the mesh's uvs refer to; null draws plain colour.
    virtual const Texture* MainTexture() const { return nullptr; }

    // The mesh as it is drawn: put in the world with the tint multiplied in, placed again first
    // when the mesh, the placement or the tint changed since.
    const std::vector<Vertex2D>& DrawnVertices();
    // Moves on each time the drawn vertices are placed again.
    int Placements() const { return placements_; }

    void Draw(Batcher2D& batcher);

protected:
    // Canvases keep what they draw and hear from here that a graphic came or went: a subclass
    // that overrides these calls them too.
    void OnEnable() override;
    void OnDisable() override;
    // Fills the mesh in the rect transform's local space. The default covers the rectangle
    // with one quad of the graphic's colour.
    virtual void OnPopulateMesh(UiMesh& mesh);
    // Set by subclasses whose mesh depends on more than the rectangle (a glyph atlas page).
    virtual bool NeedsRebuild() const { return false; }

private:
    void Rebuild();
    // Puts the mesh in the world with the tint multiplied in.
    void PlaceVertices(const UiMesh& mesh);

    Color color_ = Color::White();
    bool raycastTarget_ = true;
    Color tint_ = Color::White();
    UiMesh mesh_;
    std::vector<Vertex2D> drawVertices_;
    // What drawVertices_ were placed from.
    struct Placed {
        int rebuild = -1;
        std::uint64_t localVersion = 0;
        std::uint64_t worldVersion = 0;
        Color tint;
        bool operator==(const Placed&) const = default;
    };
    Placed placed_;
    // The rect transform found on the transform of that instance id (none when it is a plain
    // transform); looked up again when the object's transform is another.
    mutable std::uint64_t rectOf_ = 0;
    mutable RectTransform* rect_ = nullptr;
    Rect builtRect_{0, 0, -1, -1};
    bool dirty_ = true;
    int rebuilds_ = 0;
    int placements_ = 0;
};

}  // namespace engine
