#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/core/MsgInterfaces.h"

// A burst of light where a ring settles on a column: on each MSG_RING_ENTER a copy of the
// (inactive) template comes alive in front of the ring, beside the template; its picture
// sequence starts by itself, plays once and takes the copy away.
class RingSparkles : public engine::Component, public BrixMsg::IMsgReceiver {
    WRT_COMPONENT(RingSparkles)
public:
    engine::Ref<engine::GameObject> sparkle;

    void Visit(engine::FieldVisitor& visitor) override;

    // Handler of MSG_RING_ENTER; the payload is the ring's RingParam.
    void OnRingEnter(BrixMsg::IMsgParam* param);

protected:
    void Start() override;
    void OnDestroy() override;
};
