#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Collects flat geometry (images, text, custom UI meshes) and sends it to the renderer in as few
// draws as possible: consecutive pieces with the same texture, material and clip go together.
// Textures and materials passed in must stay alive until the batcher is flushed (the end of the
// overlay pass that hands it out).
//
// A drawer whose pieces seldom change can keep the batches it made (StartKeeping ..
// StopKeeping) and hand them on again later (DrawKept), writing anew in place only the pieces
// that changed (Kept::Rewrite): the renderer gets the same batches as drawing every piece again
// would give it.
class Batcher2D {
public:
    using Submit = std::function<void(const Batch2D&)>;
    explicit Batcher2D(Submit submit) : submit_(std::move(submit)) {}

    // Where a piece went among the batches: its vertices and indices, and the first vertex of
    // its batch, which its indices count from.
    struct PiecePlace {
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t batchFirstVertex = 0;
    };

    // Batches made while keeping, as they were handed on.
    class Kept {
    public:
        // Writes a piece anew where it went. False when it no longer fits there (another
        // number of vertices or indices, or indices that name vertices it does not have): what
        // is kept is then partly written and has to be made again.
        bool Rewrite(const PiecePlace& place, std::span<const Vertex2D> vertices,
                     std::span<const std::uint32_t> indices);

    private:
        friend class Batcher2D;
        struct Batch {
            const Texture* texture;
            const Material* material;
            std::optional<IntRect> clip;
            std::uint32_t firstVertex;
            std::uint32_t vertexEnd;
            std::uint32_t firstIndex;
            std::uint32_t indexEnd;
        };
        std::vector<Vertex2D> vertices_;
        std::vector<std::uint32_t> indices_;
        std::vector<Batch> batches_;
    };

    // Window pixels that later draws may touch; none: the whole window.
    void SetClip(std::optional<IntRect> clip);
    const std::optional<IntRect>& Clip() const { return clip_; }

    // Triangles; indices name `vertices` three at a time. Out-of-range indices drop the piece
    // (no place returned).
    std::optional<PiecePlace> Draw(const Texture* texture, std::span<const Vertex2D> vertices,
                                   std::span<const std::uint32_t> indices,
                                   const Material* material = nullptr);
    // Corners in order lower left, upper left, upper right, lower right.
    void DrawQuad(const Texture* texture, const std::array<Vertex2D, 4>& corners,
                  const Material* material = nullptr);

    void Flush();
    int SubmittedBatches() const { return submitted_; }
    // Back to the state of a new batcher (nothing pending, no clip, no batches counted), keeping
    // the buffers' capacity so that a batcher used pass after pass stops allocating.
    void Reset();

    // From here to StopKeeping every batch handed on is also kept in `kept`, in place of what
    // it held (its buffers' capacity is reused). Flushes what is pending first.
    void StartKeeping(Kept& kept);
    void StopKeeping();
    // Hands the kept batches on again, as they were made, after flushing what is pending.
    void DrawKept(const Kept& kept);

private:
    using Batch = Kept::Batch;
    void SubmitBatch(const Batch& batch, std::span<const Vertex2D> vertices,
                     std::span<const std::uint32_t> indices);
    void TradeBuffers(Kept& kept);

    Submit submit_;
    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    // Where the pending batch starts in the buffers: past the batches kept so far.
    std::uint32_t batchFirstVertex_ = 0;
    std::uint32_t batchFirstIndex_ = 0;
    const Texture* texture_ = nullptr;
    const Material* material_ = nullptr;
    std::optional<IntRect> clip_;
    Kept* keeping_ = nullptr;
    int submitted_ = 0;
};

}  // namespace engine
