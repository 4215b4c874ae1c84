#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"
#include "engine/physics/FluidVolume.h"

namespace engine::testing {
namespace {

// Pulls its body with the same impulse every physics step, as the game's tilt steering does.
class SteadyPull final : public Component {
    WRT_COMPONENT(SteadyPull)
public:
    void FixedUpdate() override {
        GetGameObject()->GetComponent<Rigidbody>()->AddForce(impulse, ForceMode::Impulse);
    }
    Vector3 impulse{0, -0.8f * 0.02f, 0};
};

// A ring pulled down onto a floor against a weak upward gravity, in water, as in the game.
class SleepingTest : public PhysicsTest {
public:
    SleepingTest() {
        physics.SetGravity({0, 0.1f, 0});
        GameObject* water = GameObject::Create("water");
        auto* fluid = water->AddComponent<FluidVolume>();
        fluid->SetSize({40, 40, 40});
        fluid->SetDrag(0.5f);
        fluid->SetAngularDrag(3.0f);
        fluid->SetLevelling(2.0f);
        fluid->SetLevelAxis({0, 0, 1});
        floor = Box("floor", {0, -0.5f, 0}, {10, 1, 4});
        ring = Ring("ring", {0, 1.5f, 0});
        pull = ring->GetGameObject()->AddComponent<SteadyPull>();
    }

    // Steps until the ring sleeps; false when it has not after `seconds`.
    bool SleepsWithin(float seconds) {
        for (int step = 0; step < static_cast<int>(seconds / kStep); ++step) {
            Steps(1);
            if (ring->IsSleeping()) {
                return true;
            }
        }
        return false;
    }

    GameObject* floor;
    Rigidbody* ring;
    SteadyPull* pull;
};

TEST_F(SleepingTest, ARingAtRestUnderASteadyPullInWaterFallsAsleepWhereItLies) {
    ASSERT_TRUE(SleepsWithin(8.0f)) << "neither the pull nor the water may hold it awake";
    const Vector3 restingAt = ring->GetTransform()->Position();
    EXPECT_NEAR(restingAt.y, 0.2f, 0.1f) << "on the floor, lying flat";
    Steps(100);
    EXPECT_TRUE(ring->IsSleeping());
    EXPECT_EQ(ring->GetTransform()->Position(), restingAt);
    EXPECT_EQ(ring->Velocity(), Vector3(0, 0, 0)) << "the pull gathers no speed while it sleeps";
}

struct WakeCase {
    const char* what;
    std::function<void(SleepingTest&)> act;
    // Which way the ring moves from its rest within the next two seconds: up or down.
    bool rises;
};

void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.what;
}

class WakingTest : public SleepingTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakingTest, WakesTheSleepingRingAndMovesIt) {
    ASSERT_TRUE(SleepsWithin(8.0f));
    const float restingHeight = ring->GetTransform()->Position().y;
    GetParam().act(*this);
    Steps(1);
    EXPECT_FALSE(ring->IsSleeping());
    float farthest = 0;
    for (int step = 0; step < 100; ++step) {
        Steps(1);
        const float change = ring->GetTransform()->Position().y - restingHeight;
        farthest = GetParam().rises ? std::max(farthest, change) : std::min(farthest, change);
    }
    EXPECT_GT(std::abs(farthest), 0.3f);
}

const WakeCase kWakeCases[] = {
    {"TiltTurnsThePullUpwards",
     [](SleepingTest& t) {
         t.pull->impulse = {0, 0.8f * 0.02f, 0};
     },
     true},
    {"JetFromBelow",
     [](SleepingTest& t) {
         t.ring->AddExplosionForce(80, {0, -3, 0}, 20, 6, ForceMode::Force);
     },
     true},
    {"FloorTakenAway",
     [](SleepingTest& t) { t.floor->GetComponent<BoxCollider>()->SetEnabled(false); }, false},
};

INSTANTIATE_TEST_SUITE_P(Sleeping, WakingTest, ::testing::ValuesIn(kWakeCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace engine::testing
