#include "engine/ui/UiSpace.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr float kReferenceWorldHeight = 19.2f;

}  // namespace

const Camera* UiSpace::MainCamera() {
    static Ref<Camera> cached;
    const Camera* camera = cached.Get();
    if (!camera || !camera->IsActiveAndEnabled() ||
        !camera->GetGameObject()->CompareTag("MainCamera")) {
        cached = Camera::Main();
        camera = cached.Get();
    }
    return camera;
}

Vector2 UiSpace::ScreenSize() {
    if (const RenderSystem* renders = RenderSystem::Current()) {
        return {static_cast<float>(renders->ScreenWidth()),
                static_cast<float>(renders->ScreenHeight())};
    }
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float UiSpace::ViewWorldHeight(const Camera* camera) {
    return camera && camera->orthographic ? 2 * camera->orthographicSize : kReferenceWorldHeight;
}

Vector3 UiSpace::ScreenToWorld(const Vector2& screenPoint) {
    if (const Camera* camera = MainCamera()) {
        const float toPlane = -camera->GetTransform()->Position().z;
        Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, toPlane});
        world.z = 0;
        return world;
    }
    const Vector2 screen = ScreenSize();
    const float unitsPerPixel = kReferenceWorldHeight / std::max(screen.y, 1.0f);
    const Vector2 centred = (screenPoint - screen * 0.5f) * unitsPerPixel;
    return {centred.x, centred.y, 0};
}

Vector2 UiSpace::WorldToScreen(const Vector3& worldPoint) {
    if (const Camera* camera = MainCamera()) {
        return Vector2(camera->WorldToScreenPoint(worldPoint));
    }
    const Vector2 screen = ScreenSize();
    const float pixelsPerUnit = std::max(screen.y, 1.0f) / kReferenceWorldHeight;
    return Vector2(worldPoint) * pixelsPerUnit + screen * 0.5f;
}

Vector2 UiSpace::ScreenToLocalPoint(const RectTransform& rect, const Vector2& screenPoint) {
    return Vector2(rect.InverseTransformPoint(ScreenToWorld(screenPoint)));
}

bool UiSpace::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint) {
    const Vector2 local = ScreenToLocalPoint(rect, screenPoint);
    const Rect& r = rect.GetRect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y &&
           local.y <= r.y + r.height;
}

}  // namespace engine
