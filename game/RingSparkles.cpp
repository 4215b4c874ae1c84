#include "game/RingSparkles.h"

#include "engine/core/Delegate.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/core/MsgParams.h"

void RingSparkles::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("sparkle", sparkle);
}

void RingSparkles::Start() {
    BrixMsg::MsgDispatcher::RegisterLogicMsg(this, BrixMsg::MsgName::MSG_RING_ENTER,
                                             BIND(this, &RingSparkles::OnRingEnter));
}

void RingSparkles::OnDestroy() {
    BrixMsg::MsgDispatcher::UnRegisterLogicMsg(this, BrixMsg::MsgName::MSG_RING_ENTER,
                                               BIND(this, &RingSparkles::OnRingEnter));
}

void RingSparkles::OnRingEnter(BrixMsg::IMsgParam* param) {
    const auto* ring = dynamic_cast<BrixMsg::RingParam*>(param);
    engine::GameObject* ringObject = ring ? ring->ringObj.Get() : nullptr;
    engine::GameObject* sparkleTemplate = sparkle.Get();
    if (!ringObject || !sparkleTemplate) {
        return;
    }
    engine::Transform* templateTransform = sparkleTemplate->GetTransform();
    const engine::Vector3 ringPosition = ringObject->GetTransform()->Position();
    // In front of the ring, at the template's depth.
    const engine::Vector3 position{ringPosition.x, ringPosition.y, templateTransform->Position().z};
    engine::GameObject* copy = engine::Instantiate(*sparkleTemplate, templateTransform->Parent(),
                                                   position, templateTransform->Rotation());
    copy->SetActive(true);
}
