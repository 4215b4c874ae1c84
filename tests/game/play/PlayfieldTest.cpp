// The playfield on real physics: where rings start, how a ring is built, level restarts,
// settling on a column, the praise streak, removing rings and winning.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "framework/audio/AudioManager.h"
#include "game/pages/GameUIPage.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BrixMsg::MsgName;
using engine::Vector2;
using engine::Vector3;
using play_test::MessageLog;
using play_test::PlayTest;
using ::testing::Contains;
using ::testing::Not;
using ::testing::SizeIs;

constexpr float kOuter = 1.0f;

class PlayfieldTest : public PlayTest {
protected:
    PlayfieldTest() {
        SendTable(10);
        MakeGame();
    }

    // A bare game page whose praise images are named after their words.
    GameUIPage& MakePage() {
        engine::GameObject* object = engine::GameObject::Create("GameUIPage");
        GameUIPage* page = object->AddComponent<GameUIPage>();
        for (const char* word : {"nice", "awesome", "beautiful", "great", "perfect"}) {
            engine::GameObject* image = engine::GameObject::Create(word);
            image->GetTransform()->SetParent(object->GetTransform(), false);
            page->niceImg.push_back(image->AddComponent<engine::Image>());
            image->SetActive(false);
        }
        return *page;
    }
    static std::string ShownWord(const GameUIPage& page) {
        for (const auto& image : page.niceImg) {
            if (image->GetGameObject()->ActiveSelf()) {
                return image->GetGameObject()->Name();
            }
        }
        return "";
    }

    // Holds a ring still so a test can move it in and out of a "Target" volume.
    RingController& HeldRing(int index = 0) {
        RingController* ring = core_->Rings().at(static_cast<std::size_t>(index));
        ring->GetGameObject()->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        return *ring;
    }
    static void MoveRing(RingController& ring, Vector3 to) { ring.GetTransform()->SetPosition(to); }
    static void SendRingEnter() {
        BrixMsg::RingParam param;
        BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_RING_ENTER, &param);
    }
};

TEST_F(PlayfieldTest, LevelOnePlacesItsSceneAndStartsTheRingAtMinusFourZero) {
    testsupport::LogCapture log;
    StartLevel(1);

    ASSERT_NE(core_->CurrentScene(), nullptr);
    EXPECT_EQ(core_->CurrentScene()->GetTransform()->Parent(), core_->gameScene->GetTransform());
    EXPECT_THAT(core_->ColumPositions(), ::testing::ElementsAre(Vector2(0, -3)));
    EXPECT_THAT(log.Messages(), Contains("柱子位置：(0.00, -3.00, 0.00)"));
    ASSERT_THAT(core_->Rings(), SizeIs(1));
    EXPECT_THAT(core_->RingStartPositions(), ::testing::ElementsAre(Vector2(-4, 0)));
    EXPECT_TRUE(Config().IsGravity());
}

// Over many draws: no ring within 1 of a column's x, and no two rings closer than 2R across
// while also closer than R up and down; all inside the tank's band.
TEST_F(PlayfieldTest, RingsStartAwayFromColumnsAndFromEachOther) {
    StartLevel(2);
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        core_->StartGame(*Config().GameLevelConfigData()->FindLevel(2), nullptr);
        RunFrames(3);

        const auto& starts = core_->RingStartPositions();
        ASSERT_THAT(starts, SizeIs(3));
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const Vector2 p = starts[i];
            EXPECT_GE(p.x, -5.3f + 1 + 0.8f);
            EXPECT_LE(p.x, 5.3f - 1 - 0.8f);
            EXPECT_GE(p.y, -4.5f);
            EXPECT_LE(p.y, 2.0f);
            for (float column : {-2.0f, 2.0f}) {
                EXPECT_GE(std::abs(p.x - column), 1.0f);
            }
            for (std::size_t j = 0; j < i; ++j) {
                const Vector2 q = starts[j];
                EXPECT_FALSE(std::abs(p.x - q.x) < 2 * kOuter && std::abs(p.y - q.y) < kOuter);
            }
        }
    }
    RunFrames(1);
    EXPECT_EQ(core_->ringContent->GetTransform()->ChildCount(), 3);
}

TEST_F(PlayfieldTest, ARingIsThirtySpheresOnItsCentreLineWithATriggerBoxAndABody) {
    StartLevel(2);
    engine::GameObject* ring = core_->Rings().at(0)->GetGameObject();
    engine::Transform* transform = ring->GetTransform();

    EXPECT_EQ(ring->Name(), "Ring");
    EXPECT_EQ(transform->Parent(), core_->ringContent->GetTransform());
    ASSERT_EQ(transform->ChildCount(), 30);
    struct Expected {
        int index;
        Vector3 local;
    };
    for (const Expected& e : {Expected{0, {0, 0.8f, 0}}, Expected{7, {0.7956f, 0.0836f, 0}},
                              Expected{15, {0, -0.8f, 0}}}) {
        SCOPED_TRACE(e.index);
        engine::Transform* sphere = transform->GetChild(e.index);
        EXPECT_EQ(sphere->GetGameObject()->Name(), "ring_sphere" + std::to_string(e.index));
        EXPECT_NEAR(sphere->LocalPosition().x, e.local.x, 1e-3);
        EXPECT_NEAR(sphere->LocalPosition().y, e.local.y, 1e-3);
        EXPECT_NEAR(sphere->LocalPosition().z, 0, 1e-6);
        EXPECT_NEAR(sphere->LocalScale().x, 0.4f, 1e-6);
        auto* collider = sphere->GetGameObject()->GetComponent<engine::SphereCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_NEAR(collider->Radius() * sphere->LossyScale().x, 0.22f, 1e-6);
        EXPECT_EQ(collider->Material(), core_->ringPhyMat);
    }
    auto* box = ring->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_NEAR(box->Size().x, 1.2f, 1e-6);
    EXPECT_NEAR(box->Size().y, 1.2f, 1e-6);
    EXPECT_NEAR(box->Size().z, 0.2f, 1e-6);
    auto* body = ring->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::FreezePositionZ);
}

// The floor follows the anchors' line above the button bar, never below the screen's bottom
// edge; the jets push and release bubbles just above it, and the lid stays above the screen.
TEST_F(PlayfieldTest, TheFloorLiesOnTheAnchorsLineAboveTheButtons) {
    struct Case {
        float leftY, rightY, floor;
    };
    for (const Case c : {Case{-4.9f, -4.9f, -4.9f}, Case{-4.0f, -4.9f, -4.9f},
                         Case{-30.0f, -30.0f, -9.6f}}) {
        core_->SetGameArea({-4.8f, c.leftY}, {4.8f, c.rightY});
        EXPECT_NEAR(core_->downArea->GetTransform()->Position().y, c.floor - 0.5f, 1e-4f);
        EXPECT_NEAR(core_->BubblePosition(true).y, c.floor + 0.5f, 1e-4f);
        EXPECT_NEAR(core_->ForceCentre(false).y, c.floor + 0.5f, 1e-4f);
        EXPECT_NEAR(core_->upArea->GetTransform()->Position().y, 10.1f, 1e-4f);
    }
}

TEST_F(PlayfieldTest, EachRingHasItsOwnColourOnEverySphere) {
    StartLevel(2);
    std::vector<engine::Color> colours;
    for (RingController* ring : core_->Rings()) {
        auto renderers = ring->GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>();
        ASSERT_THAT(renderers, SizeIs(30));
        const engine::Color colour = renderers.front()->SharedMaterial()->GetColor();
        for (engine::MeshRenderer* renderer : renderers) {
            EXPECT_TRUE(renderer->HasOwnMaterial());
            EXPECT_EQ(renderer->SharedMaterial()->GetColor(), colour);
        }
        colours.push_back(colour);
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_THAT(RingController::kPalette, Contains(colours[i])) << "from the palette";
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            EXPECT_NE(colours[i], colours[j]) << "no two rings of a level alike";
        }
    }
    EXPECT_EQ(core_->ringMat->GetColor(), engine::DefaultMaterial()->GetColor());
}

TEST_F(PlayfieldTest, StartingTwiceLeavesOneSceneOneSetOfRingsAndOneRegistrationEach) {
    Config().SetIsGuide(true);
    Config().SetCurGameLevel(2);
    const GameLevelConfig row = *Config().GameLevelConfigData()->FindLevel(2);
    core_->StartGame(row, nullptr);
    core_->StartGame(row, nullptr);
    RunFrames(5);

    EXPECT_EQ(core_->gameScene->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(core_->ringContent->GetTransform()->ChildCount(), 3);
    SendRingEnter();
    EXPECT_EQ(core_->Continuity(), 1);
    const int before = engine::Haptics::Null().SelectionCount();
    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_LEFT_BUTTON);
    EXPECT_EQ(engine::Haptics::Null().SelectionCount(), before + 1);
}

TEST_F(PlayfieldTest, ARingSettlesAfterOneSecondOnATargetAndNotAfterLess) {
    testsupport::LogCapture log;
    StartLevel(1);
    MessageLog enters(MsgName::MSG_RING_ENTER);
    MessageLog exits(MsgName::MSG_RING_EXIT);
    RingController& ring = HeldRing();
    engine::GameObject* ringObject = ring.GetGameObject();

    MoveRing(ring, {0, -3, 0});
    RunFrames(49);
    EXPECT_FALSE(ring.IsEnter());
    MoveRing(ring, {-4, 0, 0});
    RunFrames(1);
    // A departure is announced even for a ring that never sat.
    EXPECT_THAT(exits.rings, ::testing::ElementsAre(ringObject));
    EXPECT_THAT(log.Messages(), Not(Contains("又出来了！！")));

    MoveRing(ring, {0, -3, 0});
    RunFrames(49);
    EXPECT_FALSE(ring.IsEnter());
    RunFrames(1);
    EXPECT_TRUE(ring.IsEnter());
    EXPECT_THAT(enters.rings, ::testing::ElementsAre(ringObject));
    EXPECT_THAT(log.Messages(), Contains("套进去了！！"));

    MoveRing(ring, {-4, 0, 0});
    RunFrames(1);
    EXPECT_FALSE(ring.IsEnter());
    EXPECT_THAT(exits.rings, SizeIs(2));
    EXPECT_THAT(log.Messages(), Contains("又出来了！！"));
}

TEST_F(PlayfieldTest, OneRingLevelIsWonByItsFirstSettleWithNice) {
    GameUIPage& page = MakePage();
    Config().SetIsGuide(true);
    Config().SetCurGameLevel(1);
    core_->StartGame(*Config().GameLevelConfigData()->FindLevel(1), &page);
    RunFrames(4);
    MessageLog wins(MsgName::MSG_GAME_SUCCESS);
    const int successes = engine::Haptics::Null().SuccessCount();
    RingController& ring = HeldRing();

    MoveRing(ring, {0, -3, 0});
    RunFrames(50);

    EXPECT_EQ(ShownWord(page), "nice");
    EXPECT_THAT(wins.rings, SizeIs(1));
    EXPECT_FALSE(Config().IsGravity());
    EXPECT_TRUE(core_->CurrentBgm().empty());
    EXPECT_EQ(engine::Haptics::Null().SuccessCount(), successes + 1);

    // Leaving and settling again while the result page is open wins nothing more.
    MoveRing(ring, {-4, 0, 0});
    RunFrames(1);
    MoveRing(ring, {0, -3, 0});
    RunFrames(50);
    EXPECT_TRUE(ring.IsEnter());
    EXPECT_THAT(wins.rings, SizeIs(1));
}

TEST_F(PlayfieldTest, StreakWordsGrowToPerfectAndTwentyQuietSecondsResetThem) {
    GameUIPage& page = MakePage();
    Config().SetIsGuide(true);
    Config().SetCurGameLevel(2);
    core_->StartGame(*Config().GameLevelConfigData()->FindLevel(2), &page);
    RunFrames(4);

    for (const char* word : {"nice", "awesome", "beautiful", "great", "perfect", "perfect"}) {
        SendRingEnter();
        EXPECT_EQ(ShownWord(page), word);
        RunSeconds(5);
    }
    RunSeconds(14);
    SendRingEnter();
    EXPECT_EQ(ShownWord(page), "perfect") << "19 s after the last one the streak still runs";

    RunSeconds(20.5f);
    EXPECT_EQ(core_->Continuity(), 0);
    SendRingEnter();
    EXPECT_EQ(ShownWord(page), "nice");
}

TEST_F(PlayfieldTest, RemovingTheLastFreeRingWinsAndThenRemovesNothing) {
    Brix_Framework::AppConfig::isHaveAds = false;
    core_->DeleteOneRing();  // before any rings exist: nothing to take
    StartLevel(2);
    MessageLog wins(MsgName::MSG_GAME_SUCCESS);
    RingController& sitting = HeldRing(1);
    MoveRing(sitting, {-2, -3, 0});
    RunFrames(50);
    ASSERT_TRUE(sitting.IsEnter());
    EXPECT_THAT(wins.rings, SizeIs(0));

    core_->DeleteOneRing();
    EXPECT_THAT(core_->Rings(), SizeIs(2));
    EXPECT_THAT(wins.rings, SizeIs(0));
    core_->DeleteOneRing();

    EXPECT_THAT(core_->Rings(), ::testing::ElementsAre(&sitting));
    EXPECT_THAT(wins.rings, SizeIs(1));
    EXPECT_FALSE(Config().IsGravity());
    core_->DeleteOneRing();
    EXPECT_THAT(core_->Rings(), SizeIs(1));
    RunFrames(1);
    EXPECT_EQ(core_->ringContent->GetTransform()->ChildCount(), 1);
    Brix_Framework::AppConfig::isHaveAds = true;
}

}  // namespace
