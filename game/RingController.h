#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"
#include "framework/core/MsgInterfaces.h"

// One ring of the playfield: gives the ring its colour and first tilt, steers it by the device's
// tilt each physics step, and counts it as sitting on a column after one second inside a
// "Target" volume. Settling and leaving are announced on the bus.
class RingController : public engine::Component,
                       public engine::TriggerListener,
                       public BrixMsg::IMsgSender {
    WRT_COMPONENT(RingController)
public:
    static constexpr float kSettleSeconds = 1.0f;
    static constexpr float kStepRounding = 1e-4f;

    bool IsEnter() const { return isEnter; }

    engine::Ref<engine::Rigidbody> m_Rigidbody;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void SetIsEnter(bool value);
    void Paint();

    float speed = 0.8f;
    bool isEnter = false;
    engine::Color m_color;
    float t = 0;
};
