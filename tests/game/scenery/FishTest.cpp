// Fish paths for given seeds, the start of a trip, the pooled return and reuse, and the school
// spawned from the game template's Scenery object.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/core/GameObjectPool.h"
#include "game/Fish.h"
#include "game/FishController.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace scenery_test {
namespace {

constexpr float kTolerance = 1e-4f;

class FishTest : public SceneryTest {
protected:
    Fish* MakeFish(FishMoveType type) {
        engine::GameObject* object = engine::GameObject::Create("fish");
        Fish* fish = object->AddComponent<Fish>();
        fish->moveType = type;
        return fish;
    }
};

std::vector<float> Xs(const std::vector<engine::Vector3>& path) {
    std::vector<float> xs;
    for (const engine::Vector3& point : path) {
        xs.push_back(point.x);
    }
    return xs;
}

TEST_F(FishTest, HorizontalPathStepsAcrossFromEitherEdgeAndEndsMirrored) {
    struct Case {
        bool isLeft;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {true, {-9, -6, -3, 0, 3, 6, 12}},
        {false, {9, 6, 3, 0, -3, -6, -12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isLeft ? "from the left" : "from the right");
        Fish* fish = MakeFish(FishMoveType::Horizontal);
        fish->isLeft = c.isLeft;
        fish->startPos = {c.isLeft ? -12.0f : 12.0f, 1.5f};
        const std::vector<engine::Vector3> path = fish->GetPath();
        ASSERT_EQ(path.size(), 7u);
        EXPECT_EQ(Xs(path), c.xs);
        float y = fish->startPos.y;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            EXPECT_LE(std::abs(path[i].y - y), 0.8f + kTolerance) << "wobble at point " << i;
            y = path[i].y;
        }
        EXPECT_LE(std::abs(path.back().y), fish->y_pos_range + kTolerance);
        for (const engine::Vector3& point : path) {
            EXPECT_EQ(point.z, 0);
        }
    }
}

TEST_F(FishTest, VerticalPathRisesTwoToThreePerStepWithSmallSideDrift) {
    Fish* fish = MakeFish(FishMoveType::Vertical);
    fish->startPos = {2, -6};
    const std::vector<engine::Vector3> path = fish->GetPath();
    ASSERT_EQ(path.size(), 6u);
    engine::Vector3 previous{2, -6, 0};
    for (const engine::Vector3& point : path) {
        EXPECT_LE(std::abs(point.x - previous.x), 0.3f + kTolerance);
        EXPECT_GE(point.y - previous.y, 2 - kTolerance);
        EXPECT_LE(point.y - previous.y, 3 + kTolerance);
        previous = point;
    }
    EXPECT_GE(path.back().y, 6 - kTolerance);
    EXPECT_LE(path.back().y, 12 + kTolerance);
}

TEST_F(FishTest, StaticFishHasNoPathAndKeepsItsStart) {
    Fish* fish = MakeFish(FishMoveType::Static);
    fish->startPos = {1, 2};
    EXPECT_TRUE(fish->GetPath().empty());
    fish->InitFish();
    EXPECT_EQ(fish->startPos, engine::Vector2(1, 2));
}

TEST_F(FishTest, SameSeedGivesSameStartSpeedAndPath) {
    struct Trip {
        engine::Vector2 start;
        float speed;
        std::vector<engine::Vector3> path;
        float scale;
    };
    auto tripWithSeed = [this](std::uint64_t seed, FishMoveType type) {
        engine::Random::InitState(seed);
        Fish* fish = MakeFish(type);
        fish->InitFish();
        Trip trip{fish->startPos, fish->moveSpeed, {}, fish->GetTransform()->LocalScale().x};
        engine::Random::InitState(seed);
        Fish* twin = MakeFish(type);
        twin->InitFish();
        trip.path = twin->GetPath();
        EXPECT_EQ(twin->startPos, trip.start);
        EXPECT_EQ(twin->moveSpeed, trip.speed);
        return trip;
    };
    for (FishMoveType type : {FishMoveType::Horizontal, FishMoveType::Vertical}) {
        for (std::uint64_t seed : {1u, 42u, 2024u}) {
            SCOPED_TRACE(seed);
            const Trip a = tripWithSeed(seed, type);
            const Trip b = tripWithSeed(seed, type);
            EXPECT_EQ(a.path, b.path);
            EXPECT_GE(a.speed, 0.8f - kTolerance);
            EXPECT_LE(a.speed, 1.2f + kTolerance);
            EXPECT_GE(a.scale, 0.5f);
            EXPECT_LE(a.scale, 1.1f);
        }
    }
}

TEST_F(FishTest, StartPlacesTheFishAtItsEdgeAndSetsItSwimming) {
    std::set<bool> sidesSeen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::InitState(seed);
        Fish* fish = MakeFish(FishMoveType::Horizontal);
        fish->GetGameObject()->SetActive(false);
        fish->InitFish();
        sidesSeen.insert(fish->isLeft);
        EXPECT_EQ(fish->startPos.x, fish->isLeft ? -12.0f : 12.0f);
        EXPECT_LE(std::abs(fish->startPos.y), 4.0f);
        EXPECT_TRUE(fish->GetGameObject()->ActiveSelf());
        EXPECT_EQ(fish->GetTransform()->LocalPosition(),
                  engine::Vector3(fish->startPos.x, fish->startPos.y, 0));
    }
    EXPECT_EQ(sidesSeen.size(), 2u) << "both edges should come up over a dozen seeds";
}

TEST_F(FishTest, VerticalFishStartsOnTheFloorWithinItsRange) {
    Fish* fish = MakeFish(FishMoveType::Vertical);
    fish->InitFish();
    EXPECT_EQ(fish->startPos.y, -6.0f);
    EXPECT_LE(std::abs(fish->startPos.x), 6.0f);
}

TEST_F(FishTest, HorizontalFishFacesWhereItSwims) {
    for (bool isLeft : {true, false}) {
        SCOPED_TRACE(isLeft ? "swimming right" : "swimming left");
        Fish* fish = MakeFish(FishMoveType::Horizontal);
        fish->forward = {1, 0, 0};
        fish->y_pos_range = 0;
        // Draws until the fish starts on the wanted edge.
        do {
            fish->InitFish();
        } while (fish->isLeft != isLeft);
        RunSeconds(1);
        const engine::Vector3 nose =
            fish->GetTransform()->LocalRotation() * engine::Vector3(1, 0, 0);
        EXPECT_GT(nose.x * (isLeft ? 1 : -1), 0.8f);
        engine::Destroy(fish->GetGameObject());
    }
}

TEST_F(FishTest, FishReturnsToThePoolAtPathEndAndItsNextTripDriftsFromTheLastSpeed) {
    engine::GameObject* school = engine::GameObject::Create("school");
    engine::GameObject* fishTemplate = engine::GameObject::Create("template");
    Fish* templateFish = fishTemplate->AddComponent<Fish>();
    templateFish->moveSpeed = 6;
    fishTemplate->SetActive(false);
    auto* pool = Brix_Framework::GameObjectPool::Instance();

    engine::GameObject* first = pool->CreateObject("fish0", fishTemplate, school->GetTransform());
    Fish* fish = first->GetComponent<Fish>();
    fish->InitFish();
    const float firstSpeed = fish->moveSpeed;
    EXPECT_NEAR(firstSpeed, 6, 0.2f + kTolerance);
    // A path of about 24 units at about 6 per second.
    ASSERT_TRUE(RunUntil([&] { return !first->ActiveSelf(); }, 60 * 10));
    EXPECT_EQ(first->GetTransform()->Parent(), pool->GetTransform());

    engine::GameObject* second = pool->CreateObject("fish0", fishTemplate, school->GetTransform());
    EXPECT_EQ(second, first);
    fish->InitFish();
    EXPECT_NEAR(fish->moveSpeed, firstSpeed, 0.2f + kTolerance);
    EXPECT_EQ(templateFish->moveSpeed, 6) << "the template keeps its own speed";
}

class FishSchoolTest : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        school_ = PlaceFromArchive("Assets/AssetBundles/Game",
                                   "Assets/AssetBundles/Game/Game.prefab", "Scenery");
        ASSERT_NE(school_, nullptr);
        controller_ = school_->GetComponent<FishController>();
        ASSERT_NE(controller_, nullptr);
    }

    // Copies handed out by the pool, swimming now, under the controller.
    std::vector<Fish*> SwimmingFish() const {
        std::vector<Fish*> swimming;
        for (engine::Transform* child : school_->GetTransform()->Children()) {
            Fish* fish = child->GetGameObject()->GetComponent<Fish>();
            if (fish && child->GetGameObject()->ActiveSelf()) {
                swimming.push_back(fish);
            }
        }
        return swimming;
    }

    engine::GameObject* school_ = nullptr;
    FishController* controller_ = nullptr;
};

TEST_F(FishSchoolTest, TemplateSchoolIsDistinctPooledFishThatSpawnAtOnceAndEveryFewSeconds) {
    ASSERT_GE(controller_->allFish.size(), 3u);
    std::set<const engine::Sprite*> pictures;
    for (const auto& fishTemplate : controller_->allFish) {
        ASSERT_TRUE(fishTemplate);
        EXPECT_FALSE(fishTemplate->ActiveSelf()) << "templates rest inactive";
        ASSERT_NE(fishTemplate->GetComponent<Fish>(), nullptr);
        auto* renderer = fishTemplate->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        pictures.insert(renderer->GetSprite().get());
    }
    EXPECT_EQ(pictures.size(), controller_->allFish.size());

    engine_.RunFrames(2);
    EXPECT_EQ(SwimmingFish().size(), 1u) << "the first fish comes at once";

    std::set<engine::GameObject*> seen;
    for (int second = 0; second < 60; ++second) {
        RunSeconds(1);
        for (Fish* fish : SwimmingFish()) {
            seen.insert(fish->GetGameObject());
        }
    }
    EXPECT_GE(seen.size(), 2u) << "more fish follow within a minute";
    std::set<std::string> expectedKeys;
    for (std::size_t i = 0; i < controller_->allFish.size(); ++i) {
        expectedKeys.insert("fish" + std::to_string(i));
    }
    for (const auto& entry : Brix_Framework::GameObjectPool::Instance()->Cache) {
        EXPECT_TRUE(expectedKeys.count(entry.first)) << entry.first;
    }
}

TEST_F(FishSchoolTest, EmptySchoolSpawnsNothing) {
    controller_->allFish.clear();
    RunSeconds(30);
    EXPECT_TRUE(SwimmingFish().empty());
}

}  // namespace
}  // namespace scenery_test
