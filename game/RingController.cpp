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

bool IsTarget(const engine::Collider& other) {
    return other.GetGameObject()->CompareTag(kTargetTag);
}

}  // namespace

void RingController::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("m_Rigidbody", m_Rigidbody);
}

void RingController::Start() {
    m_Rigidbody = GetGameObject()->GetComponent<engine::Rigidbody>();
    m_color = {engine::Random::Range(0.0f, 1.0f), engine::Random::Range(0.0f, 1.0f),
               engine::Random::Range(0.0f, 1.0f), 1.0f};
    const engine::Vector3 angles{static_cast<float>(engine::Random::Range(65, 150)),
                                 static_cast<float>(engine::Random::Range(-180, 180)),
                                 static_cast<float>(engine::Random::Range(-180, 180))};
    GetTransform()->SetRotation(engine::math::FromEuler(angles));
    Paint();
}

// Each renderer gets its own copy of the material, so every ring keeps its own colour.
void RingController::Paint() {
    for (engine::Renderer* renderer : GetGameObject()->GetComponentsInChildren<engine::Renderer>(
             /*includeInactive=*/true)) {
        if (engine::Material* material = renderer->GetMaterial()) {
            material->SetColor(m_color);
        }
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
