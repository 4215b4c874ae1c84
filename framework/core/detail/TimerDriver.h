#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Brix_Framework {

// Advances every live timer once per frame. Lives on an ordinary scene object ("TimerEntity"),
// so a scene change takes it along; the next new timer then brings a driver back.
class TimerDriver : public engine::Component {
    WRT_COMPONENT(TimerDriver)
public:
    // The recorded driver; when there is none, a driver found in the scene, or else a new one on
    // a new "TimerEntity". None only without a live scene.
    static TimerDriver* Get();

protected:
    void Awake() override;
    void Update() override;

private:
    static inline engine::Ref<TimerDriver> _instance;
};

}  // namespace Brix_Framework
