#include "game/JetPlume.h"

#include "engine/core/Delegate.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "game/GameCore.h"

namespace {

constexpr float kStartScale = 0.4f;
constexpr float kFullScale = 2.2f;
constexpr float kOpacity = 0.9f;

}  // namespace

void JetPlume::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("isLeft", isLeft);
}

int JetPlume::JetMessage() const {
    return isLeft ? BrixMsg::MsgName::MSG_LEFT_BUTTON : BrixMsg::MsgName::MSG_RIGHT_BUTTON;
}

engine::SpriteRenderer* JetPlume::Picture() const {
    return GetGameObject()->GetComponentInChildren<engine::SpriteRenderer>();
}

void JetPlume::Start() {
    BrixMsg::MsgDispatcher::RegisterLogicMsg(this, JetMessage(), BIND(this, &JetPlume::Burst));
    if (engine::SpriteRenderer* picture = Picture()) {
        engine::Color hidden = picture->GetColor();
        hidden.a = 0;
        picture->SetColor(hidden);
    }
}

void JetPlume::OnDestroy() {
    BrixMsg::MsgDispatcher::UnRegisterLogicMsg(this, JetMessage(), BIND(this, &JetPlume::Burst));
}

void JetPlume::Burst(BrixMsg::IMsgParam* param) {
    (void)param;
    engine::SpriteRenderer* picture = Picture();
    const GameCore* core = GetGameObject()->GetComponentInParent<GameCore>();
    if (!picture || !core) {
        return;
    }
    const engine::Vector2 nozzle = core->BubblePosition(isLeft);
    engine::Transform* transform = GetTransform();
    transform->SetPosition({nozzle.x, nozzle.y - 0.5f, transform->Position().z});
    transform->SetRotation(engine::math::FromEuler({0, 0, isLeft ? -kLeanDegrees : kLeanDegrees}));
    transform->SetLocalScale(engine::Vector3(kStartScale));
    engine::Color shown = picture->GetColor();
    shown.a = kOpacity;
    picture->SetColor(shown);
    if (grow_) {
        grow_->Kill();
    }
    if (fade_) {
        fade_->Kill();
    }
    grow_ = engine::DoScale(transform, kFullScale, kGrowSeconds);
    fade_ = engine::DoFade(picture, 0.0f, kFadeSeconds);
    fade_->SetDelay(kHoldSeconds);
}
