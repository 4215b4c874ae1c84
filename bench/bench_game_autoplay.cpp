// Every shipped level with the most rings, each played headless through the whole game, frame
// by frame with the tilt swinging so the rings keep moving, against a plain Bullet world holding
// copies of that level's bodies (rings, walls, posts, bars), pushed by the same steering and
// water and stepped at the same fixed rate in the same run. Also reports how many game seconds
// one wall second simulates. `--content=DIR` plays another packed data folder than the build's.
//
// The plain world copies the bodies once the level's rings have settled into their first pose,
// and from there the two take turns frame by frame: both play the same stretch from the same
// start under the same tilt, and both meet the same moments of a busy machine. They still drift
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
#include "RatioReporter.h"
#include "app/AppSystems.h"
#include "app/Autoplay.h"
#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/FluidVolume.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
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

std::filesystem::path& ContentFolder() {
    static std::filesystem::path folder = WRT_BINARY_DIR "/data";
    return folder;
}

btVector3 ToBullet(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}
btTransform Pose(const engine::Transform& transform) {
    const engine::Quaternion q = transform.Rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(transform.Position()));
}

// The tilt as the player holds it: pulled down nearly all the time and swinging from side to
// side, so the rings come to rest on the posts, the floor and each other and keep rubbing
// against them, the contacts a level in play gives Bullet to solve. (With the rings left
// floating apart Bullet has almost nothing to do and the ratio measures the engine's fixed
// frame cost instead.)
engine::Vector2 TiltAt(double gameTime) {
    return {static_cast<float>(0.7 * std::sin(gameTime * 0.7)), -0.8f};
}

// The game headless in one level, its rings built.
class PlayedLevel {
public:
    explicit PlayedLevel(int level) : level_(level) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / "bench_game_autoplay";
        std::filesystem::remove_all(data);
        engine::Application::SetPersistentDataPath(data);
        engine::Application::SetDataPath(ContentFolder());
        AutoplayOptions options;
        options.levels = LevelRange{level, level};
        PrepareAutoplayProgress(options);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.simulatedClock = true});
        systems_ = std::make_unique<AppSystems>(*engine_, RunMode::Headless);
        // As in a headless autoplay run: the frames are simulated, not drawn.
        systems_->Render()->SetDrawing(false);
        RegisterAllComponents();
        LoadStartScene();
        for (int frame = 0; frame < 600 && !Ready(); ++frame) {
            engine_->RunFrame();
        }
    }

    bool Ready() const {
        const GameCore* core = Core();
        return core && core->Config().level == level_ &&
               static_cast<int>(core->Rings().size()) == core->Config().ring_num &&
               core->Config().ring_num > 0;
    }
    GameCore* Core() const {
        const engine::Scene* scene = engine::Scene::Active();
        return scene ? scene->FindObjectOfType<GameCore>() : nullptr;
    }

    void Frame() {
        const engine::Vector2 tilt = TiltAt(engine::Time::GameTime());
        engine::InputFeed::SetTilt(tilt.x, tilt.y);
        engine_->RunFrame();
    }

    int Level() const { return level_; }

private:
    int level_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<AppSystems> systems_;
};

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

// A bare Bullet world holding copies of the game world's solid bodies, sharing their shapes,
// with the same masses, inertia, damping, axis locks, gravity, sleep thresholds, surface
// combination and collision filters, stepped like the engine steps (fixed 0.02 s steps out of
// 1/60 s frames). Before each step it does what the game does to its rings: the tilt steering
// impulse and the water. The game's triggers have no counterpart here: the overhead of keeping
// them is part of what the game frame is measured for.
class PlainWorld {
public:
    explicit PlainWorld(const GameCore& core) : gameTime_(engine::Time::GameTime()) {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_,
                                                           &configuration_);
        btDiscreteDynamicsWorld& game = engine::PhysicsWorld::Current()->Bullet();
        world_->setGravity(game.getGravity());
        world_->getSolverInfo() = game.getSolverInfo();
        const btCollisionObjectArray& objects = game.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            if (!(objects[i]->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
                Copy(*objects[i]);
            }
        }
        for (const RingController* ring : core.Rings()) {
            AddRing(*ring->GetGameObject());
        }
        if (const auto* water = engine::Scene::Active()->FindObjectOfType<engine::FluidVolume>()) {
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
        while (accumulator_ >= kFixedStep - 1e-6) {
            accumulator_ -= kFixedStep;
            BeforeStep();
            world_->stepSimulation(kFixedStep, 0, kFixedStep);
        }
    }
    std::size_t Bodies() const { return objects_.size(); }
    std::size_t Rings() const { return rings_.size(); }

private:
    struct Ring {
        btRigidBody* body;
        // From the physics frame (centre of mass, principal axes) to the ring's own frame.
        btMatrix3x3 toObject;
    };

    void Copy(const btCollisionObject& original) {
        const btRigidBody* body = btRigidBody::upcast(&original);
        if (body && body->getInvMass() > 0) {
            CopyBody(*body);
        } else {
            objects_.push_back(std::make_unique<btCollisionObject>());
            CopySurface(original, *objects_.back());
            Add(original);
        }
    }

    void CopyBody(const btRigidBody& original) {
        const btVector3& inverse = original.getInvInertiaDiagLocal();
        const auto invert = [](btScalar value) { return value > 0 ? 1 / value : btScalar(0); };
        btRigidBody::btRigidBodyConstructionInfo info(
            1 / original.getInvMass(), nullptr,
            const_cast<btCollisionShape*>(original.getCollisionShape()),
            btVector3(invert(inverse.x()), invert(inverse.y()), invert(inverse.z())));
        info.m_linearDamping = original.getLinearDamping();
        info.m_angularDamping = original.getAngularDamping();
        info.m_linearSleepingThreshold = original.getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = original.getAngularSleepingThreshold();
        auto body = std::make_unique<btRigidBody>(info);
        CopySurface(original, *body);
        body->setFlags(original.getFlags());
        body->setLinearFactor(original.getLinearFactor());
        body->setAngularFactor(original.getAngularFactor());
        body->setLinearVelocity(original.getLinearVelocity());
        body->setAngularVelocity(original.getAngularVelocity());
        objects_.push_back(std::move(body));
        Add(original);
        // Added first: adding a body gives it the world's gravity unless it opted out.
        static_cast<btRigidBody&>(*objects_.back()).setGravity(original.getGravity());
        copies_.emplace(&original, static_cast<btRigidBody*>(objects_.back().get()));
    }

    static void CopySurface(const btCollisionObject& original, btCollisionObject& copy) {
        copy.setCollisionShape(const_cast<btCollisionShape*>(original.getCollisionShape()));
        copy.setWorldTransform(original.getWorldTransform());
        copy.setInterpolationWorldTransform(original.getWorldTransform());
        copy.setCollisionFlags(original.getCollisionFlags());
        copy.setFriction(original.getFriction());
        copy.setRestitution(original.getRestitution());
        copy.setRollingFriction(original.getRollingFriction());
        copy.setActivationState(original.getActivationState());
    }

    void Add(const btCollisionObject& original) {
        const btBroadphaseProxy* proxy = original.getBroadphaseHandle();
        btCollisionObject* copy = objects_.back().get();
        if (auto* body = btRigidBody::upcast(copy)) {
            world_->addRigidBody(body, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        } else {
            world_->addCollisionObject(copy, proxy->m_collisionFilterGroup,
                                       proxy->m_collisionFilterMask);
        }
    }

    void AddRing(const engine::GameObject& ring) {
        const auto* rigidbody = ring.GetComponent<engine::Rigidbody>();
        const btCollisionObject* original = nullptr;
        const btCollisionObjectArray& objects =
            engine::PhysicsWorld::Current()->Bullet().getCollisionObjectArray();
        for (int i = 0; i < objects.size() && !original; ++i) {
            if (objects[i]->getUserPointer() == rigidbody) {
                original = objects[i];
            }
        }
        const auto copy = copies_.find(original);
        if (copy == copies_.end()) {
            return;
        }
        const btTransform toObject =
            original->getWorldTransform().inverse() * Pose(*ring.GetTransform());
        rings_.push_back({copy->second, toObject.getBasis()});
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
        const engine::Vector2 tilt = TiltAt(gameTime_);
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
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::map<const btCollisionObject*, btRigidBody*> copies_;
    std::vector<Ring> rings_;
    std::optional<PlainWater> water_;
    float steering_ = 0.8f;
    double gameTime_;
    double accumulator_ = 0;
};

// The levels of the table with the most rings, as the game read the table; none when the game
// did not get that far.
std::vector<int> BusiestLevels() {
    const PlayedLevel first(1);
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
constexpr double kTarget = 1.3;

using Clock = std::chrono::steady_clock;

// Game and plain world ratios measured so far, by level, for the lines after the table.
std::map<int, double>& Ratios() {
    static std::map<int, double> ratios;
    return ratios;
}

double Microseconds(Clock::duration total, benchmark::IterationCount frames) {
    return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(frames);
}

void GameAgainstPlain(benchmark::State& state, int levelNumber) {
    PlayedLevel level(levelNumber);
    if (!level.Ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        level.Frame();
    }
    PlainWorld plain(*level.Core());
    Clock::duration game{};
    Clock::duration bare{};
    std::size_t gameAllocations = 0;
    for (auto _ : state) {
        const std::size_t allocationsBefore = bench::allocationCount.load();
        const Clock::time_point start = Clock::now();
        level.Frame();
        const Clock::time_point between = Clock::now();
        gameAllocations += bench::allocationCount.load() - allocationsBefore;
        plain.Frame();
        game += between - start;
        bare += Clock::now() - between;
    }
    const double gameMicroseconds = Microseconds(game, state.iterations());
    const double plainMicroseconds = Microseconds(bare, state.iterations());
    Ratios()[levelNumber] = gameMicroseconds / plainMicroseconds;
    state.counters["game_us"] = gameMicroseconds;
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
            ContentFolder() = argument.substr(kContentOption.size());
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
    for (const auto& [level, ratio] : Ratios()) {
        bench::RatioReporter::PrintRatio(
            "game frame of level " + std::to_string(level) + " (most rings) / plain Bullet world",
            ratio, kTarget);
    }
    benchmark::Shutdown();
    return 0;
}
