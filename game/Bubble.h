#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

// A bubble of a water jet: grows and fades over one second, rises against the steering
// direction, then goes back to the object pool under "bubble".
class Bubble : public engine::Component {
    WRT_COMPONENT(Bubble)
public:
    static constexpr float kGrownScale = 0.5f;
    static constexpr float kGrowSeconds = 0.8f;
    static constexpr float kOpaqueSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::SpriteRenderer> m_Renderer;

    void Visit(engine::FieldVisitor& visitor) override;

    // Pushes the bubble away from a point, at a strength within 10 of `explosionForce`.
    void AddForce(float explosionForce, const engine::Vector3& explosionPosition,
                  float explosionRadius, float upwardsModifier, engine::ForceMode mode);

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void TakeRigidbody();

    float speed = 1.0f;
};
