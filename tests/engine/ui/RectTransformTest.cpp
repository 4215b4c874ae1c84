#include <array>

#include "UiTestFixture.h"
#include "engine/ui/Image.h"

namespace engine::testing {
namespace {

class RectTransformTest : public UiTest {};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RectTransformTest, TheCanvasCoversTheReferenceScreenInPlayfieldUnits) {
    EXPECT_EQ(CanvasRect()->Size(), Vector2(1080, 1920));
    const auto corners = CanvasRect()->GetWorldCorners();
    ExpectNear(corners[0], {-5.4f, -9.6f, 0});
    ExpectNear(corners[2], {5.4f, 9.6f, 0});
}

TEST_F(RectTransformTest, LocalCornersFollowAnchorsPivotAndSize) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vector3 lowerLeft, upperRight;  // local corners
        Vector2 localPosition;          // in the canvas (1080 x 1920, centred)
    };
    const Case cases[] = {
        // Centred, fixed size.
        {{0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {-50, -25, 0},
         {50, 25, 0},
         {10, 20}},
        // Pivot in the lower left corner, anchored to the canvas's lower left.
        {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}, {0, 0, 0}, {100, 50, 0}, {-510, -920}},
        // Stretched over the full width, 200 high, hugging the top.
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 200}, {-520, -200, 0}, {520, 0, 0}, {0, 960}},
        // Stretched over everything with a 10 unit margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-530, -950, 0}, {530, 950, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        auto* rect = Add<RectTransform>("element", {0, 0}, {0, 0});
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetAnchoredPosition(c.position);
        rect->SetSizeDelta(c.sizeDelta);
        const auto corners = rect->GetLocalCorners();
        SCOPED_TRACE(::testing::Message() << "anchors " << c.anchorMin.x << "," << c.anchorMin.y
                                          << " .. " << c.anchorMax.x << "," << c.anchorMax.y);
        ExpectNear(corners[0], c.lowerLeft);
        ExpectNear(corners[2], c.upperRight);
        ExpectNear(corners[1], {c.lowerLeft.x, c.upperRight.y, 0});
        ExpectNear(rect->LocalPosition(), {c.localPosition, 0});
    }
}

TEST_F(RectTransformTest, StretchedChildrenFollowTheirParentsSize) {
    auto* panel = Add<RectTransform>("panel", {0, 0}, {400, 300});
    auto* inner = Add<RectTransform>("inner", {0, 0}, {-20, -20}, panel);
    inner->SetAnchorMin({0, 0});
    inner->SetAnchorMax({1, 1});
    auto* corner = Add<RectTransform>("corner", {0, 0}, {10, 10}, inner);
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    EXPECT_EQ(inner->Size(), Vector2(380, 280));
    ExpectNear(corner->LocalPosition(), {190, 140, 0});

    panel->SetSizeDelta({600, 500});
    EXPECT_EQ(inner->Size(), Vector2(580, 480));
    ExpectNear(corner->LocalPosition(), {290, 240, 0});
}

TEST_F(RectTransformTest, WritingThePlainTransformMovesTheAnchoredPosition) {
    auto* rect = Add<RectTransform>("element", {0, 0}, {100, 100});
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(540, 960));
    rect->SetPosition({1, 2, 0});  // world units: 100 canvas units each
    ExpectNear({rect->AnchoredPosition(), 0}, {640, 1160, 0});
    ExpectNear(rect->Position(), {1, 2, 0});
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlacementOrTheAnchoredLayout) {
    auto* left = Add<RectTransform>("left", {-300, 0}, {200, 200});
    auto* element = Add<RectTransform>("element", {0, 0}, {0, 0}, left);
    element->SetAnchorMin({0, 0});
    element->SetAnchorMax({1, 1});
    const Vector3 world = element->Position();

    auto* right = Add<RectTransform>("right", {300, 0}, {400, 400});
    element->SetParent(right, true);
    ExpectNear(element->Position(), world, 1e-4f);
    EXPECT_EQ(element->Size(), Vector2(400, 400));  // still stretched, now over `right`

    element->SetAnchoredPosition({0, 0});
    element->SetParent(left, false);  // the anchored layout is kept: it fills `left`
    EXPECT_EQ(element->Size(), Vector2(200, 200));
    ExpectNear(element->Position(), left->Position(), 1e-4f);
}

TEST_F(RectTransformTest, BoundsOfARectInAnotherRectsSpace) {
    // A 100 x 50 target centred in a full-screen mask.
    auto* mask = Add<RectTransform>("mask", {0, 0}, {1080, 1920});
    auto* target = Add<RectTransform>("target", {0, 0}, {100, 50});
    UiBounds bounds = RectTransform::CalculateRelativeBounds(*mask, *target);
    ExpectNear(bounds.min, {-50, -25, 0});
    ExpectNear(bounds.max, {50, 25, 0});

    // Nested, scaled and rotated: the box grows around the turned rectangle.
    auto* holder = Add<RectTransform>("holder", {200, -100}, {10, 10});
    holder->SetLocalScale({2, 2, 1});
    auto* turned = Add<RectTransform>("turned", {0, 0}, {100, 50}, holder);
    turned->SetLocalEulerAngles({0, 0, 90});
    bounds = RectTransform::CalculateRelativeBounds(*mask, *turned);
    ExpectNear(bounds.min, {150, -200, 0});
    ExpectNear(bounds.max, {250, 0, 0});
}

TEST_F(RectTransformTest, ACopyKeepsItsAnchoredLayout) {
    auto* original = Add<RectTransform>("page", {5, 6}, {-100, -200});
    original->SetAnchorMin({0, 0});
    original->SetAnchorMax({1, 1});
    original->SetPivot({0.25f, 0.75f});
    auto* child = Add<Image>("child", {7, 8}, {30, 40}, original);
    child->SetColor({1, 0, 0, 0.5f});

    GameObject* copy = Instantiate(*original->GetGameObject(), CanvasRect());
    auto* rect = dynamic_cast<RectTransform*>(copy->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect->Pivot(), Vector2(0.25f, 0.75f));
    EXPECT_EQ(rect->Size(), Vector2(980, 1720));
    auto* copiedChild = copy->GetTransform()->GetChild(0)->GetGameObject();
    auto* childRect = dynamic_cast<RectTransform*>(copiedChild->GetTransform());
    ASSERT_NE(childRect, nullptr);
    EXPECT_EQ(childRect->AnchoredPosition(), Vector2(7, 8));
    EXPECT_EQ(childRect->Size(), Vector2(30, 40));
    EXPECT_EQ(copiedChild->GetComponent<Image>()->GetColor(), (Color{1, 0, 0, 0.5f}));
}

}  // namespace
}  // namespace engine::testing
