// Every shipped level with the most rings, each played headless through the whole game, frame
// by frame with the tilt swinging so the rings keep moving, against a plain Bullet world built
// from that level's bodies (rings as 30-sphere compounds, walls, posts, bars), pushed by the
// same steering and water and stepped at the same fixed rate in the same run. Reports how much
// faster the game's physics step is than the plain world's, what the rest of the game frame
// adds to it, and how many game seconds one wall second simulates. `--content=DIR` plays
// another packed data folder than the build's.
//
// The plain world is built once the level's rings have settled into their first pose,
// and from there the two take turns in stretches of kFramesPerTurn frames: both play the same
// stretch from the same start under the same tilt, and both meet the same moments of a busy
// machine. A stretch, not a single frame, so that neither finds its code and data thrown out of
// the caches by the other every frame, which no real run of either would. They still drift
// apart chaotically, so the ratio is per level.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationCounter.h"
#include "PlayedLevel.h"
#include "RatioReporter.h"
#include "app/AppSystems.h"
#include "app/Autoplay.h"
#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FluidVolume.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/render/RenderSystem.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/GameLevelConfig.h"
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

using Clock = std::chrono::steady_clock;

// The water as a game written straight on Bullet would apply it before each step: the same
// drag, spin drag and levelling as the tank's FluidVolume, its box inverted once.
class PlainWater {
public:
    explicit PlainWater(const engine::FluidVolume& water)
        : toWater_(glm::inverse(water.GetTransform()->LocalToWorldMatrix())),
          center_(water.Center()),
          half_(glm::abs(water.Size()) * 0.5f),
          linearKept_(std::clamp(1.0f - water.Drag() * kFixedStep, 0.0f, 1.0f)),
          angularKept_(std::clamp(1.0f - water.AngularDrag() * kFixedStep, 0.0f, 1.0f)),
          levelling_(water.Levelling() * kFixedStep) {
        const float length = glm::length(water.LevelAxis());
        if (length > 0 && levelling_ != 0) {
            levelAxis_ = ToBullet(water.LevelAxis() / length);
        } else {
            levelling_ = 0;
        }
    }

    // `objectBasis` turns the body's own axes (those the level axis is given in) into world axes.
    void Slow(btRigidBody& body, const btMatrix3x3& objectBasis) const {
        if (!Contains(body.getCenterOfMassPosition())) {
            return;
        }
        body.setLinearVelocity(body.getLinearVelocity() * linearKept_ * body.getLinearFactor());
        btVector3 spin = body.getAngularVelocity() * angularKept_;
        if (levelling_ != 0) {
            const btVector3 axis = objectBasis * levelAxis_;
            spin += axis.cross({0, axis.y() < 0 ? -1.0f : 1.0f, 0}) * levelling_;
        }
        body.setAngularVelocity(spin * body.getAngularFactor());
        body.activate();
    }

private:
    bool Contains(const btVector3& point) const {
        const engine::Vector3 local =
            engine::Vector3(toWater_ * engine::Vector4(point.x(), point.y(), point.z(), 1.0f)) -
            center_;
        return std::abs(local.x) <= half_.x && std::abs(local.y) <= half_.y &&
               std::abs(local.z) <= half_.z;
    }

    engine::Matrix4 toWater_;
    engine::Vector3 center_;
    engine::Vector3 half_;
    float linearKept_;
    float angularKept_;
    float levelling_;
    btVector3 levelAxis_{0, 0, 0};
};

// A bare Bullet world built from the game's own bodies and colliders as a game written straight
// on Bullet would hold them: every ring a compound of its 30 balls, every other body a compound
// of its colliders, every solid without a body a static object. Same masses, centres of mass,
// inertia, damping, axis locks, gravity, sleep thresholds, surfaces and collision filters as the
// engine gives them, stepped like the engine steps (fixed 0.02 s steps out of 1/60 s frames).
// Before each step it does what the game does to its rings: the tilt steering impulse and the
// water. The game's triggers have no counterpart here: the overhead of keeping them is part of
// what the game frame is measured for.
class PlainWorld {
public:
    explicit PlainWorld(const GameCore& core) : gameTime_(engine::Time::GameTime()) {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_,
                                                           &configuration_);
        world_->setGravity(ToBullet(engine::Physics::Gravity()));
        const engine::Scene& scene = *engine::Scene::Active();
        for (engine::Collider* collider : scene.FindObjectsOfType<engine::Collider>()) {
            if (collider->IsActiveAndEnabled() && !collider->IsTrigger() &&
                !collider->AttachedRigidbody()) {
                AddStatic(*collider);
            }
        }
        for (engine::Rigidbody* body : scene.FindObjectsOfType<engine::Rigidbody>()) {
            if (body->IsActiveAndEnabled() && !body->IsKinematic()) {
                AddBody(*body);
            }
        }
        for (const RingController* ring : core.Rings()) {
            const auto copy =
                copies_.find(ring->GetGameObject()->GetComponent<engine::Rigidbody>());
            if (copy != copies_.end()) {
                rings_.push_back(copy->second);
            }
        }
        if (const auto* water = scene.FindObjectOfType<engine::FluidVolume>()) {
            water_.emplace(*water);
        }
        if (const GameConfig* config = GameConfig::Instance()) {
            steering_ = config->GravityValue() * 0.8f;
        }
    }
    ~PlainWorld() {
        for (auto& object : objects_) {
            world_->removeCollisionObject(object.get());
        }
    }

    void Frame() {
        gameTime_ += kFrame;
        accumulator_ += kFrame;
        // Bullet has one contact callback for the whole process: the plain world's own while
        // it steps, the engine's the rest of the time.
        const ContactAddedCallback engines = gContactAddedCallback;
        gContactAddedCallback = CombineSurfaces;
        while (accumulator_ >= kFixedStep - 1e-6) {
            accumulator_ -= kFixedStep;
            BeforeStep();
            world_->stepSimulation(kFixedStep, 0, kFixedStep);
        }
        gContactAddedCallback = engines;
    }
    std::size_t Rings() const { return rings_.size(); }

private:
    struct Ring {
        btRigidBody* body;
        // From the physics frame (centre of mass, principal axes) to the ring's own frame.
        btMatrix3x3 toObject;
    };

    // Surfaces meet as the engine has them meet: the average of the two colliders' friction and
    // of their bounciness.
    static bool CombineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                const btCollisionObjectWrapper* b, int, int) {
        const auto surface = [](const btCollisionObjectWrapper* side) {
            const auto* collider =
                static_cast<const engine::Collider*>(side->getCollisionShape()->getUserPointer());
            return collider ? collider->Material() : engine::PhysicMaterial{};
        };
        const engine::PhysicMaterial first = surface(a);
        const engine::PhysicMaterial second = surface(b);
        point.m_combinedFriction = (first.friction + second.friction) * 0.5f;
        point.m_combinedRestitution = (first.bounciness + second.bounciness) * 0.5f;
        return true;
    }

    // The collider's solid at its object's scale, as the engine's colliders make it.
    btCollisionShape* ShapeOf(const engine::Collider& collider) {
        const engine::Vector3 scale = collider.GetTransform()->LossyScale();
        std::unique_ptr<btCollisionShape> shape;
        if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
            const float largest =
                std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            shape = std::make_unique<btSphereShape>(std::abs(sphere->Radius()) * largest);
        } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
            const engine::Vector3 half = glm::abs(box->Size() * scale) * 0.5f;
            auto made = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            made->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            shape = std::move(made);
        } else {
            return nullptr;
        }
        // The surface combination reads the collider from here.
        shape->setUserPointer(const_cast<engine::Collider*>(&collider));
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    static btTransform PoseOf(const engine::Collider& collider) {
        const engine::Transform& transform = *collider.GetTransform();
        const engine::Quaternion q = transform.Rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w),
                           ToBullet(transform.TransformPoint(collider.Center())));
    }

    void AddStatic(const engine::Collider& collider) {
        btCollisionShape* shape = ShapeOf(collider);
        if (!shape) {
            return;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(PoseOf(collider));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world_->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects_.push_back(std::move(object));
    }

    // A compound about the body's centre of mass, along its principal axes, each collider's
    // share of the mass by its volume, as the engine builds a body.
    void AddBody(engine::Rigidbody& body) {
        const btTransform objectFrame = Pose(*body.GetTransform());
        btCompoundShape placed(false);
        std::vector<btScalar> masses;
        btScalar total = 0;
        for (engine::Collider* collider :
             body.GetGameObject()->GetComponentsInChildren<engine::Collider>()) {
            btCollisionShape* shape = collider->IsActiveAndEnabled() && !collider->IsTrigger() &&
                                              collider->AttachedRigidbody() == &body
                                          ? ShapeOf(*collider)
                                          : nullptr;
            if (!shape) {
                continue;
            }
            placed.addChildShape(objectFrame.inverse() * PoseOf(*collider), shape);
            masses.push_back(Volume(*shape));
            total += masses.back();
        }
        if (total <= 0) {
            return;
        }
        for (btScalar& share : masses) {
            share /= total;
        }
        btTransform principal;
        btVector3 inertia;
        placed.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        auto compound = std::make_unique<btCompoundShape>(true, placed.getNumChildShapes());
        for (int i = 0; i < placed.getNumChildShapes(); ++i) {
            compound->addChildShape(principal.inverse() * placed.getChildTransform(i),
                                    placed.getChildShape(i));
        }
        btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, compound.get(),
                                                      inertia * body.Mass());
        info.m_startWorldTransform = objectFrame * principal;
        info.m_linearDamping = StepDamping(body.Drag());
        info.m_angularDamping = StepDamping(body.AngularDrag());
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setCollisionFlags(copy->getCollisionFlags() |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        copy->setLinearFactor(ToBullet(body.LinearFactor()));
        copy->setAngularFactor(ToBullet(body.AngularFactor()));
        copy->setLinearVelocity(ToBullet(body.Velocity()));
        copy->setAngularVelocity(ToBullet(body.AngularVelocity()));
        world_->addRigidBody(copy.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
        if (!body.UseGravity()) {
            copy->setFlags(copy->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            copy->setGravity(btVector3(0, 0, 0));
        }
        copies_.emplace(&body, Ring{copy.get(), principal.getBasis().transpose()});
        compounds_.push_back(std::move(compound));
        objects_.push_back(std::move(copy));
    }

    static btScalar Volume(const btCollisionShape& shape) {
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return 8 * half.x() * half.y() * half.z();
        }
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
        return btScalar(4.18879) * r * r * r;
    }

    // The engine's drag takes the fraction drag * step per step; Bullet's damping is per second.
    static btScalar StepDamping(float drag) {
        const float kept = std::max(0.0f, 1.0f - drag * kFixedStep);
        return 1.0f - std::pow(kept, 1.0f / kFixedStep);
    }

    // The ring's tilt steering (RingController) and the water (FluidVolume), as the game's
    // fixed update gives them.
    void BeforeStep() {
        const btVector3 push = Steering() * (kFixedStep * steering_);
        for (const Ring& ring : rings_) {
            ring.body->applyCentralImpulse(push);
            ring.body->activate();
            if (water_) {
                water_->Slow(*ring.body, ring.body->getWorldTransform().getBasis() * ring.toObject);
            }
        }
    }

    // The bench's tilt sweep read the way the game's steering reads the tilt.
    btVector3 Steering() const {
        const engine::Vector2 tilt = bench::TiltAt(gameTime_);
        btVector3 d(tilt.x, tilt.y, 0);
        if (d.length2() > 1) {
            d.normalize();
        }
        return d;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::map<const engine::Rigidbody*, Ring> copies_;
    std::vector<Ring> rings_;
    std::optional<PlainWater> water_;
    float steering_ = 0.8f;
    double gameTime_;
    double accumulator_ = 0;
};

// The levels of the table with the most rings, as the game read the table; none when the game
// did not get that far.
std::vector<int> BusiestLevels() {
    const bench::PlayedLevel first(1, RunMode::Headless);
    const GameConfig* config = GameConfig::Instance();
    const GameLevelConfigRoot* table = config ? config->GameLevelConfigData() : nullptr;
    if (!table) {
        return {};
    }
    int most = 0;
    for (const GameLevelConfig& row : table->GameLevelConfig) {
        most = std::max(most, row.ring_num);
    }
    std::vector<int> levels;
    for (const GameLevelConfig& row : table->GameLevelConfig) {
        if (row.ring_num == most && most > 0) {
            levels.push_back(row.level);
        }
    }
    return levels;
}

// Frames the game runs once the rings exist before the plain world copies them: the rings take
// their first colour and tilt in their own first frame.
constexpr int kWarmUpFrames = 30;
// The same fixed number of frames on both sides, so that every run measures the same stretch.
constexpr int kFrames = 3000;
// Frames either side plays before the other takes its turn; kFrames is a whole number of them.
constexpr int kFramesPerTurn = 50;
static_assert(kFrames % kFramesPerTurn == 0);
// The plain world's step over the game's own, the game frame over its physics step, and game
// seconds per wall second.
constexpr double kSpeedUpTarget = 5.0;
constexpr double kFrameOverStepTarget = 1.1;
constexpr double kGameSecondsTarget = 1000;

struct LevelFigures {
    double speedUp;
    double frameOverStep;
    double gameSeconds;
};
// Figures measured so far, by level, for the lines after the table.
std::map<int, LevelFigures>& Figures() {
    static std::map<int, LevelFigures> figures;
    return figures;
}

double Microseconds(Clock::duration total, benchmark::IterationCount frames) {
    return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(frames);
}

// The plain world's turn: as many frames as the game just played.
Clock::duration PlainTurn(PlainWorld& plain) {
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFramesPerTurn; ++frame) {
        plain.Frame();
    }
    return Clock::now() - start;
}

void GameAgainstPlain(benchmark::State& state, int levelNumber) {
    bench::PlayedLevel level(levelNumber, RunMode::Headless);
    if (!level.Ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        level.Frame();
    }
    PlainWorld plain(*level.Core());
    const Clock::duration physicsBefore = level.PhysicsTime();
    Clock::duration game{};
    Clock::duration bare{};
    std::size_t gameAllocations = 0;
    int framesThisTurn = 0;
    for (auto _ : state) {
        const std::size_t allocationsBefore = bench::allocationCount.load();
        const Clock::time_point start = Clock::now();
        level.Frame();
        game += Clock::now() - start;
        gameAllocations += bench::allocationCount.load() - allocationsBefore;
        if (++framesThisTurn == kFramesPerTurn) {
            bare += PlainTurn(plain);
            framesThisTurn = 0;
        }
    }
    const double gameMicroseconds = Microseconds(game, state.iterations());
    const double physicsMicroseconds =
        Microseconds(level.PhysicsTime() - physicsBefore, state.iterations());
    const double plainMicroseconds = Microseconds(bare, state.iterations());
    Figures()[levelNumber] = {plainMicroseconds / physicsMicroseconds,
                              gameMicroseconds / physicsMicroseconds,
                              kFrame * 1e6 / gameMicroseconds};
    state.counters["game_us"] = gameMicroseconds;
    state.counters["physics_us"] = physicsMicroseconds;
    state.counters["plain_us"] = plainMicroseconds;
    state.counters["rings"] = static_cast<double>(plain.Rings());
    // Rings settling and leaving send messages and write log lines; the rest of a frame
    // allocates nothing.
    state.counters["game_allocations_per_frame"] =
        static_cast<double>(gameAllocations) / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = kFrame * 1e6 / gameMicroseconds;
}

void RegisterLevel(int level) {
    benchmark::RegisterBenchmark(
        ("BM_GameAgainstPlainBullet_Level" + std::to_string(level)).c_str(),
        [level](benchmark::State& state) { GameAgainstPlain(state, level); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kFrames);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    constexpr std::string_view kContentOption = "--content=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(kContentOption)) {
            bench::ContentFolder() = argument.substr(kContentOption.size());
        }
    }
    const std::vector<int> levels = BusiestLevels();
    if (levels.empty()) {
        std::fprintf(stderr, "bench_game_autoplay: the game did not read its level table\n");
        return 1;
    }
    for (const int level : levels) {
        RegisterLevel(level);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [level, figures] : Figures()) {
        const std::string name = "level " + std::to_string(level) + " (most rings): ";
        std::printf(
            "%sphysics step %.2fx faster than the plain compound world (target at least "
            "%gx)%s\n",
            name.c_str(), figures.speedUp, kSpeedUpTarget,
            figures.speedUp >= kSpeedUpTarget ? "" : "  UNDER TARGET");
        bench::RatioReporter::PrintRatio(name + "game frame / its physics step",
                                         figures.frameOverStep, kFrameOverStepTarget);
        std::printf("%s%.0f game s per wall s (target at least %g)%s\n", name.c_str(),
                    figures.gameSeconds, kGameSecondsTarget,
                    figures.gameSeconds >= kGameSecondsTarget ? "" : "  UNDER TARGET");
    }
    benchmark::Shutdown();
    return 0;
}
