#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerListener.h"

namespace engine::testing {

// Writes down every trigger call it hears, by the other collider's object name.
class TriggerLog final : public Component, public TriggerListener {
    WRT_COMPONENT(TriggerLog)
public:
    void OnTriggerEnter(Collider& other) override { Record("enter", other); }
    void OnTriggerStay(Collider& other) override { Record("stay", other); }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }

    int Count(const std::string& call) const {
        int count = 0;
        for (const std::string& entry : entries) {
            count += entry.starts_with(call + " ") ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> entries;

private:
    void Record(const std::string& call, Collider& other) {
        entries.push_back(call + " " + other.GetGameObject()->Name());
    }
};

// A headless engine with a physics world, stepped in simulated time, one fixed step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void Steps(int count) { engine.RunFrames(count); }

    GameObject* Sphere(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(position);
        object->AddComponent<SphereCollider>()->SetRadius(radius);
        return object;
    }
    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(position);
        object->AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }
    Rigidbody* Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
        return Sphere(name, position, radius)->AddComponent<Rigidbody>();
    }
    BoxCollider* TriggerBox(const std::string& name, const Vector3& position, const Vector3& size) {
        auto* box = Box(name, position, size)->GetComponent<BoxCollider>();
        box->SetTrigger(true);
        return box;
    }
    // The game's ring: 30 small spheres on a circle, children of one body, and a thin trigger
    // box on the body's own object.
    Rigidbody* Ring(const std::string& name, const Vector3& position, float outer = 1.0f,
                    float inner = 0.6f) {
        const float thickness = outer - inner;
        const float mid = outer - thickness / 2;
        GameObject* ring = GameObject::Create(name);
        ring->GetTransform()->SetPosition(position);
        for (int i = 0; i < 30; ++i) {
            GameObject* sphere = GameObject::Create("ring_sphere" + std::to_string(i));
            sphere->AddComponent<SphereCollider>()->SetRadius(0.55f);
            sphere->GetTransform()->SetLocalScale({thickness, thickness, thickness});
            sphere->GetTransform()->SetParent(ring->GetTransform(), false);
            const float angle = 12.0f * i * math::kDeg2Rad;
            sphere->GetTransform()->SetLocalPosition(
                {mid * std::sin(angle), mid * std::cos(angle), 0});
        }
        auto* box = ring->AddComponent<BoxCollider>();
        box->SetSize({2 * inner, 2 * inner, thickness / 2});
        box->SetTrigger(true);
        auto* body = ring->AddComponent<Rigidbody>();
        body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
        return body;
    }

    Engine engine{{.simulatedClock = true, .frameStep = 0.02}};
    PhysicsWorld physics{engine};
};

}  // namespace engine::testing
