// A ring of equal balls collides through the ring's own path; the same ring with one ball of a
// hair's different surface is not a ring of equal balls and stays a 30-sphere compound. Each
// scene runs once each way, in a world of its own, and the two must end alike.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::testing {
namespace {

constexpr float kThickness = 0.4f;
constexpr float kMid = 0.8f;
constexpr float kBall = 0.55f * kThickness;  // world radius of a ring's ball

enum class Path { Ring, Compound };

struct Pose {
    Vector3 position;
    Vector3 velocity;
    Vector3 spin;
};

// One scene in its own engine and world.
class Scene {
public:
    explicit Scene(Path path) : path_(path) {}

    GameObject* Box(const Vector3& position, const Vector3& size, const Vector3& angles = {}) {
        GameObject* object = GameObject::Create("box");
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetEulerAngles(angles);
        object->AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }
    GameObject* Sphere(const Vector3& position, float radius) {
        GameObject* object = GameObject::Create("sphere");
        object->GetTransform()->SetPosition(position);
        object->AddComponent<SphereCollider>()->SetRadius(radius);
        return object;
    }
    // The game's ring, its axis turned from z by `angles`.
    Rigidbody* Ring(const Vector3& position, const Vector3& angles) {
        GameObject* ring = GameObject::Create("Ring");
        ring->GetTransform()->SetPosition(position);
        for (int i = 0; i < 30; ++i) {
            GameObject* ball = GameObject::Create("ring_sphere" + std::to_string(i));
            auto* collider = ball->AddComponent<SphereCollider>();
            collider->SetRadius(0.55f);
            if (path_ == Path::Compound && i == 0) {
                collider->SetMaterial({0.6f + 1e-4f, 0.0f});
            }
            ball->GetTransform()->SetLocalScale({kThickness, kThickness, kThickness});
            ball->GetTransform()->SetParent(ring->GetTransform(), false);
            const float angle = 12.0f * static_cast<float>(i) * math::kDeg2Rad;
            ball->GetTransform()->SetLocalPosition(
                {kMid * std::sin(angle), kMid * std::cos(angle), 0});
            ball->GetTransform()->SetLocalEulerAngles({0, 12.0f * static_cast<float>(i), 0});
        }
        auto* trigger = ring->AddComponent<BoxCollider>();
        trigger->SetSize({1.2f, 1.2f, kThickness / 2});
        trigger->SetTrigger(true);
        auto* body = ring->AddComponent<Rigidbody>();
        body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
        ring->GetTransform()->SetEulerAngles(angles);
        return body;
    }
    void Seconds(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    Engine engine{{.simulatedClock = true, .frameStep = 0.02}};
    PhysicsWorld physics{engine};

private:
    Path path_;
};

struct Case {
    const char* name;
    // Builds the scene, plays it and returns the ring it watches.
    std::function<Rigidbody*(Scene&)> play;
    // How far the two ends may lie apart, in units and units per second.
    float positionTolerance;
    float speedTolerance;
};

Pose Play(const Case& scene, Path path) {
    Scene world(path);
    Rigidbody* ring = scene.play(world);
    return {ring->GetTransform()->Position(), ring->Velocity(), ring->AngularVelocity()};
}

const Vector3 kFlat{90, 0, 0};  // axis up: the ring lies flat, ready to thread a column

const Case kCases[] = {
    {"threads a column and rests on the floor",
     [](Scene& s) {
         s.Box({0, -0.5f, 0}, {20, 1, 4});
         s.Box({0, 1, 0}, {0.3f, 2, 0.3f});
         s.Sphere({0, 2, 0}, 0.22f);
         Rigidbody* ring = s.Ring({0.05f, 4, 0}, kFlat);
         s.Seconds(4);
         return ring;
     },
     0.02f, 0.02f},
    {"rests on another ring",
     [](Scene& s) {
         s.Box({0, -0.5f, 0}, {20, 1, 4});
         s.Ring({0, 0.3f, 0}, kFlat);
         Rigidbody* top = s.Ring({0, 2, 0}, {90, 6, 0});  // ball over gap
         s.Seconds(4);
         return top;
     },
     0.03f, 0.02f},
    {"is pressed into the corner of a wall and the floor",
     [](Scene& s) {
         s.physics.SetGravity({4, -9.81f, 0});  // as steering presses rings against a wall
         s.Box({0, -0.5f, 0}, {20, 1, 4});
         s.Box({3, 3, 0}, {1, 8, 4});
         Rigidbody* ring = s.Ring({0, 1.2f, 0}, {0, 75, 0});  // settles face-on to the wall
         s.Seconds(4);
         return ring;
     },
     0.05f, 0.02f},
    {"slides off a slanted bar",
     [](Scene& s) {
         s.Box({0, -0.5f, 0}, {20, 1, 4});
         s.Box({0, 2, 0}, {4, 0.3f, 2}, {0, 0, -25});
         Rigidbody* ring = s.Ring({-0.5f, 3.5f, 0}, {20, 0, 0});
         s.Seconds(1.5f);
         return ring;
     },
     0.1f, 0.15f},
    {"slides down an icy slant",  // the bar's surface as much as the ring's sets the grip
     [](Scene& s) {
         s.Box({0, -0.5f, 0}, {20, 1, 4});
         s.Box({0, 2, 0}, {6, 0.3f, 2}, {0, 0, -30})
             ->GetComponent<BoxCollider>()
             ->SetMaterial({0.0f, 0.0f});
         Rigidbody* ring = s.Ring({-1, 3.5f, 0}, {20, 0, 0});
         s.Seconds(0.5f);
         return ring;
     },
     0.1f, 0.15f},
    {"bounces off a springy floor",
     [](Scene& s) {
         s.Box({0, -0.5f, 0}, {20, 1, 4})->GetComponent<BoxCollider>()->SetMaterial({0.6f, 1.0f});
         Rigidbody* ring = s.Ring({0, 2, 0}, kFlat);
         s.Seconds(0.75f);
         return ring;
     },
     0.05f, 0.15f},
    {"is pushed by a jet's explosion",
     [](Scene& s) {
         Rigidbody* ring = s.Ring({1, 2, 0}, {70, 30, 10});
         ring->SetUseGravity(false);
         s.Seconds(0.1f);
         ring->AddExplosionForce(80, {-4, -3, 0}, 20, 6);
         s.Seconds(0.02f);
         return ring;
     },
     1e-4f, 1e-4f},
};

class RingPathTest : public ::testing::TestWithParam<Case> {};

TEST_P(RingPathTest, EndsWhereTheThirtySphereCompoundEnds) {
    const Case& scene = GetParam();
    const Pose ring = Play(scene, Path::Ring);
    const Pose compound = Play(scene, Path::Compound);
    EXPECT_LE(glm::length(ring.position - compound.position), scene.positionTolerance)
        << "ring path at " << ring.position.x << ", " << ring.position.y << "; compound at "
        << compound.position.x << ", " << compound.position.y;
    EXPECT_LE(glm::length(ring.velocity - compound.velocity), scene.speedTolerance);
    EXPECT_LE(glm::length(ring.spin - compound.spin), scene.speedTolerance * 5);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RingPathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace engine::testing
