#include "framework/core/GameObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Brix_Framework {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

class GameObjectPoolTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::SetTimeScale(1); }

    GameObject* PoolObject() { return pool->GetGameObject(); }
    std::size_t EntriesOf(std::string_view key) {
        const auto found = pool->Cache.find(key);
        return found == pool->Cache.end() ? 0 : found->second.size();
    }

    engine::Engine engine{{.simulatedClock = true}};
    GameObject* bubble = GameObject::Create("bubble");
    GameObjectPool* pool = GameObjectPool::Instance();
};

TEST_F(GameObjectPoolTest, LivesOnTheSingletonRoot) {
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(PoolObject()->Name(), "MonoSingletonRoot");
    EXPECT_EQ(GameObjectPool::Instance(), pool);
}

TEST_F(GameObjectPoolTest, ReturnedObjectIsReusedBeforeANewCopyIsMade) {
    GameObject* first = pool->CreateObject("bubble", bubble);
    GameObject* second = pool->CreateObject("bubble", bubble);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, bubble) << "the template itself is never handed out";

    pool->CollectObject(second);
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(second->GetTransform()->Parent(), PoolObject()->GetTransform());

    const Vector3 position{1, 2, 3};
    const Quaternion rotation = engine::math::FromEuler({0, 0, 90});
    GameObject* third = pool->CreateObject("bubble", bubble, nullptr, position, rotation);
    EXPECT_EQ(third, second);
    EXPECT_TRUE(third->ActiveSelf());
    EXPECT_NEAR(glm::distance(third->GetTransform()->Position(), position), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::abs(glm::dot(third->GetTransform()->Rotation(), rotation)), 1.0f, 1e-5f);
    EXPECT_EQ(EntriesOf("bubble"), 2u);
}

TEST_F(GameObjectPoolTest, ObjectDeactivatedByItsUserCountsAsFree) {
    GameObject* first = pool->CreateObject("bubble", bubble);
    first->SetActive(false);
    EXPECT_EQ(pool->FindUsable("bubble"), first);
    EXPECT_EQ(pool->CreateObject("bubble", bubble), first);
    EXPECT_EQ(pool->FindUsable("bubble"), nullptr);
    EXPECT_EQ(pool->FindUsable("unknown"), nullptr);
}

TEST_F(GameObjectPoolTest, DestroyedEntriesAreDroppedAtTheNextSearch) {
    GameObject* first = pool->CreateObject("bubble", bubble);
    pool->CollectObject(first);
    engine::Destroy(first);
    EXPECT_EQ(pool->FindUsable("bubble"), nullptr)
        << "an object marked for destruction is not handed out, even before the frame ends";
    engine.RunFrame();

    Ref<GameObject> replacement = pool->CreateObject("bubble", bubble);
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement->ActiveSelf());
    EXPECT_EQ(EntriesOf("bubble"), 1u);
}

TEST_F(GameObjectPoolTest, PlacesTheObjectUnderTheGivenParentKeepingItsWorldPlacement) {
    GameObject* holder = GameObject::Create("holder");
    holder->GetTransform()->SetPosition({10, 0, 0});

    GameObject* withParent =
        pool->CreateObject("bubble", bubble, holder->GetTransform(), {1, 1, 0}, {0, 0, 0, 0});
    EXPECT_EQ(withParent->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_NEAR(glm::distance(withParent->GetTransform()->Position(), Vector3(1, 1, 0)), 0.0f,
                1e-5f);
    EXPECT_NEAR(glm::abs(glm::dot(withParent->GetTransform()->Rotation(), Quaternion(1, 0, 0, 0))),
                1.0f, 1e-5f)
        << "the all-zero rotation is no rotation";

    GameObject* withoutParent = pool->CreateObject("bubble", bubble);
    EXPECT_EQ(withoutParent->GetTransform()->Parent(), PoolObject()->GetTransform());
}

TEST_F(GameObjectPoolTest, CopyKeepsTheActiveStateOfTheTemplate) {
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    GameObject* copy = pool->CreateObject("sleeping", sleeping);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(pool->FindUsable("sleeping"), copy) << "an inactive copy is free at once";
}

TEST_F(GameObjectPoolTest, WithoutAFreeObjectOrATemplateThereIsNone) {
    EXPECT_EQ(pool->CreateObject("bubble", nullptr), nullptr);
    EXPECT_EQ(EntriesOf("bubble"), 0u);
    pool->CollectObject(nullptr);  // tolerated
}

TEST_F(GameObjectPoolTest, DelayedCollectionWaitsScaledGameTime) {
    GameObject* first = pool->CreateObject("bubble", bubble);
    engine::Time::SetTimeScale(0.5f);
    pool->CollectObject(first, 1.0f);

    engine.RunForSeconds(1.9);  // 0.95 s of game time
    EXPECT_TRUE(first->ActiveSelf());
    engine.RunForSeconds(0.2);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform()->Parent(), PoolObject()->GetTransform());
}

TEST_F(GameObjectPoolTest, DelayedCollectionOfAClearedObjectDoesNothing) {
    Ref<GameObject> first = pool->CreateObject("bubble", bubble);
    pool->CollectObject(first.Get(), 0.5f);
    pool->Clear("bubble");
    engine.RunForSeconds(1.0);
    EXPECT_FALSE(first);
}

TEST_F(GameObjectPoolTest, ClearDestroysObjectsInUseAndForgetsTheKey) {
    GameObject* holder = GameObject::Create("holder");
    Ref<GameObject> inUse = pool->CreateObject("bubble", bubble, holder->GetTransform());
    Ref<GameObject> free = pool->CreateObject("bubble", bubble);
    pool->CollectObject(free.Get());
    Ref<GameObject> fish = pool->CreateObject("fish0", bubble);

    pool->Clear("bubble");
    EXPECT_EQ(pool->Cache.count("bubble"), 0u);
    engine.RunFrame();
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(free);
    EXPECT_TRUE(fish);
    EXPECT_TRUE(bubble->ActiveSelf()) << "the template is not the pool's";

    pool->ClearAll();
    engine.RunFrame();
    EXPECT_FALSE(fish);
    EXPECT_TRUE(pool->Cache.empty());
}

TEST_F(GameObjectPoolTest, DestroyingThePoolDestroysEverythingItMade) {
    GameObject* holder = GameObject::Create("holder");
    Ref<GameObject> inUse = pool->CreateObject("bubble", bubble, holder->GetTransform());
    engine::Destroy(PoolObject());
    engine.RunFrame();
    EXPECT_FALSE(inUse);
    EXPECT_TRUE(holder);

    GameObjectPool* fresh = GameObjectPool::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Cache.empty());
}

}  // namespace
}  // namespace Brix_Framework
