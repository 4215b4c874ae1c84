#include "engine/ui/detail/CanvasDrawing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/detail/CanvasContentEpoch.h"

namespace engine {

void CanvasDrawing::Draw(const Canvas& canvas, Batcher2D& batcher) {
    if (!collected_ || epoch_ != CanvasContentEpoch::Now() || !TreeAsKept(canvas)) {
        Collect(canvas);
    }
    if (batchesKept_ && batcher.Clip() == clip_ && RewriteChangedPieces()) {
        batcher.DrawKept(batches_);
        return;
    }
    MakeBatches(batcher);
}

// No transform anywhere put elsewhere in its tree or gone, and nothing on its way out: no tree is
// other than it was, and none needs a walk.
bool CanvasDrawing::TreeAsKept(const Canvas& canvas) {
    const std::uint64_t hierarchy = Transform::HierarchyChanges();
    const Scene* scene = canvas.GetGameObject()->GetScene();
    if (hierarchy == hierarchy_ && scene && !scene->HasPendingObjectDestroy()) {
        return true;
    }
    if (!TreeAsWalked(canvas)) {
        return false;
    }
    hierarchy_ = hierarchy;
    return true;
}

bool CanvasDrawing::TreeAsWalked(const Canvas& canvas) const {
    std::size_t next = 0;
    return SameNodes(*canvas.GetTransform(), next);
}

// Only the live tree is followed; the kept nodes are compared, never followed, so a node that
// has gone since is never touched. Whether a node is active needs no look: its graphics hear of
// it (and so the CanvasContentEpoch).
bool CanvasDrawing::SameNodes(const Transform& node, std::size_t& next) const {
    if (next >= nodes_.size()) {
        return false;
    }
    const Node& kept = nodes_[next++];
    const GameObject& object = *node.GetGameObject();
    if (kept.transform != &node || kept.destroyPending != object.IsDestroyPending()) {
        return false;
    }
    if (!kept.walked) {
        return true;
    }
    if (node.Children().size() != kept.children) {
        return false;
    }
    for (const Transform* child : node.Children()) {
        if (!SameNodes(*child, next)) {
            return false;
        }
    }
    return true;
}

void CanvasDrawing::Collect(const Canvas& canvas) {
    nodes_.clear();
    pieces_.clear();
    epoch_ = CanvasContentEpoch::Now();
    hierarchy_ = Transform::HierarchyChanges();
    canvas.WalkTree(
        [this](const Transform& node, bool walked) {
            nodes_.push_back({&node, walked ? node.Children().size() : 0,
                              node.GetGameObject()->IsDestroyPending(), walked});
        },
        [this](Graphic& graphic) {
            pieces_.push_back({&graphic, nullptr, 0, std::nullopt});
        });
    collected_ = true;
    batchesKept_ = false;
}

bool CanvasDrawing::RewriteChangedPieces() {
    for (Piece& piece : pieces_) {
        Graphic& graphic = *piece.graphic;
        const std::vector<Vertex2D>& vertices = graphic.DrawnVertices();
        if (graphic.MainTexture() != piece.texture) {
            return false;
        }
        if (graphic.Placements() == piece.placements) {
            continue;
        }
        piece.placements = graphic.Placements();
        const std::vector<std::uint32_t>& indices = graphic.Mesh().Indices();
        if (piece.place ? !batches_.Rewrite(*piece.place, vertices, indices) : !indices.empty()) {
            return false;
        }
    }
    return true;
}

void CanvasDrawing::MakeBatches(Batcher2D& batcher) {
    clip_ = batcher.Clip();
    batchesKept_ = true;
    batcher.StartKeeping(batches_);
    for (Piece& piece : pieces_) {
        Graphic& graphic = *piece.graphic;
        const std::vector<std::uint32_t>& indices = graphic.Mesh().Indices();
        piece.texture = graphic.MainTexture();
        const std::vector<Vertex2D>& vertices = graphic.DrawnVertices();
        piece.placements = graphic.Placements();
        piece.place.reset();
        if (indices.empty()) {
            continue;
        }
        piece.place = batcher.Draw(piece.texture, vertices, indices);
        batchesKept_ = batchesKept_ && piece.place.has_value();
    }
    batcher.StopKeeping();
}

}  // namespace engine
