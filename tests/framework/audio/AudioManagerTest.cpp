// AudioManager over real packed content and the null audio backend in simulated time: pooled
// players, effect completion, music volume, replacing music, and requests made too early.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetWorker.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/FrameworkAudioComponents.h"
#include "framework/core/GameObjectPool.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace wrt_test;
using Brix_Framework::AudioItem;
using Brix_Framework::AudioManager;
using Brix_Framework::GameObjectPool;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testsupport::LogCapture;

const std::string kCommon = "Assets/AssetBundles/CommonAudio";

// `seconds` of silence at 1000 frames a second, as the bytes of a WAV file.
std::string SilentWav(double seconds) {
    const std::vector<std::uint8_t> bytes =
        engine::testing::MakeSilentWav(1000, static_cast<int>(std::lround(seconds * 1000)));
    return {bytes.begin(), bytes.end()};
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() : tree_(ScratchFolder()) {
        engine::RegisterAudioComponents();
        Brix_Framework::RegisterFrameworkAudioComponents();
        AudioManager::audioVolum = 1;
        AudioManager::bgmVolum = 1;
        AudioManager::isPlayBGM = true;
        tree_
            .Add("Assets/Resources/AudioItem.prefab", R"({"name": "AudioItem", "components": [
                      {"class": "AudioSource"}, {"class": "AudioItem"}]})")
            .Add(kCommon + "/AudioPreload.prefab", R"({"name": "AudioPreload", "components": [
                      {"class": "AudioPreloadList", "fields": {"preloadClips": [
                          {"asset": "Assets/AssetBundles/CommonAudio/water.wav"},
                          {"asset": "Assets/AssetBundles/CommonAudio/btn.wav"}]}}]})")
            .Add(kCommon + "/water.wav", SilentWav(0.5))
            .Add(kCommon + "/btn.wav", SilentWav(0.25))
            .Add(kCommon + "/Click.wav", SilentWav(0.5))
            .Add(kCommon + "/bgm_1.wav", SilentWav(1));
        EXPECT_EQ(tree_.Pack().status, 0);
        engine::Application::SetDataPath(tree_.Data());
        engine::Application::SetPersistentDataPath(tree_.Content().parent_path() / "persistent");
        engine::Resources::SetFolder({});
    }
    ~AudioManagerTest() override {
        engine::Application::SetDataPath({});
        engine::Application::SetPersistentDataPath({});
    }

    AudioManager& Manager() { return *AudioManager::Instance(); }

    // Frames of simulated time, each after the asset worker has caught up.
    void RunSeconds(double seconds) {
        const auto frames = static_cast<int>(std::ceil(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            engine::AssetWorker::Instance().WaitUntilIdle();
            engine_.RunFrame();
        }
    }
    // The manager, with both templates arrived.
    AudioManager& Started() {
        Manager();
        RunSeconds(0.2);
        EXPECT_TRUE(Manager().audioItem);
        EXPECT_TRUE(Manager().preloadList);
        return Manager();
    }

    std::vector<engine::Ref<engine::GameObject>>& Players() {
        return GameObjectPool::Instance()->Cache["AudioItem"];
    }
    engine::AudioSource& SourceOf(const engine::Ref<AudioItem>& item) {
        return *item->m_AudioSource;
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    engine::AudioSystem audio_{engine_, std::make_unique<engine::NullAudioBackend>()};
    ContentTree tree_;
    LogCapture log_;
};

TEST_F(AudioManagerTest, AnEffectCallsBackBeforeItsPlayerGoesBackToThePoolForReuse) {
    AudioManager& manager = Started();
    std::vector<std::string> seenAtCompletion;
    engine::Ref<AudioItem> player;
    manager.PlayPreloadAudio("btn", [&] {
        seenAtCompletion.push_back(player->GetGameObject()->ActiveSelf() ? "active" : "inactive");
        seenAtCompletion.push_back(manager.AllAudioItem.empty() ? "unlisted" : "listed");
    });
    ASSERT_THAT(manager.AllAudioItem, SizeIs(1));
    player = manager.AllAudioItem[0];
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->AudioName, "btn");

    RunSeconds(0.2);
    EXPECT_THAT(seenAtCompletion, IsEmpty());
    RunSeconds(0.1);
    EXPECT_THAT(seenAtCompletion, ElementsAre("active", "listed"));
    EXPECT_FALSE(player->GetGameObject()->ActiveSelf());
    EXPECT_EQ(player->GetTransform()->Parent(), GameObjectPool::Instance()->GetTransform());
    EXPECT_THAT(manager.AllAudioItem, IsEmpty());
    EXPECT_FALSE(player->audioTimer);

    manager.PlayCommonAudio("/Click.wav");
    RunSeconds(0.1);
    ASSERT_THAT(manager.AllAudioItem, SizeIs(1));
    EXPECT_EQ(manager.AllAudioItem[0], player);
    EXPECT_EQ(player->AudioName, "Click");
    EXPECT_THAT(Players(), SizeIs(1));
}

TEST_F(AudioManagerTest, OverlappingPlaysOfOneEffectUseTwoPlayersAndWarnOfTheSharedFlag) {
    AudioManager& manager = Started();
    int completions = 0;
    manager.PlayPreloadAudio("btn", [&] { ++completions; });
    manager.PlayPreloadAudio("btn", [&] { ++completions; });
    EXPECT_THAT(manager.AllAudioItem, SizeIs(2));
    EXPECT_NE(manager.AllAudioItem[0], manager.AllAudioItem[1]);
    EXPECT_THAT(log_.LinesContaining("存在相同的标识符【btn】"), SizeIs(1));
    RunSeconds(0.3);
    EXPECT_EQ(completions, 2);
    EXPECT_THAT(manager.AllAudioItem, IsEmpty());
}

TEST_F(AudioManagerTest, PausingAnEffectPostponesItsCompletionByThePause) {
    AudioManager& manager = Started();
    bool completed = false;
    manager.PlayPreloadAudio("water", [&] { completed = true; });
    const engine::Ref<AudioItem> player = manager.AllAudioItem[0];
    RunSeconds(0.2);
    player->Pause();
    RunSeconds(1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(player->IsPlaying());
    player->Continue();
    EXPECT_TRUE(player->IsPlaying());
    RunSeconds(0.25);
    EXPECT_FALSE(completed);
    RunSeconds(0.1);
    EXPECT_TRUE(completed);
}

TEST_F(AudioManagerTest, PlayersTakeTheirOwnFactorTimesTheGlobalOne) {
    AudioManager& manager = Started();
    AudioManager::bgmVolum = 0.5f;
    AudioManager::audioVolum = 0.5f;
    manager.PlayBGM(kCommon, kCommon + "/bgm_1.wav", true, 0.8f);
    manager.PlayPreloadAudio("water", nullptr, 0.2f);
    RunSeconds(0.1);
    ASSERT_TRUE(manager.CurrentBGM.contains("bgm_1"));
    const engine::Ref<AudioItem> music = manager.CurrentBGM["bgm_1"];
    const engine::Ref<AudioItem> effect = manager.AllAudioItem[0];
    EXPECT_FLOAT_EQ(SourceOf(music).Volume(), 0.4f);
    EXPECT_FLOAT_EQ(SourceOf(effect).Volume(), 0.1f);

    // Music follows a changed factor only when told to.
    AudioManager::bgmVolum = 0.25f;
    EXPECT_FLOAT_EQ(SourceOf(music).Volume(), 0.4f);
    music->SetVolum();
    EXPECT_FLOAT_EQ(SourceOf(music).Volume(), 0.2f);
    effect->SetVolum();
    EXPECT_FLOAT_EQ(SourceOf(effect).Volume(), 0.1f);
}

TEST_F(AudioManagerTest, MusicLoopsUntilStoppedByItsClipName) {
    AudioManager& manager = Started();
    manager.PlayBGM(kCommon, kCommon + "/bgm_1.wav");
    RunSeconds(2.5);
    ASSERT_TRUE(manager.CurrentBGM.contains("bgm_1"));
    const engine::Ref<AudioItem> music = manager.CurrentBGM["bgm_1"];
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->audioTimer);

    manager.StopAudio("bgm_2");
    EXPECT_TRUE(music->IsPlaying());
    manager.StopAudio("bgm_1");
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(music->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(manager.CurrentBGM.empty());
    EXPECT_THAT(manager.AllAudioItem, IsEmpty());
}

TEST_F(AudioManagerTest, ASecondLoopOfTheSameNameReplacesTheFirstPlayer) {
    AudioManager& manager = Started();
    manager.PlayBGM(kCommon, kCommon + "/bgm_1.wav");
    manager.PlayBGM(kCommon, kCommon + "/bgm_1.wav");
    RunSeconds(0.2);
    ASSERT_THAT(manager.AllAudioItem, SizeIs(1));
    EXPECT_EQ(manager.CurrentBGM.size(), 1u);
    EXPECT_EQ(manager.CurrentBGM["bgm_1"], manager.AllAudioItem[0]);
    int playing = 0;
    for (const auto& object : Players()) {
        playing += object->GetComponent<AudioItem>()->IsPlaying() ? 1 : 0;
    }
    EXPECT_EQ(playing, 1);
    manager.StopAudio("bgm_1");
    EXPECT_THAT(manager.AllAudioItem, IsEmpty());
}

TEST_F(AudioManagerTest, AStoppedMusicPlayerReusedForAnEffectIsNotStoppedByTheOldName) {
    AudioManager& manager = Started();
    manager.PlayBGM(kCommon, kCommon + "/bgm_1.wav");
    RunSeconds(0.1);
    const engine::Ref<AudioItem> player = manager.CurrentBGM["bgm_1"];
    player->Stop();
    manager.PlayPreloadAudio("water");
    ASSERT_EQ(manager.AllAudioItem[0], player);
    manager.StopAudio("bgm_1");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_THAT(manager.AllAudioItem, SizeIs(1));
}

TEST_F(AudioManagerTest, RequestsBeforeThePlayerTemplateWaitAndThenPlay) {
    Manager().PlayCommonAudio("/Click.wav");
    Manager().PlayBGM(kCommon, kCommon + "/bgm_1.wav");
    EXPECT_THAT(Manager().AllAudioItem, IsEmpty());
    RunSeconds(0.3);
    EXPECT_THAT(Manager().AllAudioItem, SizeIs(2));
    EXPECT_TRUE(Manager().CurrentBGM.contains("bgm_1"));
}

TEST_F(AudioManagerTest, MusicSwitchedOffLoadsNothing) {
    AudioManager& manager = Started();
    AudioManager::isPlayBGM = false;
    manager.PlayBGM(kCommon, kCommon + "/bgm_1.wav");
    RunSeconds(0.2);
    EXPECT_TRUE(manager.CurrentBGM.empty());
    EXPECT_THAT(log_.LinesContaining("bgm_1"), IsEmpty());
}

TEST_F(AudioManagerTest, APreloadedEffectAskedForTooEarlyPlaysNothingAndSaysWhy) {
    Manager().PlayPreloadAudio("water");
    EXPECT_THAT(Manager().AllAudioItem, IsEmpty());
    EXPECT_THAT(log_.LinesContaining("water"),
                ElementsAre("AudioManager: water does not play: the preload list has not arrived"));
    EXPECT_FALSE(GameObjectPool::Instance()->Cache.contains("AudioItem"));
    RunSeconds(0.2);
    EXPECT_THAT(Manager().AllAudioItem, IsEmpty());
}

TEST_F(AudioManagerTest, AnUnknownPreloadedNameTakesNoPlayer) {
    AudioManager& manager = Started();
    manager.PlayPreloadAudio("correct");
    EXPECT_THAT(manager.AllAudioItem, IsEmpty());
    EXPECT_FALSE(GameObjectPool::Instance()->Cache.contains("AudioItem"));
    EXPECT_THAT(log_.LinesContaining("no clip correct"), SizeIs(1));
}

TEST_F(AudioManagerTest, AClipThatDoesNotLoadPlaysNothing) {
    AudioManager& manager = Started();
    bool called = false;
    manager.PlayCommonAudio("/Gone.wav", [&] { called = true; });
    manager.PlayNormalAudio(kCommon, kCommon + "/AudioPreload.prefab");
    RunSeconds(1);
    EXPECT_FALSE(called);
    EXPECT_THAT(manager.AllAudioItem, IsEmpty());
}

}  // namespace
