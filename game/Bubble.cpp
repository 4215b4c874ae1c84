#include "game/Bubble.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/core/GameObjectPool.h"
#include "game/GameConfig.h"
#include "game/SteeringDirection.h"

void Bubble::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("m_Rigidbody", m_Rigidbody);
    visitor.Field("m_Renderer", m_Renderer);
}

void Bubble::OnEnable() {
    engine::Transform* transform = GetTransform();
    // A bubble handed out again starts over, whatever its last run left behind.
    engine::KillTweens(transform);
    transform->SetLocalScale({0, 0, 0});
    engine::DoScale(transform, kGrownScale, kGrowSeconds);
    if (!m_Renderer) {
        m_Renderer = GetGameObject()->GetComponent<engine::SpriteRenderer>();
    }
    engine::SpriteRenderer* renderer = m_Renderer.Get();
    if (!renderer) {
        return;
    }
    engine::KillTweens(renderer);
    engine::Color color = renderer->GetColor();
    color.a = 1;
    renderer->SetColor(color);
    engine::Ref<engine::GameObject> self = GetGameObject();
    engine::DoFade(renderer, 0.0f, kFadeSeconds)->SetDelay(kOpaqueSeconds)->OnComplete([self] {
        if (self) {
            Brix_Framework::GameObjectPool::Instance()->CollectObject(self.Get());
        }
    });
}

void Bubble::TakeRigidbody() {
    if (!m_Rigidbody) {
        m_Rigidbody = GetGameObject()->GetComponent<engine::Rigidbody>();
    }
}

void Bubble::AddForce(float explosionForce, const engine::Vector3& explosionPosition,
                      float explosionRadius, float upwardsModifier, engine::ForceMode mode) {
    TakeRigidbody();
    const float strength = engine::Random::Range(explosionForce - 10, explosionForce + 10);
    if (m_Rigidbody) {
        m_Rigidbody->AddExplosionForce(strength, explosionPosition, explosionRadius,
                                       upwardsModifier, mode);
    }
}

void Bubble::FixedUpdate() {
    GameConfig* config = GameConfig::Instance();
    if (!m_Rigidbody || !config || !config->IsGravity()) {
        return;
    }
    m_Rigidbody->AddForce(-(SteeringDirection() * engine::Time::FixedDeltaTime() * speed),
                          engine::ForceMode::Impulse);
}
