#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"
#include "framework/core/MsgInterfaces.h"

// One ring of the playfield: gives the ring its colour and first tilt, steers it by the device's
// tilt each physics step, and counts it as sitting on a column after one second inside a
// "Target" volume. Settling and leaving are announced on the bus.
//
// The colour comes from a palette of colours that stand out from every background picture and
// from one another (in CIE Lab, at least 45 from any background pixel where rings float and 35
// from each other); a ring takes one that no other ring of its level wears. The spheres stay
// hidden until the ring has its colour and tilt, so no ring shows white and face-on first.
class RingController : public engine::Component,
                       public engine::TriggerListener,
                       public BrixMsg::IMsgSender {
    WRT_COMPONENT(RingController)
public:
    static constexpr float kSettleSeconds = 1.0f;
    static constexpr float kStepRounding = 1e-4f;

    static constexpr std::array<engine::Color, 8> kPalette{{
        {0.898f, 0.224f, 0.208f, 1},  // red
        {1.000f, 0.561f, 0.000f, 1},  // orange
        {1.000f, 0.839f, 0.000f, 1},  // yellow
        {0.486f, 0.859f, 0.227f, 1},  // lime
        {1.000f, 0.310f, 0.639f, 1},  // pink
        {0.706f, 0.361f, 1.000f, 1},  // violet
        {0.604f, 0.290f, 0.071f, 1},  // brown
        {1.000f, 0.702f, 0.541f, 1},  // peach
    }};

    bool IsEnter() const { return isEnter; }
    const engine::Color& RingColor() const { return m_color; }

    engine::Ref<engine::Rigidbody> m_Rigidbody;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void SetIsEnter(bool value);
    engine::Color UnusedPaletteColor() const;
    void Paint();
    void ShowSpheres(bool shown);

    float speed = 0.8f;
    bool isEnter = false;
    engine::Color m_color = engine::Color::Clear();
    float t = 0;
};
