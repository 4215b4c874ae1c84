#include "framework/core/detail/TimerDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/core/Timer.h"

namespace Brix_Framework {

TimerDriver* TimerDriver::Get() {
    if (!_instance) {
        engine::Scene* scene = engine::Scene::Active();
        _instance = scene ? scene->FindObjectOfType<TimerDriver>() : nullptr;
    }
    if (!_instance) {
        if (engine::GameObject* entity = engine::GameObject::Create("TimerEntity")) {
            _instance = entity->AddComponent<TimerDriver>();
        }
    }
    return _instance.Get();
}

void TimerDriver::Awake() {
    _instance = this;
}

void TimerDriver::Update() {
    Timer::UpdateAllTimer();
}

}  // namespace Brix_Framework
