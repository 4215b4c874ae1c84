#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "tests/support/LogCapture.h"

// Counts heap allocations while a test asks it to, to hold the frame loop to none.
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (countingAllocations) {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// GCC pairs the inlined malloc above with these frees and warns, though they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace engine::testing {
namespace {

using testsupport::LogCapture;

TEST(NullAudioBackendTest, AnEndedVoiceStaysEndedWhenItsSlotIsReused) {
    NullAudioBackend backend;
    const VoiceId first = backend.Play(MakeClip("short", 0.1), 1, false);
    backend.Advance(0.1);
    const VoiceId second = backend.Play(MakeClip("long", 5), 1, false);
    ASSERT_EQ(second.slot, first.slot);

    EXPECT_FALSE(backend.IsPlaying(first));
    backend.Stop(first);
    backend.SetVolume(first, 0.1f);
    backend.Pause(first);

    EXPECT_TRUE(backend.IsPlaying(second));
    EXPECT_FLOAT_EQ(backend.Volume(second), 1.0f);
}

TEST(NullAudioBackendTest, NullClipAndStaleIdsAreHarmless) {
    NullAudioBackend backend;
    EXPECT_FALSE(backend.Play(nullptr, 1, false).IsValid());
    const VoiceId never{.slot = 7, .serial = 12345};
    EXPECT_FALSE(backend.IsPlaying(never));
    EXPECT_FALSE(backend.IsPaused(never));
    EXPECT_EQ(backend.Position(never), 0.0);
    backend.Resume(never);
    backend.SetLoop(never, true);
    EXPECT_EQ(backend.ActiveVoices(), 0u);
}

TEST(NullAudioBackendTest, FramesAllocateNothingOnceTheSoundsHaveStarted) {
    NullAudioBackend backend;
    auto music = MakeClip("bgm", 0.3);
    auto effect = MakeClip("water", 0.25);
    for (int i = 0; i < 40; ++i) {
        backend.Play(i % 2 ? music : effect, 0.5f, i % 2 == 1);
    }
    allocations = 0;
    countingAllocations = true;
    for (int frame = 0; frame < 100; ++frame) {
        backend.Advance(1.0 / 60.0);
    }
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(backend.ActiveVoices(), 20u) << "the looping half plays on, the rest has ended";
}

TEST(AudioSystemTest, HeadlessRunsUseTheNullBackend) {
    EXPECT_EQ(AudioSystem::CreateBackend(true)->Name(), "null");
    Engine engine({.simulatedClock = true});
    {
        AudioSystem audio(engine, nullptr);
        EXPECT_EQ(AudioSystem::Current(), &audio);
        EXPECT_EQ(audio.Backend().Name(), "null") << "no backend given, none needed";
    }
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

bool MixerLibraryLoaded() {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return text.find("libSDL2_mixer") != std::string::npos;
}

// No driver at all, and a driver whose device does not open (as ALSA without a sound card).
TEST(AudioSystemTest, AMachineWithoutSoundFallsBackToSilenceWithOneWarning) {
    const struct {
        const char* driver;
        const char* diskFile;
    } cases[] = {
        {"no-such-driver", nullptr},
        {"disk", "/nonexistent-folder/sound.raw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.diskFile) {
            setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        }
        LogCapture log;
        std::unique_ptr<AudioBackend> backend = AudioSystem::CreateBackend(false);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");

        EXPECT_EQ(backend->Name(), "null");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, LogType::Warning);
        EXPECT_FALSE(MixerLibraryLoaded()) << "loaded for a device that never opened";
        const auto silent = AudioClip::Decode("bgm", MakeSilentWav(8000, 400), ".wav");
        AudioClip::KeepSamples(true);
        ASSERT_NE(silent, nullptr);
        EXPECT_TRUE(silent->Data().empty()) << "no device will play its samples";
        EXPECT_EQ(silent->Samples(), 400);
    }
}

// The device backend against SDL's dummy driver: a real mixer with no speaker behind it.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = SdlMixerBackend::Open(error);
        if (!backend) {
            GTEST_SKIP() << "SDL_mixer cannot open the dummy driver: " << error;
        }
    }

    std::unique_ptr<SdlMixerBackend> backend;
};

TEST_F(SdlMixerBackendTest, PlaysPausesResumesAndStops) {
    const VoiceId voice = backend->Play(MakeClip("bgm", 30), 0.5f, false);
    ASSERT_TRUE(voice.IsValid());
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_FLOAT_EQ(backend->Volume(voice), 0.5f);

    backend->Pause(voice);
    backend->Advance(0.5);
    EXPECT_TRUE(backend->IsPaused(voice));
    EXPECT_EQ(backend->Position(voice), 0.0) << "a paused voice keeps its place";

    backend->Resume(voice);
    backend->Advance(0.25);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_DOUBLE_EQ(backend->Position(voice), 0.25);

    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->ActiveVoices(), 0u);
}

TEST_F(SdlMixerBackendTest, GrowsItsChannelsWhenAllAreBusy) {
    auto clip = MakeClip("water", 30);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 70; ++i) {
        voices.push_back(backend->Play(clip, 1, i % 2 == 0));
    }
    backend->Advance(0.01);
    for (const VoiceId& voice : voices) {
        EXPECT_TRUE(backend->IsPlaying(voice));
    }
    EXPECT_EQ(backend->ActiveVoices(), 70u);
}

TEST_F(SdlMixerBackendTest, ClipsInAnyLayoutConvertForTheDevice) {
    for (auto [channels, frequency] :
         {std::pair{1, 8000}, std::pair{2, 44100}, std::pair{2, 22050}}) {
        SCOPED_TRACE(frequency);
        auto clip = std::make_shared<AudioClip>("tone", channels, frequency,
                                                std::vector<std::int16_t>(channels * frequency));
        const VoiceId voice = backend->Play(clip, 1, false);
        EXPECT_TRUE(backend->IsPlaying(voice));
        backend->Stop(voice);
    }
}

}  // namespace
}  // namespace engine::testing
