#include <gtest/gtest.h>

#include <functional>

#include "AudioTestSupport.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {
namespace {

using testsupport::LogCapture;

// Frames of 10 ms, so clip lengths in whole hundredths end on a frame boundary.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource* MakeSource(double seconds, bool loop = false, const char* name = "Speaker") {
        auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
        source->SetClip(MakeClip("clip", seconds));
        source->SetLoop(loop);
        return source;
    }
    // Whole frames, so the check does not depend on rounding in RunForSeconds.
    void RunSeconds(double seconds) { engine.RunFrames(std::llround(seconds * 100)); }
    NullAudioBackend& Backend() { return static_cast<NullAudioBackend&>(audio.Backend()); }

    Engine engine{{.simulatedClock = true, .frameStep = 0.01}};
    AudioSystem audio{engine, std::make_unique<NullAudioBackend>()};
};

TEST_F(AudioSourceTest, AnEffectPlaysForItsLengthOfTime) {
    AudioSource* source = MakeSource(0.5);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());

    RunSeconds(0.49);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.49f, 1e-4f);

    RunSeconds(0.01);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(audio.Backend().ActiveVoices(), 0u);
}

TEST_F(AudioSourceTest, SoundFollowsRealTimeWhileTheGameIsStopped) {
    AudioSource* source = MakeSource(0.5);
    source->Play();
    Time::SetTimeScale(0);

    RunSeconds(0.5);

    EXPECT_FALSE(source->IsPlaying());
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, ALoopPlaysOnAndEndsAfterThePassWhereLoopIsTurnedOff) {
    AudioSource* source = MakeSource(0.5, true);
    source->Play();

    RunSeconds(1.2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);

    source->SetLoop(false);
    RunSeconds(0.29);
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(0.01);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PausingHoldsThePlaceAndDelaysTheEnd) {
    AudioSource* source = MakeSource(0.5);
    source->Play();
    RunSeconds(0.2);

    source->Pause();
    RunSeconds(3);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);

    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(0.29);
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(0.01);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayingAgainStartsFromTheBeginning) {
    AudioSource* source = MakeSource(0.5);
    source->Play();
    RunSeconds(0.4);

    source->Play();

    EXPECT_EQ(source->Time(), 0.0f);
    RunSeconds(0.45);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio.Backend().ActiveVoices(), 1u);
}

TEST_F(AudioSourceTest, StoppingDisablingAndDestroyingEndTheSound) {
    const std::vector<std::pair<const char*, std::function<void(AudioSource*)>>> enders = {
        {"Stop", [](AudioSource* s) { s->Stop(); }},
        {"another clip", [](AudioSource* s) { s->SetClip(MakeClip("other", 1)); }},
        {"no clip", [](AudioSource* s) { s->SetClip(nullptr); }},
        {"object deactivated", [](AudioSource* s) { s->GetGameObject()->SetActive(false); }},
        {"source disabled", [](AudioSource* s) { s->SetEnabled(false); }},
        {"object destroyed", [](AudioSource* s) { Destroy(s->GetGameObject()); }},
    };
    for (const auto& [label, end] : enders) {
        SCOPED_TRACE(label);
        AudioSource* source = MakeSource(5, true);
        source->Play();
        const VoiceId voice = source->Voice();

        end(source);
        engine.RunFrame();

        EXPECT_FALSE(audio.Backend().IsPlaying(voice));
        EXPECT_EQ(audio.Backend().ActiveVoices(), 0u);
    }
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesThePlayingSound) {
    AudioSource* source = MakeSource(5);
    source->SetVolume(0.25f);
    source->Play();
    EXPECT_FLOAT_EQ(Backend().Volume(source->Voice()), 0.25f);

    source->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(Backend().Volume(source->Voice()), 0.6f);

    for (auto [set, expected] : {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}}) {
        source->SetVolume(set);
        EXPECT_FLOAT_EQ(source->Volume(), expected);
        EXPECT_FLOAT_EQ(Backend().Volume(source->Voice()), expected);
    }
}

TEST_F(AudioSourceTest, ManySoundsPlayAtOnceEvenTheSameClip) {
    auto clip = MakeClip("water", 0.5);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        sources.push_back(GameObject::Create("Player")->AddComponent<AudioSource>());
        sources.back()->SetClip(clip);
        sources.back()->Play();
    }
    RunSeconds(0.25);
    for (AudioSource* source : sources) {
        EXPECT_TRUE(source->IsPlaying());
    }
    EXPECT_EQ(audio.Backend().ActiveVoices(), 40u);
}

TEST_F(AudioSourceTest, PrefabCopiesKeepTheSettingsAndPlayOnAwake) {
    RegisterAudioComponents();
    Scene templates(Scene::Kind::Template, "Prefabs");
    auto* original = static_cast<AudioSource*>(
        templates.CreateGameObject("AudioItem")
            ->AddComponent(ComponentRegistry::Create(AudioSource::kClassName)));
    original->SetClip(MakeClip("bgm_1", 2));
    original->SetLoop(true);
    original->SetVolume(0.4f);
    EXPECT_FALSE(original->IsPlaying()) << "a template never plays";

    auto* copy = Instantiate(*original);
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_EQ(copy->Clip(), original->Clip());
    EXPECT_TRUE(copy->Loop());
    EXPECT_FLOAT_EQ(Backend().Volume(copy->Voice()), 0.4f);

    copy->GetGameObject()->SetActive(false);
    copy->GetGameObject()->SetActive(true);
    EXPECT_TRUE(copy->IsPlaying()) << "enabled again, it starts again";

    original->SetPlayOnAwake(false);
    EXPECT_FALSE(Instantiate(*original)->IsPlaying());
}

TEST(AudioSourceRefusalTest, APlayThatCannotHappenIsLoggedAndPlaysNothing) {
    Engine engine({.simulatedClock = true});
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(MakeClip("clip", 1));
    {
        SCOPED_TRACE("no audio system");
        LogCapture log;
        source->Play();
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(log.Warnings().size(), 1u);
    }

    AudioSystem audio(engine, std::make_unique<NullAudioBackend>());
    const std::vector<std::pair<const char*, std::function<void()>>> refusals = {
        {"no clip", [&] { source->SetClip(nullptr); }},
        {"inactive object",
         [&] {
             source->SetClip(MakeClip("clip", 1));
             source->GetGameObject()->SetActive(false);
         }},
    };
    for (const auto& [label, prepare] : refusals) {
        SCOPED_TRACE(label);
        prepare();
        LogCapture log;
        source->Play();
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(audio.Backend().ActiveVoices(), 0u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].message.find("\"Speaker\""), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::testing
