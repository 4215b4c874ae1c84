// The busiest shipped level (the most rings) played headless through the whole game, frame by
// frame with the tilt swinging so the rings keep moving, against a plain Bullet world built from
// the same bodies (the rings' spheres as compounds, the walls, posts and bars) and stepped at the
// same fixed rate in the same run. Also reports how many game seconds one wall second simulates.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "app/AppSystems.h"
#include "app/Autoplay.h"
#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/RingController.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kFixedStep = 0.02f;

btVector3 ToBullet(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}
btTransform Pose(const engine::Transform& transform) {
    const engine::Quaternion q = transform.Rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(transform.Position()));
}

// The game headless in the level with the most rings, its rings built.
class BusiestLevel {
public:
    BusiestLevel() {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / "bench_game_autoplay";
        std::filesystem::remove_all(data);
        engine::Application::SetPersistentDataPath(data);
        engine::Application::SetDataPath(WRT_BINARY_DIR "/data");
        AutoplayOptions options;
        options.levels = LevelRange{kLevel, kLevel};
        PrepareAutoplayProgress(options);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.simulatedClock = true});
        systems_ = std::make_unique<AppSystems>(*engine_, RunMode::Headless);
        RegisterAllComponents();
        LoadStartScene();
        for (int frame = 0; frame < 600 && !Ready(); ++frame) {
            engine_->RunFrame();
        }
    }

    bool Ready() const {
        const GameCore* core = Core();
        return core && core->Config().level == kLevel &&
               static_cast<int>(core->Rings().size()) == core->Config().ring_num &&
               core->Config().ring_num > 0;
    }
    GameCore* Core() const {
        const engine::Scene* scene = engine::Scene::Active();
        return scene ? scene->FindObjectOfType<GameCore>() : nullptr;
    }

    // A slow sweep of the tilt, so the rings cross the tank and meet the posts and each other.
    void Frame() {
        const double t = engine::Time::GameTime();
        engine::Input::SetSimulatedTilt(static_cast<float>(0.8 * std::sin(t * 0.7)),
                                        static_cast<float>(0.6 * std::cos(t * 0.45)));
        engine_->RunFrame();
    }

    static constexpr int kLevel = 30;

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<AppSystems> systems_;
};

// The same solids in a bare Bullet world: each ring one compound of its spheres, everything
// without a body static. The game's trigger boxes have no counterpart here.
class PlainWorld {
public:
    explicit PlainWorld(const GameCore& core) {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_,
                                                           &configuration_);
        world_->setGravity({0, 0.1f, 0});
        for (const RingController* ring : core.Rings()) {
            AddRing(*ring->GetGameObject());
        }
        for (engine::BoxCollider* box : StaticBoxes()) {
            AddStatic(*box);
        }
    }
    ~PlainWorld() {
        for (auto& body : bodies_) {
            world_->removeRigidBody(body.get());
        }
    }

    void Frame() {
        for (btRigidBody* ring : rings_) {
            ring->applyCentralImpulse({0, -0.8f * kFixedStep, 0});
        }
        world_->stepSimulation(static_cast<btScalar>(kFrame), 10, kFixedStep);
    }
    std::size_t Bodies() const { return bodies_.size(); }

private:
    static std::vector<engine::BoxCollider*> StaticBoxes() {
        std::vector<engine::BoxCollider*> boxes;
        for (const auto& object : engine::Scene::Active()->Objects()) {
            auto* box = object->GetComponent<engine::BoxCollider>();
            if (box && !box->IsTrigger() && !object->GetComponentInParent<engine::Rigidbody>() &&
                object->ActiveInHierarchy()) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }

    void AddRing(const engine::GameObject& ring) {
        auto compound = std::make_unique<btCompoundShape>();
        const btTransform toRing = Pose(*ring.GetTransform()).inverse();
        for (const engine::SphereCollider* sphere :
             ring.GetComponentsInChildren<engine::SphereCollider>()) {
            const float scale = sphere->GetTransform()->LossyScale().x;
            shapes_.push_back(std::make_unique<btSphereShape>(sphere->Radius() * scale));
            compound->addChildShape(toRing * Pose(*sphere->GetTransform()), shapes_.back().get());
        }
        btVector3 inertia;
        compound->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = Pose(*ring.GetTransform());
        info.m_angularDamping = 0.05f;
        shapes_.push_back(std::move(compound));
        Add(info)->setLinearFactor({1, 1, 0});
        rings_.push_back(bodies_.back().get());
    }

    void AddStatic(const engine::BoxCollider& box) {
        const engine::Vector3 scale = box.GetTransform()->LossyScale();
        const engine::Vector3 half = box.Size() * scale * 0.5f;
        shapes_.push_back(std::make_unique<btBoxShape>(ToBullet(half)));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
        info.m_startWorldTransform = Pose(*box.GetTransform());
        Add(info);
    }

    btRigidBody* Add(const btRigidBody::btRigidBodyConstructionInfo& info) {
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        bodies_.back()->setActivationState(DISABLE_DEACTIVATION);
        world_->addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> rings_;
};

BusiestLevel& Level() {
    static BusiestLevel level;
    return level;
}

void BM_GameFrame_BusiestLevel(benchmark::State& state) {
    BusiestLevel& level = Level();
    if (!level.Ready()) {
        state.SkipWithError("the busiest level did not start");
        return;
    }
    for (auto _ : state) {
        level.Frame();
    }
    state.counters["rings"] = static_cast<double>(level.Core()->Rings().size());
    state.counters["game_s_per_wall_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFrame_BusiestLevel)->Unit(benchmark::kMicrosecond);

void BM_PlainBulletFrame_BusiestLevel(benchmark::State& state) {
    BusiestLevel& level = Level();
    if (!level.Ready()) {
        state.SkipWithError("the busiest level did not start");
        return;
    }
    PlainWorld world(*level.Core());
    for (auto _ : state) {
        world.Frame();
    }
    state.counters["bodies"] = static_cast<double>(world.Bodies());
}
BENCHMARK(BM_PlainBulletFrame_BusiestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("game frame of the busiest level / plain Bullet world",
                        "BM_GameFrame_BusiestLevel", "BM_PlainBulletFrame_BusiestLevel", 1.3);
    benchmark::Shutdown();
    return 0;
}
