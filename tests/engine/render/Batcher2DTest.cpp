#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Batcher2D.h"
#include "engine/render/Texture2D.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {
namespace {

// What one submitted batch held, copied out of the batcher's buffers.
struct Submitted {
    const Texture* texture;
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
};

class Batcher2DTest : public EngineTest {
protected:
    // A quad of four vertices at x = `left` .. `left` + 1.
    static std::vector<Vertex2D> Quad(float left) {
        return {{{left, 0, 0}}, {{left, 1, 0}}, {{left + 1, 1, 0}}, {{left + 1, 0, 0}}};
    }
    static constexpr std::uint32_t kQuad[] = {0, 1, 2, 2, 3, 0};

    std::vector<Submitted> batches_;
    Batcher2D batcher_{[this](const Batch2D& batch) {
        batches_.push_back({batch.texture,
                            {batch.vertices.begin(), batch.vertices.end()},
                            {batch.indices.begin(), batch.indices.end()}});
    }};
    Texture2D first_{2, 2};
    Texture2D second_{2, 2};
};

TEST_F(Batcher2DTest, PiecesWithOneTextureGoTogetherAndTheirIndicesFollowTheirVertices) {
    batcher_.Draw(&first_, Quad(0), kQuad);
    batcher_.Draw(&first_, Quad(5), kQuad);
    batcher_.Draw(&second_, Quad(9), kQuad);
    batcher_.Flush();

    ASSERT_EQ(batches_.size(), 2u);
    EXPECT_EQ(batches_[0].texture, &first_);
    ASSERT_EQ(batches_[0].vertices.size(), 8u);
    EXPECT_EQ(batches_[0].indices,
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    // The second piece's indices name its own corners, now at 4 to 7.
    EXPECT_EQ(batches_[0].vertices[4].position.x, 5);
    EXPECT_EQ(batches_[0].vertices[6].position.x, 6);
    EXPECT_EQ(batches_[1].texture, &second_);
    EXPECT_EQ(batches_[1].indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(batches_[1].vertices[0].position.x, 9);
}

TEST_F(Batcher2DTest, APieceNamingMissingVerticesIsDroppedWithoutBreakingTheBatch) {
    struct Case {
        const char* fault;
        std::vector<std::uint32_t> indices;
    };
    const std::vector<Case> cases = {
        {"index past the last vertex", {0, 1, 4}},
        {"not whole triangles", {0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        batches_.clear();
        testsupport::LogCapture log;
        batcher_.Draw(&first_, Quad(0), kQuad);
        batcher_.Draw(&second_, Quad(3), c.indices);
        batcher_.Draw(&first_, Quad(6), kQuad);
        batcher_.Flush();
        ASSERT_EQ(batches_.size(), 1u);
        EXPECT_EQ(batches_[0].texture, &first_);
        EXPECT_EQ(batches_[0].vertices.size(), 8u);
        EXPECT_EQ(batches_[0].indices.size(), 12u);
        EXPECT_EQ(batches_[0].vertices[4].position.x, 6);
        EXPECT_EQ(log.LinesContaining("piece dropped").size(), 1u);
    }
}

}  // namespace
}  // namespace engine::testing
