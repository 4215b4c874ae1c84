#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

using testing::EngineTest;

class CameraTest : public EngineTest {
protected:
    Camera* MakeCamera(const char* name = "Main Camera", Vector3 position = {0, 0, -10}) {
        GameObject* object = GameObject::Create(name);
        object->SetTag("MainCamera");
        object->GetTransform()->SetPosition(position);
        return object->AddComponent<Camera>();
    }

    RenderSystem renders_{engine_, std::make_unique<NullRenderer>()};
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(CameraTest, LetterboxKeepsThePortraitShapeInAnyWindow) {
    struct Case {
        int width, height;
        IntRect expected;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},    // the reference itself
        {540, 960, {0, 0, 540, 960}},        // same shape, smaller
        {1920, 1080, {656, 0, 608, 1080}},   // landscape: bars left and right
        {1080, 2400, {0, 240, 1080, 1920}},  // taller phone: bars above and below
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        renders_.SetScreenSize(c.width, c.height);
        EXPECT_EQ(camera->PixelRect(), c.expected);
    }
    camera->letterbox = false;
    renders_.SetScreenSize(1920, 1080);
    EXPECT_EQ(camera->PixelRect(), (IntRect{0, 0, 1920, 1080}));
    // The camera's own part of the picture, changed after the rectangle was asked for.
    camera->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(camera->PixelRect(), (IntRect{960, 0, 960, 1080}));
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    struct Case {
        const char* what;
        int screenWidth, screenHeight;
        Vector3 cameraPosition;
        Vector3 world;
        Vector3 screen;
        Vector3 cameraAngles{};
    };
    const Case cases[] = {
        {"centre", 1080, 1920, {0, 0, -10}, {0, 0, 0}, {540, 960, 10}},
        {"upper right corner", 1080, 1920, {0, 0, -10}, {5.4f, 9.6f, 0}, {1080, 1920, 10}},
        {"lower left corner", 1080, 1920, {0, 0, -10}, {-5.4f, -9.6f, 0}, {0, 0, 10}},
        {"one unit is 100 reference pixels", 1080, 1920, {0, 0, -10}, {1, -2, 0}, {640, 760, 10}},
        {"moved camera", 1080, 1920, {2, 3, -5}, {2, 3, 0}, {540, 960, 5}},
        {"half-size window", 540, 960, {0, 0, -10}, {1, 1, 0}, {320, 530, 10}},
        {"landscape window with bars", 1920, 1080, {0, 0, -10}, {0, 4.8f, 0}, {960, 810, 10}},
        {"in front of the plane", 1080, 1920, {0, 0, -10}, {0, 0, -4}, {540, 960, 6}},
        {"camera turned a quarter about its view axis",
         1080,
         1920,
         {0, 0, -10},
         {0, 1, 0},
         {640, 960, 10},
         {0, 0, 90}},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renders_.SetScreenSize(c.screenWidth, c.screenHeight);
        camera->GetTransform()->SetPosition(c.cameraPosition);
        camera->GetTransform()->SetEulerAngles(c.cameraAngles);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    }
}

TEST_F(CameraTest, TheViewFollowsTheCameraAndWhatCarriesIt) {
    Camera* camera = MakeCamera();
    GameObject* rig = GameObject::Create("Rig");
    camera->GetTransform()->SetParent(rig->GetTransform());
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {540, 960, 10});
    rig->GetTransform()->SetPosition({1, 0, 0});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {440, 960, 10});
    camera->GetTransform()->SetLocalPosition({0, 0, -4});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {440, 960, 4});
}

// The playfield's floor is placed at the view's bottom edge: a run without a window and a window of
// another shape must agree on its height to the last bit, or a recorded run plays out differently.
TEST_F(CameraTest, TheViewsTopAndBottomEdgesLieAtTheSameHeightWhateverTheWindowsShape) {
    Camera* camera = MakeCamera("Main Camera", {0.3f, 0.7f, -10});
    const float bottom = 0.7f - camera->orthographicSize;
    const float top = 0.7f + camera->orthographicSize;
    for (const auto& [width, height] :
         {std::pair{1080, 1920}, {720, 1280}, {1000, 1900}, {777, 1366}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        renders_.SetScreenSize(width, height);
        EXPECT_EQ(camera->ViewportToWorldPoint({0.5f, 0, 10}).y, bottom);
        EXPECT_EQ(camera->ViewportToWorldPoint({0.5f, 1, 10}).y, top);
    }
}

TEST_F(CameraTest, PerspectiveCameraRoundTripsAtTheGivenDistance) {
    Camera* camera = MakeCamera();
    camera->orthographic = false;
    const Vector3 world = camera->ScreenToWorldPoint({200, 1500, 10});
    EXPECT_NEAR(world.z, 0, 1e-3f);
    ExpectNear(camera->WorldToScreenPoint(world), {200, 1500, 10});
    // Farther points at the same pixel spread out from the view axis.
    const Vector3 farther = camera->ScreenToWorldPoint({200, 1500, 20});
    EXPECT_GT(std::abs(farther.x), std::abs(world.x));
}

TEST_F(CameraTest, AScreenPointsRayPassesThroughTheWorldPointsUnderThatPixel) {
    Camera* camera = MakeCamera("Main Camera", {1, 2, -10});
    for (const bool orthographic : {true, false}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera->orthographic = orthographic;
        const Vector3 pixel{200, 1500, 0};
        const Ray ray = camera->ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-3f);
        for (const float depth : {5.0f, 10.0f, 40.0f}) {
            const Vector3 onRay = ray.GetPoint(glm::dot(
                camera->ScreenToWorldPoint({pixel.x, pixel.y, depth}) - ray.origin, ray.direction));
            ExpectNear(onRay, camera->ScreenToWorldPoint({pixel.x, pixel.y, depth}));
        }
    }
    // Orthographic rays run straight along the view axis.
    camera->orthographic = true;
    ExpectNear(camera->ScreenPointToRay({0, 0, 0}).direction, {0, 0, 1});
}

TEST_F(CameraTest, MainIsTheActiveEnabledCameraTaggedMainCamera) {
    Camera* other = MakeCamera("Other");
    other->GetGameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);

    Camera* main = MakeCamera();
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->SetEnabled(true);
    main->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AllCamerasComeInDepthOrderThenCreationOrder) {
    Camera* front = MakeCamera("Front");
    front->depth = 5;
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    Camera* back = MakeCamera("Back");
    back->depth = -1;
    const std::vector<Camera*> expected{back, first, second, front};
    EXPECT_EQ(Camera::AllCameras(), expected);
}

TEST_F(CameraTest, CamerasFollowCamerasThatComeAndGoBetweenLookUps) {
    Camera* first = MakeCamera("First");
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{first}));
    EXPECT_EQ(Camera::Main(), first);

    Camera* second = MakeCamera("Second");
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{first, second}));
    first->GetGameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), second);

    second->SetEnabled(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{first}));
    EXPECT_EQ(Camera::Main(), nullptr);

    Destroy(first->GetGameObject());
    EXPECT_TRUE(Camera::AllCameras().empty()) << "a camera being destroyed is gone at once";
    engine_.RunFrame();
    second->SetEnabled(true);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{second}));
}

}  // namespace
}  // namespace engine
