#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {
namespace {

using testsupport::LogCapture;

// A copy of `wav` with the chunk length field at `offset` (16: "fmt ", 40: "data") replaced.
std::vector<std::uint8_t> WithChunkLength(std::vector<std::uint8_t> wav, std::size_t offset,
                                          std::uint32_t length) {
    for (int i = 0; i < 4; ++i) {
        wav[offset + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return wav;
}

struct DecodeCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* extension;
    int channels;
    int frequency;
    std::int64_t samples;
};

std::vector<DecodeCase> DecodeCases() {
    return {
        {"wav 16-bit mono", MakeSilentWav(8000, 4000), ".wav", 1, 8000, 4000},
        {"wav 8-bit stereo", MakeWav(11025, 2, 8, 2205, [](int, int) { return 128; }), "wav", 2,
         11025, 2205},
        {"wav 24-bit stereo", MakeWav(8000, 2, 24, 300, [](int, int) { return 0; }), "wav", 2, 8000,
         300},
        {"wav 32-bit mono", MakeWav(8000, 1, 32, 500, [](int, int) { return 0; }), "wav", 1, 8000,
         500},
        {"ogg mono", ReadFixture("tone_mono_22050_0.5s.ogg"), ".ogg", 1, 22050, 11025},
        {"mp3 mono", ReadFixture("tone_mono_22050_0.5s.mp3"), ".mp3", 1, 22050, 11025},
        {"mp3 stereo", ReadFixture("tone_stereo_44100_0.75s.mp3"), ".MP3", 2, 44100, 33075},
    };
}

TEST(AudioClipTest, DecodesEachFormatToItsExactLength) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.label);
        auto clip = AudioClip::Decode("clip", c.bytes, c.extension);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Samples(), c.samples);
        EXPECT_EQ(clip->Data().size(), static_cast<std::size_t>(c.samples * c.channels));
        EXPECT_DOUBLE_EQ(clip->LengthSeconds(), static_cast<double>(c.samples) / c.frequency);
    }
}

// A run whose sound goes nowhere makes its clips without samples; length and format stay.
TEST(AudioClipTest, ClipsMadeWithoutSamplesKeepTheirLengthAndFormat) {
    const std::vector<DecodeCase> cases = DecodeCases();
    AudioClip::KeepSamples(false);
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto clip = AudioClip::Decode("clip", c.bytes, c.extension);
        EXPECT_NE(clip, nullptr);
        if (!clip) {
            continue;
        }
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Samples(), c.samples);
        EXPECT_TRUE(clip->Data().empty());
        EXPECT_DOUBLE_EQ(clip->LengthSeconds(), static_cast<double>(c.samples) / c.frequency);
    }
    AudioClip::KeepSamples(true);
    auto kept = AudioClip::Decode("clip", MakeSilentWav(8000, 40), ".wav");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Data().size(), 40u);
}

TEST(AudioClipTest, WavSamplesArriveAsSigned16Bit) {
    const auto ramp = [](int frame, int channel) { return channel == 0 ? frame * 100 : -frame; };
    auto clip16 = AudioClip::Decode("ramp", MakeWav(8000, 2, 16, 3, ramp), ".wav");
    ASSERT_NE(clip16, nullptr);
    EXPECT_EQ(std::vector<std::int16_t>(clip16->Data().begin(), clip16->Data().end()),
              (std::vector<std::int16_t>{0, 0, 100, -1, 200, -2}));

    // 8-bit WAV is unsigned around 128.
    auto clip8 = AudioClip::Decode("bytes",
                                   MakeWav(8000, 1, 8, 3,
                                           [](int frame, int) {
                                               return (std::array{128, 192, 64})[frame];
                                           }),
                                   ".wav");
    ASSERT_NE(clip8, nullptr);
    ASSERT_EQ(clip8->Data().size(), 3u);
    EXPECT_EQ(clip8->Data()[0], 0);
    EXPECT_NEAR(clip8->Data()[1], 64 << 8, 1);
    EXPECT_NEAR(clip8->Data()[2], -64 << 8, 1);
}

TEST(AudioClipTest, DecodedTonesKeepTheirLoudness) {
    // The fixtures are a 440 Hz sine at amplitude 8000: a decoder that scrambles samples or
    // mixes channels wrongly shows up here, not in the length.
    for (const char* file :
         {"tone_mono_22050_0.5s.ogg", "tone_mono_22050_0.5s.mp3", "tone_stereo_44100_0.75s.mp3"}) {
        SCOPED_TRACE(file);
        const std::string name(file);
        auto clip = AudioClip::Decode(name, ReadFixture(name), name.substr(name.rfind('.')));
        ASSERT_NE(clip, nullptr);
        int peak = 0;
        for (std::int16_t sample : clip->Data()) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        EXPECT_GT(peak, 6500);
        EXPECT_LT(peak, 9500);
    }
}

TEST(AudioClipTest, ACutOffWavKeepsTheWholeFramesThatAreThere) {
    // The data chunk claims far more than the file holds; the decoder must not believe it.
    const auto ramp = [](int frame, int channel) { return frame * 3 + channel; };
    auto wav = MakeWav(8000, 3, 16, 10, ramp);
    wav.resize(wav.size() - 2);  // the last frame loses its third sample
    for (std::uint32_t claimed : {0xfd000028u, 0xffffffffu}) {
        SCOPED_TRACE(claimed);
        auto clip = AudioClip::Decode("cut", WithChunkLength(wav, 40, claimed), ".wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Samples(), 9);
        ASSERT_EQ(clip->Data().size(), 27u);
        EXPECT_EQ(clip->Data()[26], 26);
    }
}

TEST(AudioClipTest, NameIsTheFileNameWithoutFolderAndExtension) {
    const auto wav = MakeSilentWav(8000, 80);
    EXPECT_EQ(AudioClip::Decode("Assets/AssetBundles/CommonAudio/bgm_bg.wav", wav, ".wav")->Name(),
              "bgm_bg");
    EXPECT_EQ(AudioClip::Decode("Click", wav, "wav")->Name(), "Click");
    EXPECT_EQ(AudioClip("/success.mp3", 1, 8000, {0, 0}).Name(), "success");
}

TEST(AudioClipTest, BrokenFilesGiveNullAndOneErrorNamingTheClip) {
    auto wav = MakeSilentWav(8000, 800);
    auto ogg = ReadFixture("tone_mono_22050_0.5s.ogg");
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
    struct BrokenCase {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* extension;
    };
    const std::vector<BrokenCase> cases = {
        {"empty", {}, ".wav"},
        {"text as wav", text, ".wav"},
        {"text as ogg", text, ".ogg"},
        {"text as mp3", text, ".mp3"},
        {"wav cut inside its header", {wav.begin(), wav.begin() + 30}, ".wav"},
        {"ogg cut after its first page", {ogg.begin(), ogg.begin() + 60}, ".ogg"},
        {"wav without samples", MakeSilentWav(8000, 0), ".wav"},
        {"wav whose format chunk claims 4 GB", WithChunkLength(wav, 16, 0xfffffff0u), ".wav"},
        {"unknown type", wav, ".flac"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        EXPECT_EQ(AudioClip::Decode("Folder/broken_clip.wav", c.bytes, c.extension), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
        EXPECT_NE(log.Lines()[0].message.find("\"broken_clip\""), std::string::npos)
            << log.Lines()[0].message;
    }
}

TEST(AudioClipTest, DecodesOnSeveralThreadsAtOnce) {
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> files = {
        {ReadFixture("tone_mono_22050_0.5s.ogg"), ".ogg"},
        {ReadFixture("tone_stereo_44100_0.75s.mp3"), ".mp3"},
        {MakeSilentWav(22050, 11025), ".wav"},
    };
    std::vector<std::int64_t> samples(12);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        workers.emplace_back([&files, &samples, i] {
            const auto& [bytes, extension] = files[i % files.size()];
            auto clip = AudioClip::Decode("worker", bytes, extension);
            samples[i] = clip ? clip->Samples() : -1;
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i], (std::array<std::int64_t, 3>{11025, 33075, 11025}[i % 3]));
    }
}

}  // namespace
}  // namespace engine::testing
