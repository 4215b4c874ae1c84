#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

IntRect LetterboxedRect(int screenWidth, int screenHeight) {
    const float referenceAspect = Camera::kReferenceWidth / Camera::kReferenceHeight;
    const float screenAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    if (screenAspect > referenceAspect) {
        const int width = static_cast<int>(std::lround(screenHeight * referenceAspect));
        return {(screenWidth - width) / 2, 0, width, screenHeight};
    }
    const int height = static_cast<int>(std::lround(screenWidth / referenceAspect));
    return {0, (screenHeight - height) / 2, screenWidth, height};
}

}  // namespace

void Camera::Visit(FieldVisitor& visitor) {
    visitor.Field("orthographic", orthographic);
    visitor.Field("orthographicSize", orthographicSize);
    visitor.Field("fieldOfView", fieldOfView);
    visitor.Field("nearClipPlane", nearClipPlane);
    visitor.Field("farClipPlane", farClipPlane);
    visitor.Field("backgroundColor", backgroundColor);
    visitor.Field("clearFlags", clearFlags);
    visitor.Field("depth", depth);
    visitor.Field("rect", rect);
    visitor.Field("letterbox", letterbox);
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras;
    AllCameras(cameras);
    return cameras;
}

void Camera::AllCameras(std::vector<Camera*>& cameras) {
    cameras.clear();
    Scene* scene = Scene::Active();
    if (!scene) {
        return;
    }
    scene->ForEachKnownObjectOfType<Camera>([&cameras](Camera& camera) {
        if (!camera.IsActiveAndEnabled()) {
            return;
        }
        // Inserted after every camera of the same depth: creation order breaks ties, and
        // unlike a stable sort this needs no scratch memory.
        const auto position = std::upper_bound(
            cameras.begin(), cameras.end(), camera.depth,
            [](float depth, const Camera* existing) { return depth < existing->depth; });
        cameras.insert(position, &camera);
    });
}

Camera* Camera::Main() {
    Scene* scene = Scene::Active();
    if (!scene) {
        return nullptr;
    }
    Camera* main = nullptr;
    scene->ForEachKnownObjectOfType<Camera>([&main](Camera& camera) {
        if (camera.IsActiveAndEnabled() && camera.GetGameObject()->CompareTag("MainCamera")) {
            main = &camera;
        }
        return main == nullptr;
    });
    return main;
}

IntRect Camera::PixelRect() const {
    const RenderSystem* system = RenderSystem::Current();
    const PixelRectInputs inputs{system ? system->ScreenWidth() : Screen::Width(),
                                 system ? system->ScreenHeight() : Screen::Height(), rect,
                                 letterbox};
    if (!(inputs == pixelRectInputs_)) {
        pixelRect_ = WorkOutPixelRect(inputs);
        pixelRectInputs_ = inputs;
    }
    return pixelRect_;
}

IntRect Camera::WorkOutPixelRect(const PixelRectInputs& inputs) const {
    if (inputs.screenWidth <= 0 || inputs.screenHeight <= 0) {
        return {};
    }
    const IntRect frame = inputs.letterbox
                              ? LetterboxedRect(inputs.screenWidth, inputs.screenHeight)
                              : IntRect{0, 0, inputs.screenWidth, inputs.screenHeight};
    const auto part = [](int origin, int size, float from, float to) {
        from = std::clamp(from, 0.0f, 1.0f);
        to = std::clamp(to, from, 1.0f);
        const int start = origin + static_cast<int>(std::lround(size * from));
        const int end = origin + static_cast<int>(std::lround(size * to));
        return std::pair{start, end - start};
    };
    const Vector4& area = inputs.rect;
    const auto [x, width] = part(frame.x, frame.width, area.x, area.x + area.z);
    const auto [y, height] = part(frame.y, frame.height, area.y, area.y + area.w);
    return {x, y, width, height};
}

float Camera::Aspect() const {
    const IntRect pixels = PixelRect();
    return pixels.height > 0 ? static_cast<float>(pixels.width) / pixels.height
                             : kReferenceWidth / kReferenceHeight;
}

Matrix4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    if (view_.localVersion != t->LocalVersion() || view_.worldVersion != t->WorldVersion()) {
        const Matrix4 cameraToWorld =
            glm::translate(Matrix4(1), t->Position()) * glm::mat4_cast(t->Rotation());
        // The camera looks along its +z; the projection expects the view looking along -z.
        view_.matrix = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
        view_.localVersion = t->LocalVersion();
        view_.worldVersion = t->WorldVersion();
    }
    return view_.matrix;
}

Matrix4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = halfHeight * aspect;
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane,
                          farClipPlane);
    }
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = ProjectionMatrix() * view;
    const Vector3 ndc = clip.w != 0 ? Vector3(clip) / clip.w : Vector3(clip);
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -view.z};
}

// Worked out from the camera's own measures, not by inverting its matrices: the inverse's rounding
// follows the screen's shape, and a point at the screen's bottom edge must land on the same height
// in a window of any shape as in a run without one.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float distance = viewport.z;
    const float halfHeight =
        orthographic ? orthographicSize : distance * std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
    const float halfWidth = halfHeight * Aspect();
    const Vector3 local((viewport.x * 2 - 1) * halfWidth, (viewport.y * 2 - 1) * halfHeight,
                        distance);
    const Transform* t = GetTransform();
    return t->Position() + t->Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const IntRect pixels = PixelRect();
    if (pixels.width <= 0 || pixels.height <= 0) {
        return {0, 0, screen.z};
    }
    return {(screen.x - pixels.x) / pixels.width, (screen.y - pixels.y) / pixels.height, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const IntRect pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height,
            viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, farClipPlane});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
