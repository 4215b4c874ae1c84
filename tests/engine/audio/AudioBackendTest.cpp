#include <gtest/gtest.h>

#include <malloc.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UniqueTempDir.h"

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

// The game keeps more thread-local storage than a small thread stack holds; so does this test,
// so that a sound device whose thread SDL starts with a small stack fails here as in the game.
thread_local std::array<char, 96 * 1024> threadScratch;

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

TEST(NullAudioBackendTest, EveryVoiceKeepsTimeWhateverFreeSlotsLieBeforeIt) {
    NullAudioBackend backend;
    auto clip = MakeClip("water", 1.0);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) {
        voices.push_back(backend.Play(clip, 1, false));
    }
    // Left playing: one past a free first slot, one mid-table, the last one (of a grown table).
    const std::vector<std::size_t> kept = {1, 17, 39};
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (std::find(kept.begin(), kept.end(), i) == kept.end()) {
            backend.Stop(voices[i]);
        }
    }
    backend.Advance(0.5);
    for (const std::size_t i : kept) {
        EXPECT_TRUE(backend.IsPlaying(voices[i])) << "slot " << voices[i].slot;
        EXPECT_DOUBLE_EQ(backend.Position(voices[i]), 0.5) << "slot " << voices[i].slot;
    }
    backend.Advance(0.5);
    EXPECT_EQ(backend.ActiveVoices(), 0u) << "each kept voice reaches its end on time";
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

// SDL's disk driver writes what the device would play to a file, a little faster than real time
// here; the samples are the mix after the limiter, signed 16-bit stereo at the device's rate.
class SdlMixerRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = UniqueTempDir("recording");
        std::filesystem::create_directories(folder);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "mix.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove_all(folder);
    }

    // How a recorded voice ends: by itself at the clip's end, or looping until the device has
    // played the seconds asked for and then stopped, or then told to stop looping.
    enum class Ending { AtTheEnd, Stopped, LoopTurnedOff };

    // Plays `clip` through a device of its own until it ends as `ending` says; what the device
    // played.
    std::vector<std::int16_t> Record(const std::shared_ptr<AudioClip>& clip, double seconds,
                                     Ending ending = Ending::AtTheEnd) {
        std::string error;
        std::unique_ptr<SdlMixerBackend> backend = SdlMixerBackend::Open(error);
        if (!backend) {
            ADD_FAILURE() << "SDL_mixer cannot open the disk driver: " << error;
            return {};
        }
        const bool loop = ending != Ending::AtTheEnd;
        const VoiceId voice = backend->Play(clip, 1, loop);
        EXPECT_TRUE(voice.IsValid());
        const auto played = [this] {
            std::error_code ignored;
            return static_cast<double>(std::filesystem::file_size(folder / "mix.raw", ignored)) /
                   (44100.0 * 2 * sizeof(std::int16_t));
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto playOn = [&](bool untilPlayed) {
            while (backend->IsPlaying(voice) && std::chrono::steady_clock::now() < until &&
                   (!untilPlayed || played() < seconds)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                backend->Advance(0.005);
            }
        };
        playOn(loop);
        if (ending == Ending::LoopTurnedOff) {
            backend->SetLoop(voice, false);
            playOn(false);
        }
        EXPECT_EQ(backend->IsPlaying(voice), ending == Ending::Stopped);
        backend.reset();
        std::ifstream in(folder / "mix.raw", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
        return samples;
    }

    std::filesystem::path folder;
};

// Music is converted for the device as it plays, effects from a converted copy: both must sound
// at the same level, every sample once, and end.
TEST_F(SdlMixerRecordingTest, ALongClipStreamsAtTheLevelOfAChunkAndEndsAfterItsLastSample) {
    static constexpr int kFrequency = 22050;
    constexpr double kDeviceSamplesPerSecond = 44100.0 * 2;
    const auto tone = [](double seconds) {
        return std::make_shared<AudioClip>(
            "tone", 1, kFrequency,
            std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kFrequency), 8000));
    };
    const std::vector<std::int16_t> chunk = Record(tone(1), 1);
    ASSERT_FALSE(chunk.empty());
    const std::int16_t level = chunk[chunk.size() / 4];
    EXPECT_NEAR(level, 8000, 20) << "the clip's level through the headroom and the make-up gain";

    for (const double seconds : {1.0, 9.0}) {
        SCOPED_TRACE(seconds);
        const std::vector<std::int16_t> mix = Record(tone(seconds), seconds);
        // The converter leaves the two channels a few steps apart.
        const auto near = [level](std::int16_t s) { return std::abs(s - level) <= 12; };
        const auto toned = std::count_if(mix.begin(), mix.end(), near);
        EXPECT_NEAR(static_cast<double>(toned) / kDeviceSamplesPerSecond, seconds, 0.01);
        const auto other = std::count_if(mix.begin(), mix.end(),
                                         [&near](std::int16_t s) { return s != 0 && !near(s); });
        EXPECT_LT(other, 400) << "only the edges of the tone are neither silence nor the tone";
    }
}

// Music loops without a gap: from its first sample to the moment it is stopped, no silence.
TEST_F(SdlMixerRecordingTest, AStreamedLoopGoesOnFromItsStartWithoutAGap) {
    auto clip =
        std::make_shared<AudioClip>("bgm", 1, 22050, std::vector<std::int16_t>(9 * 22050, 8000));
    const std::vector<std::int16_t> mix = Record(clip, 20, Ending::Stopped);
    const auto first = std::find_if(mix.begin(), mix.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_GT(mix.end() - first, 20 * 44100 * 2 - 4096) << "played past its end, twice over";
    // The last device buffer may hold the cut where the voice was stopped.
    const auto silent = std::count(first, mix.end() - 4096, std::int16_t{0});
    EXPECT_EQ(silent, 0);
}

// Told not to loop any more, music ends where the pass under way does.
TEST_F(SdlMixerRecordingTest, AStreamedLoopToldToStopLoopingEndsWithItsPass) {
    auto clip =
        std::make_shared<AudioClip>("bgm", 1, 22050, std::vector<std::int16_t>(9 * 22050, 8000));
    const std::vector<std::int16_t> mix = Record(clip, 12, Ending::LoopTurnedOff);
    const auto toned = std::count_if(mix.begin(), mix.end(), [](std::int16_t s) { return s != 0; });
    EXPECT_NEAR(static_cast<double>(toned) / (44100.0 * 2), 18.0, 0.05) << "two passes";
}

// A short clip in another format is converted once for the device: the copy kept is the
// converted sound (four times a mono clip at half the device's rate), not the room the
// conversion needed on the way (sixteen times).
TEST_F(SdlMixerBackendTest, AConvertedEffectKeepsOnlyItsConvertedSound) {
    constexpr std::size_t kFrames = 2 * 22050;
    auto clip = std::make_shared<AudioClip>("water", 1, 22050, std::vector<std::int16_t>(kFrames));
    // Heap in use, mapped blocks included (a block this size may be mapped of its own).
    const auto inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const std::size_t before = inUse();
    const VoiceId voice = backend->Play(clip, 1, false);
    ASSERT_TRUE(voice.IsValid());
    const std::size_t held = inUse() - before;
    const std::size_t converted = kFrames * 4 * sizeof(std::int16_t);
    EXPECT_LT(held, converted * 3 / 2);
    backend->Stop(voice);
}

}  // namespace
}  // namespace engine::testing
