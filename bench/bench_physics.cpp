// A physics step of a full level (12 rings of 30 spheres with their trigger boxes, each ring
// listening to its triggers as the game's rings do, a walled tank, 3 columns with their target
// volumes) through the engine's physics layer, against a plain Bullet world holding the same
// solids with every ring a 30-sphere compound, stepped side by side in one run.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerListener.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kRings = 12;
constexpr int kSpheres = 30;
constexpr float kOuter = 1.0f;
constexpr float kInner = 0.6f;
constexpr float kThickness = kOuter - kInner;
constexpr float kMid = kOuter - kThickness / 2;
constexpr float kSphereRadius = 0.55f * kThickness;
const engine::Vector3 kGravity{0, 0.1f, 0};
const engine::Vector3 kSteering{0, -0.8f * kStep, 0};  // the per-step pull of the rings

struct Block {
    engine::Vector3 position;
    engine::Vector3 size;
};
// Tank walls (left, right, bottom, top) and three columns standing on the bottom.
const Block kSolids[] = {
    {{-4.5f, 0, 0}, {1, 14, 4}},   {{4.5f, 0, 0}, {1, 14, 4}},     {{0, -6.5f, 0}, {10, 1, 4}},
    {{0, 6.5f, 0}, {10, 1, 4}},    {{-2, -4, 0}, {0.4f, 4, 0.4f}}, {{0, -4, 0}, {0.4f, 4, 0.4f}},
    {{2, -4, 0}, {0.4f, 4, 0.4f}},
};
const Block kTargets[] = {
    {{-2, -4.5f, 0}, {0.6f, 3, 0.6f}},
    {{0, -4.5f, 0}, {0.6f, 3, 0.6f}},
    {{2, -4.5f, 0}, {0.6f, 3, 0.6f}},
};

engine::Vector3 RingPosition(int i) {
    return {-3.0f + 2.0f * static_cast<float>(i % 4), 4.5f - 2.2f * static_cast<float>(i / 4), 0};
}
engine::Vector3 RingAngles(int i) {
    return {65.0f + 7.0f * static_cast<float>(i), -180.0f + 29.0f * static_cast<float>(i),
            13.0f * static_cast<float>(i)};
}
engine::Vector3 SpherePosition(int s) {
    const float angle = 12.0f * static_cast<float>(s) * engine::math::kDeg2Rad;
    return {kMid * std::sin(angle), kMid * std::cos(angle), 0};
}

btVector3 ToBullet(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}

// Hears its ring's trigger overlaps every step, as the game's ring controller does.
class RingListener final : public engine::Component, public engine::TriggerListener {
    WRT_COMPONENT(RingListener)
public:
    void OnTriggerStay(engine::Collider&) override { ++stays; }
    long stays = 0;
};

// The level through the engine: game objects, colliders and rigid bodies.
class LayerLevel {
public:
    LayerLevel() {
        physics.SetGravity(kGravity);
        for (const Block& block : kSolids) {
            AddBox("wall", block)->SetTrigger(false);
        }
        for (const Block& block : kTargets) {
            engine::BoxCollider* target = AddBox("target", block);
            target->SetTrigger(true);
            target->GetGameObject()->SetTag("Target");
        }
        for (int i = 0; i < kRings; ++i) {
            rings.push_back(MakeRing(i));
        }
    }

    void Step() {
        for (engine::Rigidbody* ring : rings) {
            ring->AddForce(kSteering, engine::ForceMode::Impulse);
        }
        physics.FixedStep(kStep);
    }

    engine::Engine engine{{.simulatedClock = true}};
    engine::PhysicsWorld physics{engine};
    std::vector<engine::Rigidbody*> rings;

private:
    static engine::BoxCollider* AddBox(const std::string& name, const Block& block) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform()->SetPosition(block.position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->SetSize(block.size);
        return box;
    }

    static engine::Rigidbody* MakeRing(int i) {
        engine::GameObject* ring = engine::GameObject::Create("Ring");
        ring->GetTransform()->SetPosition(RingPosition(i));
        for (int s = 0; s < kSpheres; ++s) {
            engine::GameObject* sphere = engine::GameObject::Create("ring_sphere");
            sphere->AddComponent<engine::SphereCollider>()->SetRadius(0.55f);
            sphere->GetTransform()->SetParent(ring->GetTransform(), false);
            sphere->GetTransform()->SetLocalScale({kThickness, kThickness, kThickness});
            sphere->GetTransform()->SetLocalPosition(SpherePosition(s));
        }
        auto* trigger = ring->AddComponent<engine::BoxCollider>();
        trigger->SetSize({2 * kInner, 2 * kInner, kThickness / 2});
        trigger->SetTrigger(true);
        auto* body = ring->AddComponent<engine::Rigidbody>();
        body->SetConstraints(engine::RigidbodyConstraints::FreezePositionZ);
        ring->AddComponent<RingListener>();
        ring->GetTransform()->SetEulerAngles(RingAngles(i));
        return body;
    }
};

// The same solids straight in Bullet.
class PlainLevel {
public:
    PlainLevel()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration),
          sphere(kSphereRadius) {
        world.setGravity(ToBullet(kGravity));
        for (const Block& block : kSolids) {
            boxes.push_back(std::make_unique<btBoxShape>(ToBullet(block.size * 0.5f)));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(boxes.back().get());
            object->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), ToBullet(block.position)));
            world.addCollisionObject(
                object.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(object));
        }
        for (int i = 0; i < kRings; ++i) {
            AddRing(i);
        }
    }
    ~PlainLevel() {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
        for (auto& object : statics) {
            world.removeCollisionObject(object.get());
        }
    }

    void Step() {
        for (auto& body : bodies) {
            body->applyCentralImpulse(ToBullet(kSteering));
            body->activate();
        }
        world.stepSimulation(kStep, 0, kStep);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btSphereShape sphere;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

private:
    void AddRing(int i) {
        auto compound = std::make_unique<btCompoundShape>();
        for (int s = 0; s < kSpheres; ++s) {
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBullet(SpherePosition(s))), &sphere);
        }
        btVector3 inertia;
        compound->calculateLocalInertia(1, inertia);
        const engine::Quaternion q = engine::math::FromEuler(RingAngles(i));
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(RingPosition(i)));
        info.m_angularDamping = 0.05f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearFactor(btVector3(1, 1, 0));
        world.addRigidBody(body.get());
        compounds.push_back(std::move(compound));
        bodies.push_back(std::move(body));
    }
};

using Clock = std::chrono::steady_clock;
constexpr double kSpeedUpTarget = 5.0;

double& SpeedUp() {
    static double measured = 0;
    return measured;
}

void BM_LevelStepLayerVersusPlainBullet(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    LayerLevel layer;
    PlainLevel plain;
    for (int i = 0; i < 100; ++i) {  // let the rings fall into place and contacts form
        layer.Step();
        plain.Step();
    }
    Clock::duration layerTime{};
    Clock::duration plainTime{};
    std::size_t layerAllocations = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::size_t before = bench::allocationCount.load();
        layer.Step();
        layerAllocations += bench::allocationCount.load() - before;
        const auto middle = Clock::now();
        plain.Step();
        const auto end = Clock::now();
        layerTime += middle - start;
        plainTime += end - middle;
        ++steps;
    }
    const auto micros = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(steps);
    };
    state.counters["layer_us"] = micros(layerTime);
    state.counters["bullet_us"] = micros(plainTime);
    state.counters["speed_up"] = micros(plainTime) / micros(layerTime);
    SpeedUp() = micros(plainTime) / micros(layerTime);
    state.counters["layer_allocations_per_step"] =
        static_cast<double>(layerAllocations) / static_cast<double>(steps);
}
BENCHMARK(BM_LevelStepLayerVersusPlainBullet)->Iterations(3000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (SpeedUp() > 0) {
        std::printf(
            "12 rings: the engine's step %.2fx faster than the plain compound world "
            "(target at least %gx)%s\n",
            SpeedUp(), kSpeedUpTarget, SpeedUp() >= kSpeedUpTarget ? "" : "  UNDER TARGET");
    }
    benchmark::Shutdown();
    return 0;
}
