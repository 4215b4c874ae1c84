#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/core/MsgInterfaces.h"

// The burst of water a jet shoots from its nozzle: on each press of its side's jet button it
// appears where that jet releases its bubbles (the tank's bottom corner), leaning into the tank,
// shoots up to full size and fades within about two thirds of a second. It sits on a child of the
// game object, whose GameCore knows the corners; its picture is on a child of its own, placed so
// that the water leaves the nozzle at this object's origin.
class JetPlume : public engine::Component, public BrixMsg::IMsgReceiver {
    WRT_COMPONENT(JetPlume)
public:
    static constexpr float kGrowSeconds = 0.15f;
    static constexpr float kHoldSeconds = 0.2f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kLeanDegrees = 18.0f;

    bool isLeft = true;

    void Visit(engine::FieldVisitor& visitor) override;

    // Handler of this side's jet message.
    void Burst(BrixMsg::IMsgParam* param);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int JetMessage() const;
    engine::SpriteRenderer* Picture() const;

    std::shared_ptr<engine::Tween> grow_;
    std::shared_ptr<engine::Tween> fade_;
};
