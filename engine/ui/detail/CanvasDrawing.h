#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Batcher2D.h"

namespace engine {

class Canvas;
class Graphic;
class Texture;
class Transform;

// What a canvas drew in its last pass, kept so that the next pass, when nothing that shaped it
// changed, hands the renderer the same batches again: the graphics drawn, in order, found by a
// walk of the canvas's tree, and the batches made of their vertices. The tree is compared as it
// was walked (each node, its children in order, whether it is on its way out) after any change
// of any tree or while anything waits to be destroyed, the
// graphics and canvases that came, went or were switched on or off show in the
// CanvasContentEpoch, and each graphic's mesh, placement, tint and texture are asked of it;
// a graphic whose vertices changed is written anew in place, and anything more makes the
// batches anew. The renderer cannot tell the two apart.
class CanvasDrawing {
public:
    void Draw(const Canvas& canvas, Batcher2D& batcher);

private:
    // A node the walk reached, with what decided its part.
    struct Node {
        const Transform* transform;
        std::size_t children;
        bool destroyPending;
        bool walked;
    };
    struct Piece {
        Graphic* graphic;
        const Texture* texture;
        int placements;
        // None while the mesh has no triangles.
        std::optional<Batcher2D::PiecePlace> place;
    };

    bool TreeAsKept(const Canvas& canvas);
    bool TreeAsWalked(const Canvas& canvas) const;
    bool SameNodes(const Transform& node, std::size_t& next) const;
    void Collect(const Canvas& canvas);
    // False when a piece changed more than its vertices.
    bool RewriteChangedPieces();
    void MakeBatches(Batcher2D& batcher);

    std::vector<Node> nodes_;
    std::vector<Piece> pieces_;
    std::uint64_t epoch_ = 0;
    std::uint64_t hierarchy_ = 0;  // Transform::HierarchyChanges() the tree was last seen at
    bool collected_ = false;
    Batcher2D::Kept batches_;
    std::optional<IntRect> clip_;
    // Not when a piece was dropped for bad indices: drawn anew each time, it warns each time.
    bool batchesKept_ = false;
};

}  // namespace engine
