#include "engine/core/detail/ComponentLifecycle.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
template <class F>
void Guarded(Component& c, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(c.ClassName()) + "." + hook + ": " + e.what());
    } catch (...) {
        Debug::LogException(std::string(c.ClassName()) + "." + hook + ": unknown exception");
    }
}
}  // namespace

void ComponentLifecycle::Awake(Component& c) {
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
}
void ComponentLifecycle::OnEnable(Component& c) {
    c.enableDelivered_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}
void ComponentLifecycle::Start(Component& c) {
    c.started_ = true;
    Guarded(c, "Start", [&] { c.Start(); });
}
void ComponentLifecycle::FixedUpdate(Component& c) {
    Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); });
}
void ComponentLifecycle::Update(Component& c) {
    Guarded(c, "Update", [&] { c.Update(); });
}
void ComponentLifecycle::LateUpdate(Component& c) {
    Guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
}
void ComponentLifecycle::OnDisable(Component& c) {
    c.enableDelivered_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}
void ComponentLifecycle::OnDestroy(Component& c) {
    Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}
void ComponentLifecycle::OnApplicationPause(Component& c, bool paused) {
    Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
}

void ComponentLifecycle::Activate(Component& c) {
    if (c.destroyPending_) {
        return;
    }
    if (GameObject* object = c.GetGameObject(); object && object->GetScene()) {
        object->GetScene()->NoteStartsMayBePending();
    }
    if (!c.awoken_) {
        Awake(c);
    }
    // Awake may have disabled, destroyed or deactivated it.
    if (c.enabled_ && !c.enableDelivered_ && !c.destroyPending_ && c.IsActiveAndEnabled()) {
        OnEnable(c);
    }
}

void ComponentLifecycle::Deactivate(Component& c) {
    if (c.enableDelivered_) {
        OnDisable(c);
    }
}

}  // namespace engine
