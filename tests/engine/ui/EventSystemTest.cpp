#include <vector>

#include "UiTestFixture.h"
#include "engine/platform/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"

namespace engine::testing {
namespace {

// A full-screen cover with a rectangular hole over a target: presses inside the hole pass
// through to what lies beneath, presses elsewhere are taken by the cover.
class HoleMask : public MeshGraphic {
    WRT_COMPONENT(HoleMask)
public:
    Ref<RectTransform> target;

    bool IsRaycastLocationValid(const Vector2& screenPoint) const override {
        const RectTransform* hole = target.Get();
        return !hole || !UiSpace::RectangleContainsScreenPoint(*hole, screenPoint);
    }

protected:
    void OnPopulateMesh(UiMesh& mesh) override {
        const RectTransform* hole = target.Get();
        if (!hole) {
            MeshGraphic::OnPopulateMesh(mesh);
            return;
        }
        const Rect r = GetRectTransform()->GetRect();
        const UiBounds b = RectTransform::CalculateRelativeBounds(*GetTransform(), *hole);
        const Vector3 corners[] = {{r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0},
                                   {r.x + r.width, r.y, 0},  {r.x, r.y, 0},
                                   {b.min.x, b.max.y, 0},    {b.max.x, b.max.y, 0},
                                   {b.max.x, b.min.y, 0},    {b.min.x, b.min.y, 0}};
        for (const Vector3& corner : corners) {
            mesh.AddVertex(corner, GetColor());
        }
        const std::uint32_t bands[][3] = {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6},
                                          {6, 2, 3}, {6, 3, 7}, {7, 3, 0}, {7, 0, 4}};
        for (const auto& t : bands) {
            mesh.AddTriangle(t[0], t[1], t[2]);
        }
    }
};

class EventSystemTest : public UiTest {
protected:
    Button* AddButton(const char* name, const Vector2& position, const Vector2& size,
                      std::vector<const char*>& clicks) {
        auto* button = Add<Image>(name, position, size)->GetGameObject()->AddComponent<Button>();
        button->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
        return button;
    }
    std::vector<const char*> clicks_;
};

TEST_F(EventSystemTest, APressGoesToTheTopmostTargetOnly) {
    AddButton("below", {0, 0}, {300, 300}, clicks_);
    AddButton("above", {100, 0}, {300, 300}, clicks_);  // a later sibling draws on top
    Tap({50, 0});                                       // where they overlap
    Tap({-120, 0});                                     // only the lower one
    Tap({400, 400});                                    // nothing
    EXPECT_EQ(clicks_, (std::vector<const char*>{"above", "below"}));
}

TEST_F(EventSystemTest, TargetsThatAreNotRaycastTargetsOrInactiveLetPressesThrough) {
    AddButton("below", {0, 0}, {300, 300}, clicks_);
    Image* decoration = Add<Image>("decoration", {0, 0}, {300, 300});
    Image* hidden = Add<Image>("hidden", {0, 0}, {300, 300});
    decoration->SetRaycastTarget(false);
    hidden->GetGameObject()->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(clicks_, (std::vector<const char*>{"below"}));
    decoration->SetRaycastTarget(true);
    Tap({0, 0});  // a plain image takes the press: nothing below hears it
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverThePressedControl) {
    AddButton("left", {-200, 0}, {200, 200}, clicks_);
    AddButton("right", {200, 0}, {200, 200}, clicks_);
    PressAt({-200, 0});
    engine_.RunFrame();
    MoveTo({200, 0});
    engine_.RunFrame();
    InputFeed::PointerUp();
    engine_.RunFrame();
    EXPECT_TRUE(clicks_.empty());
    // Sliding off and back on before the release still clicks.
    PressAt({-200, 0});
    engine_.RunFrame();
    MoveTo({200, 0});
    engine_.RunFrame();
    MoveTo({-150, 10});
    engine_.RunFrame();
    InputFeed::PointerUp();
    engine_.RunFrame();
    EXPECT_EQ(clicks_, (std::vector<const char*>{"left"}));
}

TEST_F(EventSystemTest, AMaskLetsPressesThroughItsHoleOnly) {
    Button* covered = AddButton("covered", {0, -600}, {260, 260}, clicks_);
    AddButton("elsewhere", {0, 600}, {260, 260}, clicks_);
    auto* mask = Add<HoleMask>("mask", {0, 0}, {0, 0});
    auto* maskRect = mask->GetRectTransform();
    maskRect->SetAnchorMin({0, 0});
    maskRect->SetAnchorMax({1, 1});

    Tap({0, -600});  // no hole yet: the mask takes every press
    EXPECT_TRUE(clicks_.empty());

    mask->target = static_cast<RectTransform*>(covered->GetTransform());
    mask->SetVerticesDirty();
    Tap({100, -650});
    Tap({0, 600});   // the other button stays covered
    Tap({0, -760});  // just outside the hole
    EXPECT_EQ(clicks_, (std::vector<const char*>{"covered"}));
    EXPECT_EQ(mask->Mesh().VertexCount(), 8);
    EXPECT_EQ(mask->Mesh().TriangleCount(), 8);
}

TEST_F(EventSystemTest, PointerOverUiFollowsTheRaycastTargets) {
    Add<Image>("panel", {0, 0}, {200, 200});
    MoveTo({0, 0});
    engine_.RunFrame();
    EXPECT_TRUE(events_.IsPointerOverGameObject());
    MoveTo({500, 900});
    engine_.RunFrame();
    EXPECT_FALSE(events_.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, AMappedKeyClicksItsControl) {
    Button* jump = AddButton("jump", {0, 0}, {100, 100}, clicks_);
    events_.MapKey(KeyCode::Space, jump);
    InputFeed::KeyPress(KeyCode::Space);
    engine_.RunFrames(2);
    jump->SetInteractable(false);
    InputFeed::KeyPress(KeyCode::Space);
    engine_.RunFrames(2);
    EXPECT_EQ(clicks_, (std::vector<const char*>{"jump"}));
}

TEST_F(EventSystemTest, APageCanvasIsAboveABackgroundCanvas) {
    GameObject* back = GameObject::Create("Background");
    back->AddComponent<RectTransform>();
    back->AddComponent<Canvas>()->SetBackground(true);
    back->AddComponent<CanvasScaler>();
    back->GetComponent<Canvas>()->SetSortingOrder(50);
    engine_.RunFrame();
    auto* behind = GameObject::Create("behind");
    auto* behindRect = behind->AddComponent<RectTransform>();
    behindRect->SetParent(back->GetTransform(), false);
    behindRect->SetSizeDelta({300, 300});
    behind->AddComponent<Image>();
    behind->AddComponent<Button>()->onClick.AddListener([this] { clicks_.push_back("behind"); });
    AddButton("front", {0, 0}, {100, 100}, clicks_);
    Tap({0, 0});
    Tap({0, 80});
    EXPECT_EQ(clicks_, (std::vector<const char*>{"front", "behind"}));
}

}  // namespace
}  // namespace engine::testing
