#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Engine.h"

namespace engine::testing {
namespace {

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::journal.clear(); }

    // A template tree in its own scene: Ring (Holder -> Sphere, partner -> Sphere's Holder)
    //                                    └ Sphere (Holder -> outsider)
    GameObject* MakeTemplate() {
        GameObject* ring = templates.CreateGameObject("Ring");
        GameObject* sphere = templates.CreateGameObject("Sphere");
        sphere->GetTransform()->SetParent(ring->GetTransform());
        sphere->GetTransform()->SetLocalPosition({0.5f, 0, 0});
        sphere->SetTag("Bead");
        auto* ringHolder = ring->AddComponent<Holder>();
        auto* sphereHolder = sphere->AddComponent<Holder>();
        ringHolder->count = 30;
        ringHolder->speed = 1.5f;
        ringHolder->label = "red";
        ringHolder->offset = {1, 2, 3};
        ringHolder->tint = {1, 0, 0, 1};
        ringHolder->weights = {0.25f, 0.75f};
        ringHolder->target = sphere;
        ringHolder->partner = sphereHolder;
        sphereHolder->target = outsider;
        return ring;
    }

    Engine engine{{.simulatedClock = true}};
    Scene templates{Scene::Kind::Template, "Prefab"};
    GameObject* outsider = GameObject::Create("Outsider");
};

TEST_F(InstantiateTest, CopiesTheWholeTreeAndRemapsInnerReferences) {
    GameObject* original = MakeTemplate();

    GameObject* copy = Instantiate(*original, nullptr, {4, 0, 0}, Quaternion(1, 0, 0, 0));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScene(), &engine.GetScene());
    ASSERT_EQ(copy->GetTransform()->ChildCount(), 1);
    GameObject* sphere = copy->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(sphere->Tag(), "Bead");
    EXPECT_FLOAT_EQ(sphere->GetTransform()->Position().x, 4.5f);

    auto* holder = copy->GetComponent<Holder>();
    EXPECT_EQ(holder->count, 30);
    EXPECT_EQ(holder->speed, 1.5f);
    EXPECT_EQ(holder->label, "red");
    EXPECT_EQ(holder->offset, Vector3(1, 2, 3));
    EXPECT_EQ(holder->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(holder->weights, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(holder->target.Get(), sphere) << "a reference into the tree points into the copy";
    EXPECT_EQ(holder->partner.Get(), sphere->GetComponent<Holder>());
    EXPECT_EQ(sphere->GetComponent<Holder>()->target.Get(), outsider)
        << "a reference out of the tree stays as it was";
}

TEST_F(InstantiateTest, CopyComesAliveInsideInstantiateAndStartsBeforeItsFirstUpdate) {
    GameObject* original = templates.CreateGameObject("Prefab");
    GameObject* inner = templates.CreateGameObject("Inner");
    inner->GetTransform()->SetParent(original->GetTransform());
    original->AddComponent<Recorder>();
    inner->AddComponent<Recorder>();
    EXPECT_TRUE(Recorder::journal.empty()) << "a template never runs its components";

    GameObject* copy = Instantiate(*original);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"Prefab.Awake", "Prefab.OnEnable",
                                                           "Inner.Awake", "Inner.OnEnable"}));
    engine.RunFrame();
    EXPECT_EQ(Recorder::journal.back(), "Inner.Start");
    EXPECT_EQ(copy->GetComponent<Recorder>()->updates, 1);
}

TEST_F(InstantiateTest, InactivePartsOfATemplateStayAsleepInTheCopy) {
    GameObject* original = templates.CreateGameObject("Page");
    GameObject* panel = templates.CreateGameObject("Panel");
    panel->GetTransform()->SetParent(original->GetTransform());
    panel->SetActive(false);
    panel->AddComponent<Recorder>();

    GameObject* copy = Instantiate(*original);

    GameObject* copiedPanel = copy->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_FALSE(copiedPanel->ActiveSelf());
    EXPECT_FALSE(copiedPanel->ActiveInHierarchy());
    EXPECT_TRUE(Recorder::journal.empty());
    copiedPanel->SetActive(true);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"Panel.Awake", "Panel.OnEnable"}));
}

TEST_F(InstantiateTest, CopyUnderAParentKeepsTheTemplatesLocalPlacement) {
    GameObject* original = templates.CreateGameObject("Bubble");
    original->GetTransform()->SetLocalPosition({0, 1, 0});
    Transform* parent = GameObject::Create("Pool")->GetTransform();
    parent->SetLocalPosition({10, 0, 0});

    GameObject* copy = Instantiate(*original, parent);

    EXPECT_EQ(copy->GetTransform()->Parent(), parent);
    EXPECT_EQ(copy->GetTransform()->Position(), Vector3(10, 1, 0));
}

}  // namespace
}  // namespace engine::testing
