#include <algorithm>

#include "PhysicsFixture.h"

namespace engine::testing {
namespace {

// Deactivates whatever enters its trigger, from inside the trigger call.
class Popper final : public Component, public TriggerListener {
    WRT_COMPONENT(Popper)
public:
    void OnTriggerEnter(Collider& other) override {
        other.GetGameObject()->SetActive(false);
        ++enters;
    }
    int enters = 0;
};

class TriggersTest : public PhysicsTest {
protected:
    TriggersTest() { physics.SetGravity({0, 0, 0}); }

    // A trigger box 2 wide at the origin, and a ball that crosses it at 1 unit per second:
    // the ball (radius 0.25) overlaps while its centre is within 1.25 of x = 0.
    void SetUpCrossing() {
        target = TriggerBox("Target", {0, 0, 0}, {2, 2, 2});
        targetLog = target->GetGameObject()->AddComponent<TriggerLog>();
        ball = Ball("ball", {-2, 0, 0}, 0.25f);
        ballLog = ball->GetGameObject()->AddComponent<TriggerLog>();
        ball->SetVelocity({5, 0, 0});
    }

    BoxCollider* target = nullptr;
    TriggerLog* targetLog = nullptr;
    Rigidbody* ball = nullptr;
    TriggerLog* ballLog = nullptr;
};

TEST_F(TriggersTest, StayEveryStepWhileOverlappingEnterAndExitOnce) {
    SetUpCrossing();
    // Centre at -2 + 0.1 n after n steps; inside while |x| <= 1.25: steps 8 to 32.
    Steps(60);
    for (TriggerLog* log : {targetLog, ballLog}) {
        EXPECT_EQ(log->Count("enter"), 1);
        EXPECT_EQ(log->Count("exit"), 1);
        EXPECT_EQ(log->Count("stay"), 25);
    }
    EXPECT_EQ(targetLog->entries.front(), "enter ball");
    EXPECT_EQ(targetLog->entries.back(), "exit ball");
    EXPECT_EQ(ballLog->entries.front(), "enter Target");
}

TEST_F(TriggersTest, DestroyingTheOtherSideEndsTheOverlapOnce) {
    SetUpCrossing();
    Steps(15);
    ASSERT_EQ(targetLog->Count("enter"), 1);
    Destroy(ball->GetGameObject());
    Steps(5);
    EXPECT_EQ(targetLog->Count("exit"), 1);
    EXPECT_EQ(targetLog->entries.back(), "exit ball");
}

TEST_F(TriggersTest, DeactivatingTheTriggerTellsTheBodyItLeft) {
    SetUpCrossing();
    Steps(15);
    target->GetGameObject()->SetActive(false);
    const int stays = ballLog->Count("stay");
    Steps(5);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(ballLog->Count("stay"), stays);
    EXPECT_EQ(targetLog->Count("exit"), 0);  // the trigger's own side is gone
}

// A ring turned to lie in the x-z plane, and a small trigger somewhere near it: only the
// spheres the trigger really touches are reported, wherever they lie in the ring's bounds.
TEST_F(TriggersTest, ATriggerMeetsExactlyTheSpheresOfARingItTouches) {
    struct Case {
        const char* where;
        Vector3 position;
        bool touchesSphereZero;
    };
    const Case cases[] = {
        {"on sphere 0, where the turn carried it", {0, 0, 0.8f}, true},
        {"where sphere 0 was before the turn", {0, 0.8f, 0}, false},
        {"in the hole", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Rigidbody* ring = Ring("Ring", {0, 0, 0});
        ring->GetTransform()->SetRotation(math::FromEuler({90, 0, 0}));
        auto* log = TriggerBox("Probe", c.position, {0.1f, 0.1f, 0.1f})
                        ->GetGameObject()
                        ->AddComponent<TriggerLog>();
        Steps(2);
        std::vector<std::string> spheres;
        for (const std::string& entry : log->entries) {
            if (entry.find("ring_sphere") != std::string::npos) {
                spheres.push_back(entry);
            }
        }
        const auto seen = [&](const std::string& name) {
            return std::find(spheres.begin(), spheres.end(), "stay " + name) != spheres.end();
        };
        EXPECT_EQ(seen("ring_sphere0"), c.touchesSphereZero) << c.where;
        EXPECT_FALSE(seen("ring_sphere15")) << c.where;
        if (!c.touchesSphereZero) {
            EXPECT_TRUE(spheres.empty()) << c.where;
        }
        Destroy(ring->GetGameObject());
        Destroy(log->GetGameObject());
        Steps(1);
    }
}

TEST_F(TriggersTest, TwoStaticCollidersNeverTrigger) {
    TriggerBox("Target", {0, 0, 0}, {2, 2, 2})->GetGameObject()->AddComponent<TriggerLog>();
    Sphere("wall", {0.5f, 0, 0})->AddComponent<TriggerLog>();
    Steps(3);
    for (TriggerLog* log : engine.GetScene().FindObjectsOfType<TriggerLog>()) {
        EXPECT_TRUE(log->entries.empty());
    }
}

TEST_F(TriggersTest, ARingInATargetHearsOneStayPerStepAndTheTargetHearsEachCollider) {
    target = TriggerBox("Target", {0, 0, 0}, {3, 3, 1});
    targetLog = target->GetGameObject()->AddComponent<TriggerLog>();
    Rigidbody* ring = Ring("Ring", {0, 0, 0});
    auto* ringLog = ring->GetGameObject()->AddComponent<TriggerLog>();
    Steps(10);
    // 30 spheres and the ring's own trigger box overlap the target: the ring hears about
    // the target once per step, the target about each of the 31 colliders.
    EXPECT_EQ(ringLog->Count("enter"), 1);
    EXPECT_EQ(ringLog->Count("stay"), 10);
    EXPECT_EQ(targetLog->Count("enter"), 31);
    EXPECT_EQ(targetLog->Count("stay"), 310);
}

TEST_F(TriggersTest, ATriggerOnABodyMovesWithTheBody) {
    Box("column", {0, -3, 0}, {0.5f, 4, 0.5f});
    // Laid flat above the column and sliding down around it: the column passes through the
    // hole without touching the spheres, and only the ring's trigger box meets it.
    Rigidbody* ring = Ring("Ring", {0, 2, 0});
    ring->GetTransform()->SetEulerAngles({90, 0, 0});
    auto* ringLog = ring->GetGameObject()->AddComponent<TriggerLog>();
    ring->SetVelocity({0, -2, 0});
    Steps(40);  // down to y = 0.4: still above the column's top at y = -1
    EXPECT_TRUE(ringLog->entries.empty());
    Steps(40);  // down to y = -1.2
    ASSERT_FALSE(ringLog->entries.empty());
    EXPECT_EQ(ringLog->entries.front(), "enter column");
    EXPECT_NEAR(ring->Velocity().y, -2.0f, 1e-4f);  // nothing solid was hit
}

TEST_F(TriggersTest, ATriggerOfABodyThatTurnsSolidStopsTriggeringAndIsHitAsASolid) {
    Rigidbody* body = Ball("body", {0, 0, 0}, 0.1f);
    auto* bodyLog = body->GetGameObject()->AddComponent<TriggerLog>();
    GameObject* sensor = GameObject::Create("sensor");
    sensor->GetTransform()->SetParent(body->GetTransform(), false);
    auto* box = sensor->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    Box("post", {0.9f, 0, 0}, {0.2f, 0.2f, 0.2f});
    Steps(2);
    ASSERT_EQ(bodyLog->Count("enter"), 1);
    ASSERT_EQ(physics.Raycast({0, 5, 0}, {0, -1, 0}, 10, PhysicsWorld::kAllLayers, false)
                  ->collider->GetGameObject()
                  ->Name(),
              "body")
        << "a ray that passes triggers by meets the ball inside the box";

    box->SetTrigger(false);
    Steps(1);
    EXPECT_EQ(bodyLog->Count("exit"), 1);
    const int stays = bodyLog->Count("stay");
    Steps(3);
    EXPECT_EQ(bodyLog->Count("stay"), stays) << "a solid box triggers nothing";
    const auto hit = physics.Raycast({0, 5, 0}, {0, -1, 0}, 10, PhysicsWorld::kAllLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
}

TEST_F(TriggersTest, AListenerThatDisablesColliderMidCallDoesNotBreakTheStep) {
    auto* popper =
        TriggerBox("Target", {0, 0, 0}, {2, 2, 2})->GetGameObject()->AddComponent<Popper>();
    Rigidbody* first = Ball("first", {0.2f, 0, 0}, 0.25f);
    Rigidbody* second = Ball("second", {-0.2f, 0, 0}, 0.25f);
    auto* secondLog = second->GetGameObject()->AddComponent<TriggerLog>();
    Steps(3);
    EXPECT_EQ(popper->enters, 2);
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(second->GetGameObject()->ActiveSelf());
    EXPECT_LE(secondLog->Count("exit"), 1);
}

}  // namespace
}  // namespace engine::testing
