#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/ComponentLifecycle.h"

namespace engine {

Transform* Component::GetTransform() const {
    return gameObject_ ? gameObject_->GetTransform() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->ActiveInHierarchy() || !awoken_) {
        return;
    }
    if (enabled) {
        ComponentLifecycle::Activate(*this);
    } else {
        ComponentLifecycle::Deactivate(*this);
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    if (!gameObject_ || !gameObject_->GetScene() || !gameObject_->ActiveInHierarchy()) {
        return {};
    }
    return gameObject_->GetScene()->Coroutines().Start(gameObject_, this, std::move(coroutine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (gameObject_ && gameObject_->GetScene()) {
        gameObject_->GetScene()->Coroutines().Stop(handle);
    }
}

void Component::StopAllCoroutines() {
    if (gameObject_ && gameObject_->GetScene()) {
        gameObject_->GetScene()->Coroutines().StopAllStartedBy(this);
    }
}

}  // namespace engine
