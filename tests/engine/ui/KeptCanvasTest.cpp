// A canvas hands the renderer the batches it made while nothing that shaped them changed,
// writing anew in place only the graphics whose vertices changed; whatever changes between
// frames must reach the renderer exactly as drawing every graphic anew would.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// One batch as the backend got it, copied whole.
struct Drawn {
    const Texture* texture;
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::optional<IntRect> clip;

    bool operator==(const Drawn& other) const {
        const auto sameVertex = [](const Vertex2D& a, const Vertex2D& b) {
            return a.position == b.position && a.uv == b.uv && a.color == b.color;
        };
        return texture == other.texture && indices == other.indices && clip == other.clip &&
               std::equal(vertices.begin(), vertices.end(), other.vertices.begin(),
                          other.vertices.end(), sameVertex);
    }
};
using Frame = std::vector<Drawn>;

void PrintTo(const Frame& frame, std::ostream* out) {
    for (const Drawn& batch : frame) {
        *out << "[" << batch.vertices.size() << " vertices, " << batch.indices.size() / 3
             << " triangles";
        if (!batch.vertices.empty()) {
            const Vertex2D& first = batch.vertices.front();
            *out << ", first at " << first.position.x << "," << first.position.y << " uv "
                 << first.uv.x << "," << first.uv.y << " alpha " << first.color.a;
        }
        *out << "] ";
    }
}

Drawn Copy(const Batch2D& batch) {
    return {batch.texture,
            {batch.vertices.begin(), batch.vertices.end()},
            {batch.indices.begin(), batch.indices.end()},
            batch.clip};
}

// A custom mesh over its rectangle: a quad, its first triangle alone, the quad with a spare
// vertex that no triangle names, or a triangle naming a vertex it does not have.
class Shape : public MeshGraphic {
    WRT_COMPONENT(Shape)
public:
    enum class Kind { Quad, Triangle, QuadAndSpare, Broken };
    void SetKind(Kind kind) {
        kind_ = kind;
        SetVerticesDirty();
    }

protected:
    void OnPopulateMesh(UiMesh& mesh) override {
        MeshGraphic::OnPopulateMesh(mesh);
        if (kind_ == Kind::QuadAndSpare) {
            mesh.AddVertex({0, 0, 0}, GetColor());
        } else if (kind_ == Kind::Broken) {
            mesh.AddTriangle(0, 1, 9);
        } else if (kind_ == Kind::Triangle) {
            const std::vector<Vertex2D> corners = mesh.Vertices();
            mesh.Clear();
            for (const Vertex2D& corner : corners) {
                mesh.AddVertex(corner.position, corner.color, corner.uv);
            }
            mesh.AddTriangle(0, 1, 2);
        }
    }

private:
    Kind kind_ = Kind::Quad;
};

// Draws nothing; keeps every 2D batch of the last frame whole.
class BatchKeeper final : public NullRenderer {
public:
    void BeginFrame(int, int) override { frame.clear(); }
    void Draw2D(const Batch2D& batch) override { frame.push_back(Copy(batch)); }

    Frame frame;
};

class KeptCanvasTest : public UiTest {
protected:
    // The page canvas joins the renderer at its first frame; canvases made after that draw after
    // it, in the order AllInDrawOrder lists them.
    KeptCanvasTest() { engine_.RunFrame(); }

    // An image, a texture, a row of labels and a panel of two images, over a second texture.
    struct Page {
        explicit Page(KeptCanvasTest& ui) : canvasRect(ui.CanvasRect()) {
            panel = ui.Add<RectTransform>("panel", {0, -300}, {600, 400});
            back = ui.Add<Image>("back", {0, 0}, {600, 400}, panel);
            icon = ui.Add<Image>("icon", {-200, 0}, {100, 100}, panel);
            icon->SetSprite(red);
            photo = ui.Add<RawImage>("photo", {200, 300}, {200, 200});
            photo->SetTexture(blueTexture);
            score = ui.Add<Text>("score", {0, 600}, {600, 100});
            score->SetText("Score 120");
            blank = ui.Add<Text>("blank", {0, 700}, {600, 100});
            shape = ui.Add<Shape>("shape", {400, 400}, {100, 100});
            hidden = ui.Add<Image>("hidden", {300, -600}, {80, 80});
            hidden->SetEnabled(false);
            popup = ui.Add<Image>("popup", {-300, -600}, {80, 80});
            popup->GetGameObject()->AddComponent<Canvas>();
            level = ui.Add<Text>("level", {0, 500}, {600, 100});
            level->SetText("Level 22");
        }

        RectTransform* canvasRect;
        std::shared_ptr<Texture2D> redTexture = std::make_shared<Texture2D>(4, 4);
        std::shared_ptr<Texture2D> blueTexture = std::make_shared<Texture2D>(4, 4);
        std::shared_ptr<Sprite> red = Sprite::FromTexture(redTexture);
        std::shared_ptr<Sprite> blue = Sprite::FromTexture(blueTexture);
        RectTransform* panel;
        Image* back;
        Image* icon;
        RawImage* photo;
        Text* score;
        Text* level;
        Text* blank;
        Shape* shape;
        Image* hidden;
        Image* popup;  // on a canvas of its own
    };

    // What drawing every graphic of every canvas anew gives, in the order the passes run.
    static Frame DrawnAnew() {
        Frame frame;
        Batcher2D batcher([&frame](const Batch2D& batch) { frame.push_back(Copy(batch)); });
        for (Canvas* canvas : Canvas::AllInDrawOrder()) {
            batcher.Reset();
            canvas->ForEachGraphic([&batcher](Graphic& graphic) { graphic.Draw(batcher); });
            batcher.Flush();
        }
        return frame;
    }

    BatchKeeper* keeper_ = new BatchKeeper;
    RenderSystem renders_{engine_, std::unique_ptr<RenderBackend>(keeper_)};
};

TEST_F(KeptCanvasTest, AChangeBetweenFramesDrawsAsDrawingEveryGraphicAnewWould) {
    struct Case {
        const char* what;
        std::function<void(Page&)> change;
    };
    const Case cases[] = {
        {"an image moved",
         [](Page& p) {
             p.icon->GetRectTransform()->SetAnchoredPosition({9, 9});
         }},
        {"the panel moved",
         [](Page& p) {
             p.panel->SetAnchoredPosition({50, -250});
         }},
        {"the panel scaled",
         [](Page& p) {
             p.panel->SetLocalScale({2, 2, 1});
         }},
        {"an image resized",
         [](Page& p) {
             p.icon->GetRectTransform()->SetSizeDelta({40, 160});
         }},
        {"an image recoloured",
         [](Page& p) {
             p.back->SetColor({0.2f, 0.4f, 0.6f, 1});
         }},
        {"an image faded",
         [](Page& p) {
             p.back->SetColor({1, 1, 1, 0.5f});
         }},
        {"an image tinted",
         [](Page& p) {
             p.icon->SetTint({0.5f, 0.5f, 0.5f, 1});
         }},
        {"an image given another sprite", [](Page& p) { p.icon->SetSprite(p.blue); }},
        {"a raw image given another texture", [](Page& p) { p.photo->SetTexture(p.redTexture); }},
        {"a raw image shows another part",
         [](Page& p) {
             p.photo->SetUvRect({0, 0, 0.5f, 0.5f});
         }},
        {"a label's digits changed", [](Page& p) { p.score->SetText("Score 987"); }},
        {"a label grew", [](Page& p) { p.score->SetText("Score 12,345"); }},
        {"a label emptied", [](Page& p) { p.level->SetText(""); }},
        {"a blank label filled", [](Page& p) { p.blank->SetText("Go"); }},
        {"a custom mesh down to one triangle",
         [](Page& p) { p.shape->SetKind(Shape::Kind::Triangle); }},
        {"a custom mesh with a spare vertex",
         [](Page& p) { p.shape->SetKind(Shape::Kind::QuadAndSpare); }},
        {"a label bolder", [](Page& p) { p.level->SetBold(true); }},
        {"a graphic disabled", [](Page& p) { p.icon->SetEnabled(false); }},
        {"a graphic enabled", [](Page& p) { p.hidden->SetEnabled(true); }},
        {"the panel deactivated", [](Page& p) { p.panel->GetGameObject()->SetActive(false); }},
        {"an image destroyed", [](Page& p) { Destroy(p.icon->GetGameObject()); }},
        // Drawn for the rest of the frame it was destroyed in, and gone by the next.
        {"an image component destroyed",
         [this](Page& p) {
             Destroy(p.back);
             engine_.RunFrame();
         }},
        {"an image added to an element",
         [](Page& p) { p.panel->GetGameObject()->AddComponent<Image>(); }},
        {"an element added",
         [this](Page& p) {
             Add<Image>("new", {0, 0}, {50, 50}, p.panel);
         }},
        {"siblings reordered", [](Page& p) { p.icon->GetTransform()->SetAsFirstSibling(); }},
        {"an image moved to another parent",
         [](Page& p) { p.icon->GetTransform()->SetParent(p.canvasRect, false); }},
        {"an image taken out of the canvas",
         [](Page& p) { p.icon->GetTransform()->SetParent(nullptr); }},
        {"a plain object with an image moved in",
         [this](Page& p) {
             GameObject* holder = GameObject::Create("holder");
             Add<Image>("carried", {0, 0}, {50, 50})
                 ->GetTransform()
                 ->SetParent(holder->GetTransform(), false);
             engine_.RunFrame();
             holder->GetTransform()->SetParent(p.panel, false);
         }},
        {"a plain object's children reordered",
         [this](Page& p) {
             GameObject* holder = GameObject::Create("holder");
             holder->GetTransform()->SetParent(p.panel, false);
             for (const char* name : {"first", "second"}) {
                 Add<Image>(name, {0, 0}, {50, 50})
                     ->GetTransform()
                     ->SetParent(holder->GetTransform(), false);
             }
             p.icon->SetSprite(nullptr);
             holder->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Image>()->SetSprite(
                 p.red);
             engine_.RunFrame();
             holder->GetTransform()->GetChild(1)->SetAsFirstSibling();
         }},
        {"the last label taken out of the canvas",
         [](Page& p) { p.level->GetTransform()->SetParent(nullptr); }},
        {"a nested canvas disabled",
         [](Page& p) { p.popup->GetGameObject()->GetComponent<Canvas>()->SetEnabled(false); }},
        {"the panel made a canvas of its own",
         [](Page& p) { p.panel->GetGameObject()->AddComponent<Canvas>(); }},
        {"the camera moved",
         [](Page&) {
             Camera::Main()->GetTransform()->SetPosition({3, 1, -10});
         }},
        {"the canvas scaler matches the width",
         [this](Page&) {
             auto* scaler = canvas_->GetGameObject()->GetComponent<CanvasScaler>();
             scaler->SetMatchWidthOrHeight(0);
             scaler->SetReferenceResolution({720, 1280});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Page page(*this);
            engine_.RunFrames(3);
            const Frame before = keeper_->frame;
            ASSERT_EQ(before, DrawnAnew());

            c.change(page);
            engine_.RunFrame();
            EXPECT_EQ(keeper_->frame, DrawnAnew());
            EXPECT_NE(keeper_->frame, before) << "the change shows";
            engine_.RunFrame();
            EXPECT_EQ(keeper_->frame, DrawnAnew()) << "and stays";
        }
        for (Transform* child : CanvasRect()->Children()) {
            Destroy(child->GetGameObject());
        }
        Camera::Main()->GetTransform()->SetPosition({0, 0, -10});
        auto* scaler = canvas_->GetGameObject()->GetComponent<CanvasScaler>();
        scaler->SetMatchWidthOrHeight(CanvasScaler().MatchWidthOrHeight());
        scaler->SetReferenceResolution(CanvasScaler().ReferenceResolution());
        engine_.RunFrame();
    }
}

TEST_F(KeptCanvasTest, WhatDidNotChangeIsHandedOnAsBeforeWithoutRebuildingOrPlacing) {
    Page page(*this);
    engine_.RunFrames(2);
    const Frame first = keeper_->frame;
    const int placements = page.score->Placements() + page.icon->Placements();
    engine_.RunFrames(3);
    EXPECT_EQ(keeper_->frame, first);
    EXPECT_EQ(page.score->Placements() + page.icon->Placements(), placements);
    int recorded = 0;
    for (const DrawRecord& record : renders_.LastFrameDraws()) {
        recorded += record.kind == DrawRecord::Kind::Overlay ? record.count : 0;
    }
    EXPECT_EQ(recorded, static_cast<int>(first.size()));
}

// Kept batches carry the clip they were made under; a pass under another clip makes them anew.
TEST_F(KeptCanvasTest, ACanvasDrawnUnderAnotherClipHandsItsBatchesOnUnderThatClip) {
    Page page(*this);
    engine_.RunFrame();
    Frame frame;
    Batcher2D batcher([&frame](const Batch2D& batch) { frame.push_back(Copy(batch)); });
    const std::optional<IntRect> clips[] = {std::nullopt, IntRect{0, 0, 100, 100},
                                            IntRect{10, 20, 30, 40}, std::nullopt};
    for (const std::optional<IntRect>& clip : clips) {
        frame.clear();
        batcher.Reset();
        batcher.SetClip(clip);
        canvas_->Draw(batcher);
        batcher.Flush();
        ASSERT_FALSE(frame.empty());
        for (const Drawn& batch : frame) {
            EXPECT_EQ(batch.clip, clip);
        }
    }
}

// A piece the batcher drops is not kept: each frame draws the canvas anew and warns again, as
// every frame did before.
TEST_F(KeptCanvasTest, AMeshNamingMissingVerticesWarnsAtEveryFrame) {
    Page page(*this);
    page.shape->SetKind(Shape::Kind::Broken);
    for (int frame = 0; frame < 3; ++frame) {
        const int before = Warnings("piece dropped");
        engine_.RunFrame();
        EXPECT_EQ(Warnings("piece dropped") - before, 1);
        EXPECT_EQ(keeper_->frame, DrawnAnew());
    }
}

}  // namespace
}  // namespace engine::testing
