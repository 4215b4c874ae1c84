#include "game/pages/LockNudge.h"

#include "engine/core/Delegate.h"
#include "engine/core/FieldVisitor.h"
#include "engine/tween/Tweens.h"
#include "framework/audio/AudioManager.h"

void LockNudge::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("button", button);
    visitor.Field("icon", icon);
}

void LockNudge::Start() {
    if (engine::Button* tap = button.Get()) {
        tap->onClick.AddListener(BIND(this, &LockNudge::Nudge));
    }
}

void LockNudge::Nudge() {
    engine::Transform* lock = icon.Get();
    if (!lock) {
        return;
    }
    if (jump_) {
        jump_->Kill();
    }
    lock->SetLocalScale(engine::Vector3(kJumpScale));
    jump_ = engine::DoScale(lock, 1.0f, kJumpSeconds);
    if (auto* audio = Brix_Framework::AudioManager::Instance()) {
        audio->PlayCommonAudio("/Click.wav", nullptr, true, 1.0f);
    }
}
