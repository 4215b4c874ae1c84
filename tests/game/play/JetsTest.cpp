// Water jets with the game's real sounds: three pooled bubbles per press that grow, fade and go
// back to the pool, the jet's sounds and rumble, and the level music started and stopped by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/audio/AudioItem.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/GameObjectPool.h"
#include "framework/core/MsgDispatcher.h"
#include "game/Bubble.h"
#include "game/JetPlume.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using Brix_Framework::AudioManager;
using BrixMsg::MsgName;
using ::testing::SizeIs;

class JetsTest : public play_test::PlayTest {
protected:
    JetsTest() : PlayTest(/*withAudio=*/true) {
        SendTable(3);
        MakeGame();
        AudioManager::Instance();
        StartLevel(1);
    }

    static std::vector<engine::GameObject*> Bubbles(bool activeOnly) {
        std::vector<engine::GameObject*> found;
        for (const auto& ref : Brix_Framework::GameObjectPool::Instance()->Cache["bubble"]) {
            if (ref && (!activeOnly || ref->ActiveSelf())) {
                found.push_back(ref.Get());
            }
        }
        return found;
    }
    static std::vector<std::string> PlayingNames() {
        std::vector<std::string> names;
        for (const auto& item : AudioManager::Instance()->AllAudioItem) {
            if (item) {
                names.push_back(item->AudioName);
            }
        }
        return names;
    }
    static void PressLeft() {
        BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_LEFT_BUTTON);
    }

    // Puts the ring back at a fixed pose, at rest, so that pushes in different frames compare.
    static void Hold(RingController& ring, const engine::Vector3& position,
                     const engine::Quaternion& rotation) {
        ring.GetTransform()->SetPositionAndRotation(position, rotation);
        auto* body = ring.GetGameObject()->GetComponent<engine::Rigidbody>();
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    static engine::Vector3 VelocityOf(RingController& ring) {
        return ring.GetGameObject()->GetComponent<engine::Rigidbody>()->Velocity();
    }
    // The explosion's push on a resting ring of mass 1 over one step, as the engine promises it:
    // along the line from the lowered centre to the ring's nearest point, falling off linearly.
    static engine::Vector3 ExpectedPush(RingController& ring, engine::Vector3 centre,
                                        float strength, float upwards) {
        engine::Vector3 nearest{0, 0, 0};
        float distance = 1e9f;
        for (auto* sphere :
             ring.GetGameObject()->GetComponentsInChildren<engine::SphereCollider>()) {
            const engine::Vector3 point = sphere->ClosestPoint(centre);
            if (glm::length(point - centre) < distance) {
                distance = glm::length(point - centre);
                nearest = point;
            }
        }
        const engine::Vector3 direction =
            glm::normalize(nearest - (centre - engine::Vector3(0, upwards, 0)));
        const engine::Vector3 push = direction * strength * (1 - distance / 20.0f) * kStep;
        return {push.x, push.y, 0};  // the ring cannot move along z
    }
    // Active bubbles by object, with the game time at which each was first seen.
    static void NoteNewBubbles(std::map<engine::GameObject*, double>& seen) {
        for (engine::GameObject* bubble : Bubbles(/*activeOnly=*/true)) {
            seen.try_emplace(bubble, engine::Time::GameTime());
        }
    }
};

TEST_F(JetsTest, APressReleasesThreeBubblesThatReturnToThePoolAfterASecond) {
    PressLeft();
    RunFrames(12);
    const auto bubbles = Bubbles(/*activeOnly=*/true);
    ASSERT_THAT(bubbles, SizeIs(3));
    for (engine::GameObject* bubble : bubbles) {
        EXPECT_EQ(bubble->GetTransform()->Parent(), core_->GetTransform());
        // Released at the left corner; they have risen a little since.
        EXPECT_NEAR(bubble->GetTransform()->Position().x, core_->BubblePosition(true).x, 0.5f);
    }

    RunSeconds(1.2f);
    EXPECT_THAT(Bubbles(/*activeOnly=*/true), SizeIs(0));

    // The next press reuses them, each starting over small and opaque.
    PressLeft();
    RunFrames(1);
    const auto reused = Bubbles(/*activeOnly=*/true);
    ASSERT_THAT(reused, SizeIs(1));
    // One frame of its growth from nothing; it had grown to 0.5 before it was collected.
    EXPECT_LT(reused[0]->GetTransform()->LocalScale().x, 0.05f);
    EXPECT_FLOAT_EQ(reused[0]->GetComponent<engine::SpriteRenderer>()->GetColor().a, 1.0f);
    RunFrames(10);
    EXPECT_THAT(Bubbles(/*activeOnly=*/false), SizeIs(3));
}

TEST_F(JetsTest, ThePressReleasesItsBubblesFiftyMillisecondsApart) {
    PressLeft();  // the first press loads the bubble template
    RunSeconds(1.5f);
    std::map<engine::GameObject*, double> firstSeen;
    const double pressed = engine::Time::GameTime();
    PressLeft();
    NoteNewBubbles(firstSeen);
    for (int frame = 0; frame < 12; ++frame) {
        RunFrames(1);
        NoteNewBubbles(firstSeen);
    }
    std::vector<double> times;
    for (const auto& [bubble, time] : firstSeen) {
        times.push_back(time - pressed);
    }
    std::sort(times.begin(), times.end());
    ASSERT_THAT(times, SizeIs(3));
    EXPECT_NEAR(times[0], 0.0, 1e-9) << "the first bubble comes with the press";
    // Each later one waits 0.05 s of game time, resumed at the first frame past that.
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.05 - 1e-6);
        EXPECT_LT(times[i] - times[i - 1], 0.05 + kStep);
    }
}

TEST_F(JetsTest, BubblesRiseWhileTheLevelIsPlayedAndNotAfterTheWin) {
    Brix_Framework::AppConfig::isGravityInduction = false;  // steering straight down
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "after the win" : "in play");
        if (won) {
            core_->Success();
        }
        PressLeft();
        RunFrames(12);  // the three bubbles are out, their push is spent
        const auto bubbles = Bubbles(/*activeOnly=*/true);
        ASSERT_THAT(bubbles, SizeIs(3)) << "a won level still releases bubbles";
        std::vector<float> before;
        for (engine::GameObject* bubble : bubbles) {
            before.push_back(bubble->GetComponent<engine::Rigidbody>()->Velocity().y);
        }
        RunFrames(10);
        for (std::size_t i = 0; i < bubbles.size(); ++i) {
            const float gained =
                bubbles[i]->GetComponent<engine::Rigidbody>()->Velocity().y - before[i];
            if (won) {
                EXPECT_LE(gained, 1e-4f) << "nothing lifts a bubble once the level is won";
            } else {
                EXPECT_GT(gained, 0.1f) << "each step lifts it against the steering";
            }
        }
        RunSeconds(1.5f);
    }
}

TEST_F(JetsTest, ARingSittingOnAColumnGetsHalfThePushAndHalfTheLiftOfAFreeRing) {
    RunFrames(2);
    const auto rings = core_->Rings();
    ASSERT_THAT(rings, SizeIs(1));
    RingController& ring = *rings[0];
    const engine::Vector3 onColumn{0, -3, 0};  // the level's one "Target" volume
    const engine::Quaternion rotation = ring.GetTransform()->Rotation();
    const engine::Vector2 c = core_->ForceCentre(true);
    const engine::Vector3 centre{c.x, c.y, 0};
    // One frame is one physics step: the velocity a held ring gains in it with and without a jet.
    const auto pushOver = [&](bool jet) {
        Hold(ring, onColumn, rotation);
        RunFrames(1);
        const engine::Vector3 idle = VelocityOf(ring);
        Hold(ring, onColumn, rotation);
        if (jet) {
            PressLeft();
        }
        RunFrames(1);
        return VelocityOf(ring) - idle;
    };

    for (int frame = 0; frame < 60; ++frame) {
        Hold(ring, onColumn, rotation);
        RunFrames(1);
    }
    ASSERT_TRUE(ring.IsEnter());
    Hold(ring, onColumn, rotation);
    const engine::Vector3 sitting = pushOver(true);
    const engine::Vector3 expectedSitting = ExpectedPush(ring, centre, 40, 3);

    Hold(ring, {3, 3, 0}, rotation);  // off the column: the ring leaves at once
    RunFrames(1);
    ASSERT_FALSE(ring.IsEnter());
    // Back on the column, pushed before it has sat there its second.
    const engine::Vector3 free = pushOver(true);
    ASSERT_FALSE(ring.IsEnter());
    const engine::Vector3 expectedFree = ExpectedPush(ring, centre, 80, 6);

    EXPECT_NEAR(glm::length(sitting - expectedSitting), 0, 0.02f * glm::length(expectedSitting));
    EXPECT_NEAR(glm::length(free - expectedFree), 0, 0.02f * glm::length(expectedFree));
    // The lift is the angle of the push: half the modifier, a flatter push.
    EXPECT_GT(std::atan2(free.y, free.x), std::atan2(sitting.y, sitting.x));
    // Far from the jet the push lies almost in the playfield's plane: half as strong, seen whole.
    EXPECT_NEAR(glm::length(sitting) / glm::length(free), 0.5f, 0.02f);
}

TEST_F(JetsTest, AJetPlaysBothSoundsAndRumblesOnlyWithVibrationOn) {
    for (bool vibrate : {true, false}) {
        SCOPED_TRACE(vibrate);
        Brix_Framework::AppConfig::isVibrate = vibrate;
        const int before = engine::Haptics::Null().SelectionCount();

        PressLeft();

        EXPECT_EQ(engine::Haptics::Null().SelectionCount(), before + (vibrate ? 1 : 0));
        EXPECT_THAT(PlayingNames(), ::testing::IsSupersetOf({"water", "btn"}));
        RunSeconds(2);
    }
}

TEST_F(JetsTest, LevelMusicIsStoppedByItsClipNameOnTheWin) {
    RunFrames(10);
    const std::string file = core_->CurrentBgm();
    ASSERT_FALSE(file.empty());
    const std::string clip = file.substr(1, file.rfind('.') - 1);  // "/bgm_2.mp3" -> "bgm_2"
    EXPECT_TRUE(AudioManager::Instance()->CurrentBGM.contains(clip));

    core_->Success();

    EXPECT_FALSE(AudioManager::Instance()->CurrentBGM.contains(clip));
    EXPECT_TRUE(core_->CurrentBgm().empty());
}

// Each side's plume shows at its own corner on its own jet only, then fades away.
TEST_F(JetsTest, APlumeBurstsFromItsCornerOnItsJetAndFades) {
    engine::GameObject* plume = engine::GameObject::Create("LeftPlume");
    plume->GetTransform()->SetParent(core_->GetTransform(), false);
    plume->AddComponent<JetPlume>()->isLeft = true;
    engine::GameObject* picture = engine::GameObject::Create("Picture");
    picture->GetTransform()->SetParent(plume->GetTransform(), false);
    auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
    engine_.RunFrames(1);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0) << "hidden until a jet";

    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_RIGHT_BUTTON);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0) << "the other side's jet";
    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_LEFT_BUTTON);
    EXPECT_GT(sprite->GetColor().a, 0.5f);
    EXPECT_NEAR(plume->GetTransform()->Position().x, core_->BubblePosition(true).x, 1e-4f);
    EXPECT_NEAR(plume->GetTransform()->Position().y, core_->BubblePosition(true).y - 0.5f, 1e-4f);
    RunSeconds(JetPlume::kHoldSeconds + JetPlume::kFadeSeconds + 0.1f);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0);
}

}  // namespace
