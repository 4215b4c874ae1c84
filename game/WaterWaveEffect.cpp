#include "game/WaterWaveEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

void WaterWaveEffect::Visit(engine::FieldVisitor& visitor) {
    PostEffectBase::Visit(visitor);
    visitor.Field("distanceFactor", distanceFactor);
    visitor.Field("timeFactor", timeFactor);
    visitor.Field("totalFactor", totalFactor);
    visitor.Field("waveWidth", waveWidth);
    visitor.Field("waveSpeed", waveSpeed);
    visitor.Field("waveStartTime", waveStartTime);
    visitor.Field("startPos", startPos);
}

float WaterWaveEffect::CurrentWaveDistance() const {
    return (engine::Time::GameTime() - waveStartTime) * waveSpeed;
}

bool WaterWaveEffect::ChangesPicture(int width, int height) const {
    const float distance = CurrentWaveDistance();
    // The shader's fade: nothing moves from a distance of 1 on.
    if (distance >= 1) {
        return false;
    }
    // As the shader measures: in picture heights, with the ring as thick as it makes it.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float ringHalfWidth = std::max(waveWidth, 1e-4f);
    const engine::Vector2 centre{startPos.x, startPos.y};
    const engine::Vector2 toNearest =
        (glm::clamp(centre, 0.0f, 1.0f) - centre) * engine::Vector2(aspect, 1);
    const engine::Vector2 toFarthest =
        glm::max(centre, engine::Vector2(1) - centre) * engine::Vector2(aspect, 1);
    return distance + ringHalfWidth > glm::length(toNearest) &&
           distance - ringHalfWidth < glm::length(toFarthest);
}

void WaterWaveEffect::Update() {
    if (!engine::Input::PointerHeld()) {
        return;
    }
    engine::EventSystem* events = engine::EventSystem::Current();
    if (events && events->IsPointerOverGameObject()) {
        return;
    }
    const engine::Vector2 centre = PointerInPicture();
    startPos = {centre.x, centre.y, 0, 0};
    waveStartTime = engine::Time::GameTime();
}

engine::Vector2 WaterWaveEffect::PointerInPicture() const {
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    // The picture the shader sees is the camera's, which a window of another shape letterboxes;
    // measured against it the wave starts right under the finger.
    if (const auto* camera = GetGameObject()->GetComponent<engine::Camera>()) {
        const engine::Vector3 viewport = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
        return {viewport.x, viewport.y};
    }
    return {pointer.x / static_cast<float>(engine::Screen::Width()),
            pointer.y / static_cast<float>(engine::Screen::Height())};
}

void WaterWaveEffect::SetMaterialValues(engine::Material& material) {
    material.SetFloat("_distanceFactor", distanceFactor);
    material.SetFloat("_timeFactor", timeFactor);
    material.SetFloat("_totalFactor", totalFactor);
    material.SetFloat("_waveWidth", waveWidth);
    material.SetFloat("_curWaveDis", CurrentWaveDistance());
    material.SetVector("_startPos", startPos);
}
