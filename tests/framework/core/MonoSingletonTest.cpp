#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/Singletons.h"
#include "framework/core/StartManagerAttribute.h"
#include "tests/support/LogCapture.h"

namespace Brix_Framework::testing {
namespace {

using testsupport::LogCapture;

std::vector<std::string> journal;

// Each test that leaves static state behind (DestroyInstance) uses a tag of its own.
template <int Tag>
class Manager : public MonoSingleton<Manager<Tag>> {
    WRT_COMPONENT(Manager)
public:
    static inline int inits = 0;
    static inline int destroys = 0;
    // Whether the manager of the previous tag already existed when this one initialised.
    bool previousExisted = false;

protected:
    void Init() override {
        ++inits;
        if constexpr (Tag > 0) {
            previousExisted = Manager<Tag - 1>::HaveInstance();
        }
        journal.push_back("Manager" + std::to_string(Tag) + ".Init");
    }
    void Destroy() override { ++destroys; }
};

template <int Tag>
void ResetCounts() {
    Manager<Tag>::inits = 0;
    Manager<Tag>::destroys = 0;
}

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }

    int CountObjectsNamed(std::string_view name) {
        const auto& objects = engine.GetScene().Objects();
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](const auto& o) {
            return o->Name() == name && !o->IsDestroyPending();
        }));
    }

    engine::Engine engine{{.simulatedClock = true}};
};

TEST_F(MonoSingletonTest, FirstAccessCreatesTheMissingRootOnceAndEveryManagerSharesIt) {
    ResetCounts<1>();
    ResetCounts<2>();
    LogCapture log;

    Manager<1>* first = Manager<1>::Instance();
    ASSERT_NE(first, nullptr);
    Manager<2>* second = Manager<2>::Instance();

    engine::GameObject* root = engine::GameObject::Find("MonoSingletonRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(first->GetGameObject(), root);
    EXPECT_EQ(second->GetGameObject(), root);
    EXPECT_TRUE(root->IsPersistent());
    EXPECT_EQ(CountObjectsNamed("MonoSingletonRoot"), 1);
    EXPECT_EQ(Manager<1>::Instance(), first);
    EXPECT_EQ(Manager<1>::inits, 1);
    EXPECT_EQ(root->GetComponents<Manager<1>>().size(), 1u);

    EXPECT_EQ(log.LinesContaining("MonoSingletonRoot").size(), 1u)
        << "creating the missing root is logged once";
}

TEST_F(MonoSingletonTest, AnExistingRootIsUsedAndSurvivesASceneChange) {
    engine::GameObject* root = engine::GameObject::Create("MonoSingletonRoot");
    LogCapture log;

    Manager<1>* manager = Manager<1>::Instance();

    EXPECT_EQ(manager->GetGameObject(), root);
    EXPECT_TRUE(log.Lines().empty());
    engine.GetScene().UnloadNonPersistent();
    engine.RunFrame();
    EXPECT_TRUE(Manager<1>::HaveInstance());
    EXPECT_EQ(Manager<1>::Instance(), manager);
}

TEST_F(MonoSingletonTest, AComponentPlacedBeforehandIsFoundInsteadOfAddingOne) {
    engine::GameObject* placed = engine::GameObject::Create("Placed");
    auto* manager = placed->AddComponent<Manager<1>>();

    EXPECT_EQ(Manager<1>::Instance(), manager);
    EXPECT_EQ(engine::GameObject::Find("MonoSingletonRoot"), nullptr);
}

TEST_F(MonoSingletonTest, ADuplicateOnAnotherObjectDestroysItsObjectButStillInitialises) {
    ResetCounts<1>();
    Manager<1>* first = Manager<1>::Instance();
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->AddComponent<Manager<1>>();
    engine::Ref<engine::GameObject> otherRef = other;

    EXPECT_EQ(Manager<1>::inits, 2);
    engine.RunFrame();

    EXPECT_FALSE(otherRef);
    EXPECT_EQ(Manager<1>::Instance(), first);
    EXPECT_TRUE(first->GetGameObject()->IsPersistent());
}

TEST_F(MonoSingletonTest, ADuplicateOnTheSameObjectStaysAndTheFirstRemainsTheInstance) {
    ResetCounts<1>();
    Manager<1>* first = Manager<1>::Instance();
    engine::GameObject* root = first->GetGameObject();
    root->AddComponent<Manager<1>>();
    engine.RunFrame();

    EXPECT_EQ(root->GetComponents<Manager<1>>().size(), 2u);
    EXPECT_EQ(Manager<1>::Instance(), first);
    EXPECT_EQ(Manager<1>::inits, 2);
}

TEST_F(MonoSingletonTest,
       DestroyingTheInstancesObjectClearsTheRecordAndTheNextAccessMakesAFreshOne) {
    ResetCounts<1>();
    engine::Ref<Manager<1>> first = Manager<1>::Instance();
    engine::Destroy(first->GetGameObject());
    engine.RunFrame();

    EXPECT_FALSE(first);
    EXPECT_EQ(Manager<1>::destroys, 1);
    EXPECT_FALSE(Manager<1>::HaveInstance());

    engine::Ref<Manager<1>> fresh = Manager<1>::Instance();
    EXPECT_TRUE(fresh);
    EXPECT_EQ(Manager<1>::inits, 2);
}

TEST_F(MonoSingletonTest, HaveInstanceCreatesNothing) {
    EXPECT_FALSE(Manager<1>::HaveInstance());
    EXPECT_EQ(engine::GameObject::Find("MonoSingletonRoot"), nullptr);
}

TEST_F(MonoSingletonTest, DestroyInstanceEndsTheClassForTheRunAndTakesTheSharedRootAlong) {
    ResetCounts<10>();
    Manager<10>* destroyed = Manager<10>::Instance();
    Manager<11>* neighbour = Manager<11>::Instance();
    engine::Ref<engine::GameObject> root = destroyed->GetGameObject();
    ASSERT_EQ(neighbour->GetGameObject(), root.Get());

    Manager<10>::DestroyInstance();

    EXPECT_FALSE(Manager<10>::HaveInstance());
    EXPECT_EQ(Manager<10>::Instance(), nullptr);
    engine.RunFrame();
    EXPECT_FALSE(root);
    EXPECT_EQ(Manager<10>::destroys, 1);
    EXPECT_EQ(Manager<10>::Instance(), nullptr) << "nothing is created after DestroyInstance";
    EXPECT_EQ(Manager<10>::inits, 1);

    EXPECT_FALSE(Manager<11>::HaveInstance());
    Manager<11>* recreated = Manager<11>::Instance();
    ASSERT_NE(recreated, nullptr);
    EXPECT_EQ(recreated->GetGameObject()->Name(), "MonoSingletonRoot");
}

TEST_F(MonoSingletonTest, DeclaredStartManagersAreCreatedInDeclarationOrderEachInitialisedFirst) {
    StartManagerAttribute::Declare<Manager<20>, Manager<21>, Manager<22>>();
    StartManagerAttribute::Declare<Manager<21>>();  // a second declaration keeps its first place

    std::vector<StartManagerAttribute::Entry> declared;
    for (const auto& entry : StartManagerAttribute::Entries()) {
        if (entry.className == "Manager") {
            declared.push_back(entry);
        }
    }
    ASSERT_EQ(declared.size(), 3u);
    engine::GameObject* root = FindOrCreateSingletonRoot();
    for (const auto& entry : declared) {
        entry.addTo(*root);
    }

    EXPECT_EQ(journal,
              (std::vector<std::string>{"Manager20.Init", "Manager21.Init", "Manager22.Init"}));
    EXPECT_TRUE(Manager<21>::Instance()->previousExisted);
    EXPECT_TRUE(Manager<22>::Instance()->previousExisted);
    EXPECT_EQ(Manager<22>::Instance()->GetGameObject(), root);
}

class Counted : public Singletons<Counted> {
public:
    static inline int constructed = 0;
    Counted() { ++constructed; }
};

TEST(SingletonsTest, InstanceIsMadeOnceOnFirstAccess) {
    EXPECT_EQ(Counted::constructed, 0);
    Counted& first = Counted::Instance();
    EXPECT_EQ(&Counted::Instance(), &first);
    EXPECT_EQ(Counted::constructed, 1);
}

}  // namespace
}  // namespace Brix_Framework::testing
