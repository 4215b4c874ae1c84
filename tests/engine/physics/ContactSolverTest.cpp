// The solver leaves out only rows that would push nothing: a single solve of a ball over a
// floor pushes exactly as Bullet's own solver does whether the point touches, stands apart or
// closes in, and two worlds built alike, one solved by each, end in the same place through
// resting, sliding, bouncing and stacking contacts (bit for bit where the contact sets and
// solver modes are handed back to Bullet).

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/detail/ContactSolver.h"

namespace engine::testing {
namespace {

constexpr btScalar kSolverStep = 0.02f;
constexpr int kSolverSteps = 300;
// Points left out of a solve change the sums' rounding, nothing more.
constexpr btScalar kRoundingApart = 1e-3f;

struct BodySetup {
    enum class Shape { Ball, Box } shape;
    btVector3 size;  // radius in x for a ball, half extents for a box
    btScalar mass;   // 0 for a static solid
    btVector3 position;
    btQuaternion rotation = btQuaternion::getIdentity();
    btVector3 velocity = {0, 0, 0};
    btVector3 spin = {0, 0, 0};
    btScalar friction = 0.5f;
    btScalar restitution = 0;
    btScalar rollingFriction = 0;
    btVector3 linearFactor = {1, 1, 1};
    btVector3 angularFactor = {1, 1, 1};
};

struct SolverCase {
    const char* name;
    std::vector<BodySetup> bodies;
    // How far apart the two worlds' bodies may end: 0 where no point ever stands apart and still,
    // so that every row is Bullet's and the worlds must agree bit for bit all the way.
    btScalar tolerance = kRoundingApart;
    int solverMode = SOLVER_USE_WARMSTARTING | SOLVER_SIMD;
};

using Shape = BodySetup::Shape;
const btVector3 kSolverFloorHalf{10, 0.5f, 10};

const BodySetup kFlatFloor{Shape::Box, kSolverFloorHalf, 0, {0, -0.5f, 0}};

const SolverCase kSolverScenes[] = {
    {"BoxRestsOnTheFloor", {kFlatFloor, {Shape::Box, {0.5f, 0.5f, 0.5f}, 1, {0, 0.6f, 0}}}, 0},
    {"BallRollsDownASlantedFloor",
     {{Shape::Box, kSolverFloorHalf, 0, {0, -0.5f, 0}, btQuaternion(btVector3(0, 0, 1), 0.3f)},
      {Shape::Ball, {0.4f, 0, 0}, 2, {0, 1, 0}}}},
    {"BoxSlidesAndTumbles",
     {kFlatFloor,
      {Shape::Box,
       {0.3f, 0.6f, 0.2f},
       1,
       {0, 1.2f, 0},
       btQuaternion(btVector3(1, 1, 0), 0.5f),
       {4, 0, 1.5f},
       {0, 3, 2},
       0.8f}},
     0},
    {"BallBouncesOffTheFloor",
     {{Shape::Box,
       kSolverFloorHalf,
       0,
       {0, -0.5f, 0},
       btQuaternion::getIdentity(),
       {0, 0, 0},
       {0, 0, 0},
       0.5f,
       0.9f},
      {Shape::Ball,
       {0.3f, 0, 0},
       1,
       {0, 3, 0},
       btQuaternion::getIdentity(),
       {1, -2, 0},
       {0, 0, 5},
       0.5f,
       0.9f}},
     0},
    {"StackPressesIntoItself",
     {kFlatFloor,
      {Shape::Box, {0.5f, 0.5f, 0.5f}, 1, {0, 0.45f, 0}},
      {Shape::Box, {0.5f, 0.5f, 0.5f}, 3, {0.1f, 1.38f, 0}},
      {Shape::Ball, {0.5f, 0, 0}, 5, {-0.1f, 2.35f, 0.05f}}}},
    {"FrozenAxesKeepTheirFactors",
     {{Shape::Box, kSolverFloorHalf, 0, {0, -0.5f, 0}, btQuaternion(btVector3(0, 0, 1), -0.2f)},
      {Shape::Box,
       {0.4f, 0.2f, 0.4f},
       1,
       {0, 1, 0},
       btQuaternion(btVector3(0, 1, 1), 0.4f),
       {2, 0, 3},
       {1, 2, 3},
       0.3f,
       0,
       0,
       {1, 1, 0},
       {0, 0, 1}}},
     0},
    {"RollingFrictionGoesThroughBullet",
     {kFlatFloor,
      {Shape::Ball,
       {0.4f, 0, 0},
       1,
       {0, 0.45f, 0},
       btQuaternion::getIdentity(),
       {3, 0, 0},
       {0, 0, -7},
       0.5f,
       0,
       0.05f}}},
    {"TwoFrictionDirectionsGoThroughBullet",
     {kFlatFloor,
      {Shape::Box,
       {0.3f, 0.3f, 0.3f},
       1,
       {0, 0.5f, 0},
       btQuaternion(btVector3(1, 0, 1), 0.3f),
       {2, 0, 1}}},
     0,
     SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_USE_2_FRICTION_DIRECTIONS}};

// A small Bullet world built from the case, solved by the given solver.
class SolverWorld {
public:
    SolverWorld(const SolverCase& scene, std::unique_ptr<btConstraintSolver> solver)
        : solver_(std::move(solver)),
          world_(&dispatcher_, &broadphase_, solver_.get(), &configuration_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.getSolverInfo().m_solverMode = scene.solverMode;
        for (const BodySetup& setup : scene.bodies) {
            Add(setup);
        }
    }
    ~SolverWorld() {
        for (auto& body : bodies_) {
            world_.removeRigidBody(body.get());
        }
    }

    void Step() { world_.stepSimulation(kSolverStep, 0, kSolverStep); }

    std::vector<btVector3> Positions() const {
        std::vector<btVector3> positions;
        for (const auto& body : bodies_) {
            positions.push_back(body->getWorldTransform().getOrigin());
        }
        return positions;
    }

    // The bodies' poses and velocities as raw bits.
    std::vector<unsigned char> State() const {
        std::vector<unsigned char> bytes;
        for (const auto& body : bodies_) {
            Append(bytes, body->getWorldTransform());
            Append(bytes, body->getLinearVelocity());
            Append(bytes, body->getAngularVelocity());
        }
        return bytes;
    }

private:
    void Add(const BodySetup& setup) {
        shapes_.push_back(setup.shape == Shape::Ball
                              ? std::unique_ptr<btCollisionShape>(new btSphereShape(setup.size.x()))
                              : std::make_unique<btBoxShape>(setup.size));
        btVector3 inertia(0, 0, 0);
        if (setup.mass > 0) {
            shapes_.back()->calculateLocalInertia(setup.mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(setup.mass, nullptr, shapes_.back().get(),
                                                      inertia);
        info.m_startWorldTransform = btTransform(setup.rotation, setup.position);
        info.m_friction = setup.friction;
        info.m_restitution = setup.restitution;
        info.m_rollingFriction = setup.rollingFriction;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies_.back();
        body.setLinearVelocity(setup.velocity);
        body.setAngularVelocity(setup.spin);
        body.setLinearFactor(setup.linearFactor);
        body.setAngularFactor(setup.angularFactor);
        body.setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(&body);
    }
    template <typename T>
    static void Append(std::vector<unsigned char>& bytes, const T& value) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

class ContactSolverTest : public ::testing::TestWithParam<SolverCase> {};

TEST_P(ContactSolverTest, EndsWhereBulletsOwnSolverEnds) {
    const SolverCase& scene = GetParam();
    SolverWorld bullets(scene, std::make_unique<btSequentialImpulseConstraintSolver>());
    SolverWorld ours(scene, std::make_unique<ContactSolver>());
    const std::vector<btVector3> start = bullets.Positions();
    for (int step = 1; step <= kSolverSteps; ++step) {
        bullets.Step();
        ours.Step();
        if (scene.tolerance == 0) {
            ASSERT_EQ(bullets.State(), ours.State()) << "the worlds part at step " << step;
        }
    }
    const std::vector<btVector3> end = bullets.Positions();
    for (std::size_t i = 0; i < end.size(); ++i) {
        EXPECT_LE(end[i].distance(ours.Positions()[i]), scene.tolerance)
            << "body " << i << " ends " << end[i].distance(ours.Positions()[i]) << " apart";
    }
    EXPECT_GT(end.back().distance(start.back()), 0.1f) << "the scene never moved: it tests nothing";
}

template <typename CaseType>
std::string CaseName(const ::testing::TestParamInfo<CaseType>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContactSolverTest, ::testing::ValuesIn(kSolverScenes),
                         CaseName<SolverCase>);

// One point under a ball of radius 0.5, on a floor whose top is at height 0.
struct PointCase {
    const char* name;
    btScalar gap;          // below 0 the ball sinks into the floor
    btScalar fallSpeed;    // downwards, as the step starts
    btScalar lastImpulse;  // what the point pushed with in the step before
    bool pushes;           // with an impulse on the ball's velocity
};

const PointCase kPointCases[] = {
    {"TouchingAndResting", -0.01f, 0, 0.2f, true},
    {"SinkingWhileRising", -0.01f, -1, 0, false},  // lifted out of the floor all the same
    {"ApartAndStill", 0.02f, 0, 0.2f, false},
    {"ApartAndRising", 0.02f, -1, 0.2f, false},
    {"ApartButReachingTheFloorThisStep", 0.02f, 2, 0, true},
    {"ApartAndFallingTooSlowlyToReach", 0.02f, 0.2f, 0.2f, false},
};

// The ball after one solve of the point by the solver, and what the point pushed.
struct Solved {
    btVector3 velocity;
    btVector3 position;  // moved out of the floor where it sank in
    btScalar impulse;
};

Solved SolveOnce(const PointCase& point, btConstraintSolver& solver) {
    btSphereShape ballShape(0.5f);
    btBoxShape floorShape(kSolverFloorHalf);
    btRigidBody floor(0, nullptr, &floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    btVector3 inertia;
    ballShape.calculateLocalInertia(1, inertia);
    btRigidBody ball(1, nullptr, &ballShape, inertia);
    ball.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f + point.gap, 0)));
    ball.setLinearVelocity(btVector3(0.1f, -point.fallSpeed, 0));
    ball.setGravity(btVector3(0, -9.81f, 0));
    ball.applyGravity();

    btPersistentManifold manifold(&ball, &floor, 0, 0.04f, BT_LARGE_FLOAT);
    btManifoldPoint contact(btVector3(0, -0.5f, 0), btVector3(0, 0.5f, 0), btVector3(0, 1, 0),
                            point.gap);
    contact.m_positionWorldOnA = btVector3(0, point.gap, 0);
    contact.m_positionWorldOnB = btVector3(0, 0, 0);
    contact.m_combinedFriction = 0.5f;
    contact.m_appliedImpulse = point.lastImpulse;
    manifold.addManifoldPoint(contact);

    btContactSolverInfo info;
    info.m_timeStep = kSolverStep;
    btCollisionObject* bodies[] = {&ball};
    btPersistentManifold* manifolds[] = {&manifold};
    solver.solveGroup(bodies, 1, manifolds, 1, nullptr, 0, info, nullptr, nullptr);
    return {ball.getLinearVelocity(), ball.getWorldTransform().getOrigin(),
            manifold.getContactPoint(0).m_appliedImpulse};
}

class ContactPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ContactPointTest, PushesAsBulletsOwnSolver) {
    btSequentialImpulseConstraintSolver bulletsSolver;
    ContactSolver ourSolver;
    const Solved bullets = SolveOnce(GetParam(), bulletsSolver);
    const Solved ours = SolveOnce(GetParam(), ourSolver);

    EXPECT_EQ(bullets.impulse > 0, GetParam().pushes) << "Bullet's impulse " << bullets.impulse;
    EXPECT_NEAR(ours.impulse, bullets.impulse, 1e-6f);
    EXPECT_LE(ours.velocity.distance(bullets.velocity), 1e-6f)
        << "ours " << ours.velocity.y() << ", Bullet's " << bullets.velocity.y();
    EXPECT_LE(ours.position.distance(bullets.position), 1e-6f)
        << "ours " << ours.position.y() << ", Bullet's " << bullets.position.y();
}

INSTANTIATE_TEST_SUITE_P(Points, ContactPointTest, ::testing::ValuesIn(kPointCases),
                         CaseName<PointCase>);

}  // namespace
}  // namespace engine::testing
