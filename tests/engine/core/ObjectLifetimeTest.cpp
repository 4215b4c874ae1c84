#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Engine.h"

namespace engine::testing {
namespace {

class ObjectLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::journal.clear(); }
    Engine engine{{.simulatedClock = true}};
};

TEST_F(ObjectLifetimeTest, HandleReadsNoneOnlyAfterTheFrameEnds) {
    GameObject* object = GameObject::Create("Ring");
    auto* holder = object->AddComponent<Holder>();
    Ref<GameObject> objectRef = object;
    Ref<Holder> componentRef = holder;

    Destroy(object);
    EXPECT_TRUE(objectRef) << "destruction is deferred to the end of the frame";
    engine.RunFrame();

    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_TRUE(objectRef.IsStale());
    EXPECT_EQ(objectRef.Get(), nullptr);
}

TEST_F(ObjectLifetimeTest, DestroyingAParentTakesItsChildrenWithOnDisableBeforeOnDestroy) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    child->GetTransform()->SetParent(parent->GetTransform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    Ref<GameObject> childRef = child;
    Recorder::journal.clear();

    Destroy(parent);
    engine.RunFrame();

    EXPECT_FALSE(childRef);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"Parent.OnDisable", "Child.OnDisable",
                                                           "Parent.OnDestroy", "Child.OnDestroy"}));
}

TEST_F(ObjectLifetimeTest, DestroyingAComponentLeavesItsObject) {
    GameObject* object = GameObject::Create("Keeper");
    auto* recorder = object->AddComponent<Recorder>();
    Ref<Recorder> recorderRef = recorder;
    Recorder::journal.clear();

    Destroy(recorder);
    engine.RunFrame();

    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Recorder::journal,
              (std::vector<std::string>{"Keeper.OnDisable", "Keeper.OnDestroy"}));
}

TEST_F(ObjectLifetimeTest, ActivationCascadesToChildrenAndDefersAwakeOfInactiveObjects) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Recorder::journal.empty()) << "an inactive object's components wait to awake";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));

    Recorder::journal.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(ObjectLifetimeTest, FindsByNamePathTagAndClass) {
    GameObject* root = GameObject::Create("UIRoot");
    GameObject* back = GameObject::Create("BackUI");
    back->GetTransform()->SetParent(root->GetTransform());
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    GameObject* first = GameObject::Create("A");
    GameObject* second = GameObject::Create("B");
    first->SetTag("Target");
    second->SetTag("Target");
    second->AddComponent<Holder>();

    EXPECT_EQ(GameObject::Find("BackUI"), back);
    EXPECT_EQ(GameObject::Find("UIRoot/BackUI"), back);
    EXPECT_EQ(GameObject::Find("/UIRoot/BackUI"), back);
    EXPECT_EQ(GameObject::Find("/BackUI"), nullptr) << "a leading slash anchors at a root";
    EXPECT_EQ(GameObject::Find("Other/BackUI"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "look-ups see active objects only";
    EXPECT_EQ(GameObject::FindWithTag("Target"), first);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"),
              (std::vector<GameObject*>{first, second}));
    EXPECT_EQ(engine.GetScene().FindObjectOfType<Holder>(), second->GetComponent<Holder>());
    EXPECT_EQ(root->GetTransform()->Find("BackUI"), back->GetTransform());
}

// The look-up keeps a list of the scene's components between calls: each answer must still be
// the one a walk over every object would give after the scene changed.
TEST_F(ObjectLifetimeTest, FindObjectOfTypeFollowsTheSceneBetweenLookUps) {
    Scene& scene = engine.GetScene();
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), nullptr);
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    auto* firstHolder = first->AddComponent<Holder>();
    auto* secondHolder = second->AddComponent<Holder>();
    auto* spareHolder = second->AddComponent<Holder>();
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), firstHolder) << "a component added since";

    first->SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), secondHolder) << "inactive objects are passed";
    EXPECT_EQ(scene.FindObjectOfType<Holder>(/*includeInactive=*/true), firstHolder);
    first->SetActive(true);

    firstHolder->SetEnabled(false);
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), secondHolder) << "a disabled component is passed";
    secondHolder->SetEnabled(false);
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), nullptr)
        << "an object whose first Holder is disabled is passed, as GetComponent would answer";
    EXPECT_EQ(scene.FindObjectOfType<Holder>(true), firstHolder);

    Destroy(secondHolder);
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), spareHolder)
        << "a component being destroyed is not its object's first any more";
    Destroy(first);
    engine.RunFrame();
    EXPECT_EQ(scene.FindObjectOfType<Holder>(true), spareHolder) << "objects gone since";
}

// Tag look-ups keep the scene's tagged objects between calls, as the component look-up does.
TEST_F(ObjectLifetimeTest, TagLookUpsFollowTheSceneBetweenCalls) {
    GameObject* first = GameObject::Create("First");
    first->SetTag("Target");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"), (std::vector<GameObject*>{first}));
    EXPECT_EQ(GameObject::FindWithTag("Other"), nullptr);

    GameObject* second = GameObject::Create("Second");
    second->SetTag("Target");
    first->SetTag("Other");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"), (std::vector<GameObject*>{second}))
        << "an object tagged since, and one whose tag changed";
    EXPECT_EQ(GameObject::FindWithTag("Other"), first);

    first->SetTag("Target");
    second->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"), (std::vector<GameObject*>{first}));
    second->SetActive(true);
    Destroy(first);
    EXPECT_EQ(GameObject::FindWithTag("Target"), second) << "one being destroyed is passed";
    engine.RunFrame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"), (std::vector<GameObject*>{second}));
}

TEST_F(ObjectLifetimeTest, OnlyPersistentRootsSurviveASceneChange) {
    GameObject* keeper = GameObject::Create("MonoSingletonRoot");
    GameObject* keptChild = GameObject::Create("Child");
    keptChild->GetTransform()->SetParent(keeper->GetTransform());
    DontDestroyOnLoad(keptChild);  // marks its root
    Ref<GameObject> level = GameObject::Create("Level");

    engine.GetScene().UnloadNonPersistent();
    engine.RunFrame();

    EXPECT_FALSE(level);
    EXPECT_EQ(GameObject::Find("MonoSingletonRoot/Child"), keptChild);
}

class WideTransform : public Transform {
    WRT_COMPONENT(WideTransform)
};

TEST_F(ObjectLifetimeTest, AddingATransformSubclassReplacesTheTransformKeepingTheHierarchy) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* object = GameObject::Create("Object");
    GameObject* child = GameObject::Create("Child");
    object->GetTransform()->SetParent(parent->GetTransform());
    child->GetTransform()->SetParent(object->GetTransform());
    object->GetTransform()->SetLocalPosition({1, 2, 3});

    auto* wide = object->AddComponent<WideTransform>();

    EXPECT_EQ(object->GetTransform(), wide);
    EXPECT_EQ(wide->Parent(), parent->GetTransform());
    EXPECT_EQ(parent->GetTransform()->GetChild(0), wide);
    EXPECT_EQ(child->GetTransform()->Parent(), wide);
    EXPECT_EQ(wide->LocalPosition(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace engine::testing
