// Water jets with the game's real sounds: three pooled bubbles per press that grow, fade and go
// back to the pool, the jet's sounds and rumble, and the level music started and stopped by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/audio/AudioItem.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/GameObjectPool.h"
#include "game/Bubble.h"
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

}  // namespace
