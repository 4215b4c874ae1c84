#include "game/RingController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Renderer.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"
#include "game/GameConfig.h"
#include "game/SteeringDirection.h"

namespace {

constexpr std::string_view kTargetTag = "Target";
constexpr std::string_view kRingCentre = "_RingCentre";
constexpr std::string_view kRingAxis = "_RingAxis";

bool IsTarget(const engine::Collider& other) {
    return other.GetGameObject()->CompareTag(kTargetTag);
}

}  // namespace

void RingController::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("m_Rigidbody", m_Rigidbody);
}

void RingController::Awake() {
    ShowSpheres(false);
}

void RingController::Start() {
    m_Rigidbody = GetGameObject()->GetComponent<engine::Rigidbody>();
    m_color = UnusedPaletteColor();
    const engine::Vector3 angles{static_cast<float>(engine::Random::Range(65, 150)),
                                 static_cast<float>(engine::Random::Range(-180, 180)),
                                 static_cast<float>(engine::Random::Range(-180, 180))};
    GetTransform()->SetRotation(engine::math::FromEuler(angles));
    Paint();
    ShowSpheres(true);
}

// Any palette colour that no other ring under the same parent wears, each as likely; when the
// rings outnumber the palette, any palette colour.
engine::Color RingController::UnusedPaletteColor() const {
    std::array<bool, kPalette.size()> taken{};
    const engine::Transform* parent = GetTransform()->Parent();
    for (int i = 0; parent && i < parent->ChildCount(); ++i) {
        const auto* other = parent->GetChild(i)->GetGameObject()->GetComponent<RingController>();
        for (std::size_t c = 0; other && other != this && c < kPalette.size(); ++c) {
            taken[c] = taken[c] || other->m_color == kPalette[c];
        }
    }
    std::array<std::size_t, kPalette.size()> free{};
    std::size_t freeCount = 0;
    for (std::size_t c = 0; c < kPalette.size(); ++c) {
        if (!taken[c]) {
            free[freeCount++] = c;
        }
    }
    if (freeCount == 0) {
        return kPalette[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(kPalette.size())))];
    }
    return kPalette[free[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(freeCount)))]];
}

// Each renderer gets its own copy of the material, so every ring keeps its own colour. The copy
// also learns where the ring's centre and axis lie in the sphere's own space, so the ring's
// shader lights the chain of spheres as one smooth ring.
void RingController::Paint() {
    const engine::Vector3 centre = GetTransform()->Position();
    const engine::Vector3 axis = GetTransform()->Forward();
    for (engine::Renderer* renderer : GetGameObject()->GetComponentsInChildren<engine::Renderer>(
             /*includeInactive=*/true)) {
        engine::Material* material = renderer->GetMaterial();
        if (!material) {
            continue;
        }
        material->SetColor(m_color);
        const engine::Transform* sphere = renderer->GetTransform();
        material->SetVector(kRingCentre, engine::Vector4(sphere->InverseTransformPoint(centre), 0));
        material->SetVector(kRingAxis, engine::Vector4(sphere->InverseTransformDirection(axis), 0));
    }
}

void RingController::ShowSpheres(bool shown) {
    for (engine::Renderer* renderer : GetGameObject()->GetComponentsInChildren<engine::Renderer>(
             /*includeInactive=*/true)) {
        renderer->SetEnabled(shown);
    }
}

void RingController::FixedUpdate() {
    GameConfig* config = GameConfig::Instance();
    if (!m_Rigidbody || !config || !config->IsGravity()) {
        return;
    }
    speed = config->GravityValue() * 0.8f;
    m_Rigidbody->AddForce(SteeringDirection() * engine::Time::FixedDeltaTime() * speed,
                          engine::ForceMode::Impulse);
}

void RingController::OnTriggerStay(engine::Collider& other) {
    if (!IsTarget(other) || isEnter) {
        return;
    }
    t += engine::Time::FixedDeltaTime();
    // Fifty float steps of 0.02 add up to just under 1, and a ring that stayed its second counts.
    if (t >= kSettleSeconds - kStepRounding) {
        t = 0;
        SetIsEnter(true);
        engine::Debug::Log("套进去了！！");
    }
}

void RingController::OnTriggerExit(engine::Collider& other) {
    if (!IsTarget(other)) {
        return;
    }
    t = 0;
    if (isEnter) {
        engine::Debug::Log("又出来了！！");
    }
    SetIsEnter(false);
}

void RingController::SetIsEnter(bool value) {
    isEnter = value;
    BrixMsg::RingParam param;
    param.ringObj = GetGameObject();
    if (value) {
        if (Brix_Framework::AppConfig::isVibrate) {
            engine::Haptics::Success();
        }
        if (auto* audio = Brix_Framework::AudioManager::Instance()) {
            audio->PlayPreloadAudio("correct", {}, 1.0f);
        }
        BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_RING_ENTER, &param);
    } else {
        BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_RING_EXIT, &param);
    }
}
