#include "engine/audio/AudioDecoders.h"

#include <SDL.h>
#include <mpg123.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine::audio_decoders {

namespace {

// A WAV in any layout SDL reads (PCM of any width, float, ADPCM) becomes signed 16-bit here.
bool ConvertToSigned16(const SDL_AudioSpec& spec, const Uint8* data, Uint32 length, Pcm& pcm,
                       std::string& error) {
    if (length == 0) {
        return true;
    }
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                         spec.channels, spec.freq);
    if (needed < 0) {
        error = SDL_GetError();
        return false;
    }
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * cvt.len_mult);
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (needed > 0 && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return false;
    }
    const std::size_t converted = needed > 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    pcm.samples.resize(converted / sizeof(std::int16_t));
    std::memcpy(pcm.samples.data(), buffer.data(), pcm.samples.size() * sizeof(std::int16_t));
    return true;
}

struct Mpg123Deleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

Mpg123Handle NewMp3Decoder(std::string& error) {
    // Only needed by libmpg123 before 1.27, harmless after; once per process either way.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int status = MPG123_OK;
    Mpg123Handle handle(mpg123_new(nullptr, &status));
    if (!handle) {
        error = mpg123_plain_strerror(status);
        return nullptr;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Keep the file's own rate and channel count, ask only for 16-bit samples.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK) {
        error = mpg123_strerror(handle.get());
        return nullptr;
    }
    return handle;
}

bool TakeMp3Format(mpg123_handle* handle, Pcm& pcm, std::string& error) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    if (pcm.frequency != 0 && (pcm.frequency != rate || pcm.channels != channels)) {
        error = "the stream changes its sample rate or channel count";
        return false;
    }
    pcm.frequency = static_cast<int>(rate);
    pcm.channels = channels;
    return true;
}

}  // namespace

std::optional<Pcm> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &data, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, SDL_FreeWAV);
    Pcm pcm{.channels = spec.channels, .frequency = spec.freq, .samples = {}};
    if (!ConvertToSigned16(spec, data, length, pcm, error)) {
        return std::nullopt;
    }
    return pcm;
}

std::optional<Pcm> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error) {
    int channels = 0;
    int frequency = 0;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &channels, &frequency, &output);
    if (frames < 0) {
        error = "not a readable Ogg Vorbis stream";
        return std::nullopt;
    }
    std::unique_ptr<short, void (*)(void*)> owned(output, std::free);
    Pcm pcm{.channels = channels, .frequency = frequency, .samples = {}};
    pcm.samples.assign(output, output + static_cast<std::size_t>(frames) * channels);
    return pcm;
}

std::optional<Pcm> DecodeMp3(std::span<const std::uint8_t> bytes, std::string& error) {
    Mpg123Handle handle = NewMp3Decoder(error);
    if (!handle) {
        return std::nullopt;
    }
    if (mpg123_feed(handle.get(), bytes.data(), bytes.size()) != MPG123_OK) {
        error = mpg123_strerror(handle.get());
        return std::nullopt;
    }
    Pcm pcm;
    std::vector<unsigned char> block(64 * 1024);
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(handle.get(), block.data(), block.size(), &done);
        if (status == MPG123_NEW_FORMAT && !TakeMp3Format(handle.get(), pcm, error)) {
            return std::nullopt;
        }
        const auto* samples = reinterpret_cast<const std::int16_t*>(block.data());
        pcm.samples.insert(pcm.samples.end(), samples, samples + done / sizeof(std::int16_t));
        if (status == MPG123_NEED_MORE || status == MPG123_DONE) {
            break;
        }
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            error = mpg123_strerror(handle.get());
            return std::nullopt;
        }
    }
    if (pcm.channels == 0) {
        error = "no MPEG audio frames found";
        return std::nullopt;
    }
    return pcm;
}

}  // namespace engine::audio_decoders
