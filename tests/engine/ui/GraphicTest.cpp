#include <functional>
#include <vector>

#include "UiTestFixture.h"
#include "engine/render/Batcher2D.h"
#include "engine/ui/Image.h"

namespace engine::testing {
namespace {

class GraphicTest : public UiTest {
protected:
    // The vertices one draw of `graphic` hands on.
    static std::vector<Vertex2D> Drawn(Graphic& graphic) {
        std::vector<Vertex2D> drawn;
        Batcher2D batcher([&](const Batch2D& batch) {
            drawn.assign(batch.vertices.begin(), batch.vertices.end());
        });
        graphic.Draw(batcher);
        batcher.Flush();
        return drawn;
    }

    // The mesh put in the world where the graphic stands now, tinted.
    static std::vector<Vertex2D> Expected(Graphic& graphic) {
        const Matrix4 toWorld = graphic.GetTransform()->LocalToWorldMatrix();
        const Color& tint = graphic.Tint();
        std::vector<Vertex2D> expected;
        for (Vertex2D vertex : graphic.Mesh().Vertices()) {
            vertex.position = Vector3(toWorld * Vector4(vertex.position, 1));
            vertex.color = {vertex.color.r * tint.r, vertex.color.g * tint.g,
                            vertex.color.b * tint.b, vertex.color.a * tint.a};
            expected.push_back(vertex);
        }
        return expected;
    }

    static void ExpectSame(const std::vector<Vertex2D>& drawn,
                           const std::vector<Vertex2D>& expected) {
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(drawn[i].position.x, expected[i].position.x, 1e-4f);
            EXPECT_NEAR(drawn[i].position.y, expected[i].position.y, 1e-4f);
            EXPECT_NEAR(drawn[i].position.z, expected[i].position.z, 1e-4f);
            EXPECT_EQ(drawn[i].uv, expected[i].uv);
            EXPECT_EQ(drawn[i].color, expected[i].color);
        }
    }
};

// Drawing keeps the placed vertices from one frame to the next; whatever moves, recolours,
// resizes or tints the graphic must show in the next draw.
TEST_F(GraphicTest, ADrawFollowsEveryChangeSinceTheLastOne) {
    struct Case {
        const char* change;
        std::function<void(Image&, RectTransform& parent)> apply;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Image&, RectTransform&) {}},
        {"moved",
         [](Image& image, RectTransform&) {
             image.GetRectTransform()->SetAnchoredPosition({-80, 40});
         }},
        {"turned",
         [](Image& image, RectTransform&) {
             image.GetTransform()->SetLocalEulerAngles({0, 0, 30});
         }},
        {"parent moved",
         [](Image&, RectTransform& parent) {
             parent.SetAnchoredPosition({300, -200});
         }},
        {"parent scaled",
         [](Image&, RectTransform& parent) {
             parent.SetLocalScale({2, 0.5f, 1});
         }},
        {"resized",
         [](Image& image, RectTransform&) {
             image.GetRectTransform()->SetSizeDelta({10, 90});
         }},
        {"recoloured",
         [](Image& image, RectTransform&) {
             image.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
         }},
        {"tinted",
         [](Image& image, RectTransform&) {
             image.SetTint({0.5f, 0.5f, 0.5f, 1});
         }},
        {"moved to another parent",
         [](Image& image, RectTransform&) { image.GetTransform()->SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto* parent = Add<RectTransform>("parent", {100, 100}, {400, 400});
        Image* image = Add<Image>("image", {20, -30}, {50, 60}, parent);
        engine_.RunFrame();
        ExpectSame(Drawn(*image), Expected(*image));
        c.apply(*image, *parent);
        ExpectSame(Drawn(*image), Expected(*image));
        ExpectSame(Drawn(*image), Expected(*image));
        Destroy(image->GetGameObject());
        Destroy(parent->GetGameObject());
        engine_.RunFrame();
    }
}

}  // namespace
}  // namespace engine::testing
