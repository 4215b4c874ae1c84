#include "engine/audio/detail/AudioDecoders.h"

#include <SDL.h>
#include <mpg123.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine::audio_decoders {

namespace {

std::uint32_t ReadLittleEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void WriteLittleEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// SDL trusts the chunk sizes a WAV declares and allocates them up front, so a few bytes that
// claim gigabytes would exhaust memory. Every chunk must fit the file; a data chunk that runs
// past the end is a cut-off recording and keeps the samples that are there (in `patched`, a
// copy with the sizes corrected). Anything that is not RIFF at all is left for SDL to reject.
bool CheckWavChunks(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& patched,
                    std::string& error) {
    constexpr std::size_t kChunkHeader = 8;
    const auto startsWith = [&bytes](const char* tag) {
        return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
    };
    // SDL also reads files whose RIFF header is missing and that begin with "WAVE".
    const bool riff = startsWith("RIFF");
    if (!riff && !startsWith("WAVE")) {
        return true;
    }
    std::size_t position = riff ? 12 : 4;
    while (position + kChunkHeader <= bytes.size()) {
        const std::size_t body = position + kChunkHeader;
        const std::size_t length = ReadLittleEndian32(bytes.data() + position + 4);
        if (length <= bytes.size() - body) {
            position = body + length + (length & 1);
            continue;
        }
        if (std::memcmp(bytes.data() + position, "data", 4) != 0) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        patched.assign(bytes.begin(), bytes.end());
        if (riff) {
            WriteLittleEndian32(patched.data() + 4, static_cast<std::uint32_t>(bytes.size() - 8));
        }
        WriteLittleEndian32(patched.data() + position + 4,
                            static_cast<std::uint32_t>(bytes.size() - body));
        return true;
    }
    return true;
}

// A WAV in any layout SDL reads (PCM of any width, float, ADPCM) becomes signed 16-bit here.
bool ConvertToSigned16(const SDL_AudioSpec& audioFormat, const Uint8* data, Uint32 length,
                       bool keep, Pcm& pcm, std::string& error) {
    if (length == 0) {
        return true;
    }
    if (!keep) {
        // Only the sample width changes: the count is the file's samples, whatever their width.
        pcm.count = length / (SDL_AUDIO_BITSIZE(audioFormat.format) / 8);
        return true;
    }
    SDL_AudioCVT cvt;
    const int needed =
        SDL_BuildAudioCVT(&cvt, audioFormat.format, audioFormat.channels, audioFormat.freq,
                          AUDIO_S16SYS, audioFormat.channels, audioFormat.freq);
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
    pcm.Take(reinterpret_cast<const std::int16_t*>(buffer.data()), converted / sizeof(std::int16_t),
             true);
    return true;
}

constexpr bool kLittleEndianHost = SDL_BYTEORDER == SDL_LIL_ENDIAN;

// vorbisfile reads through callbacks; these serve it from the bytes in memory.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t position;
};

std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto& stream = *static_cast<MemoryStream*>(source);
    const std::size_t wanted = size * count;
    const std::size_t available = stream.bytes.size() - stream.position;
    const std::size_t taken = std::min(wanted, available);
    if (taken > 0) {
        std::memcpy(into, stream.bytes.data() + stream.position, taken);
    }
    stream.position += taken;
    return size == 0 ? 0 : taken / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream.bytes.size());
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(stream.position)
                                                  : size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) {
        return -1;
    }
    stream.position = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

const ov_callbacks kMemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};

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

void Pcm::Take(const std::int16_t* decoded, std::size_t number, bool keep) {
    count += static_cast<std::int64_t>(number);
    if (keep) {
        samples.insert(samples.end(), decoded, decoded + number);
    }
}

std::optional<Pcm> DecodeWav(std::span<const std::uint8_t> bytes, bool keep, std::string& error) {
    std::vector<std::uint8_t> patched;
    if (!CheckWavChunks(bytes, patched, error)) {
        return std::nullopt;
    }
    if (!patched.empty()) {
        bytes = patched;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec audioFormat;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &audioFormat, &data, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, SDL_FreeWAV);
    Pcm pcm{.channels = audioFormat.channels, .frequency = audioFormat.freq, .samples = {}};
    if (!ConvertToSigned16(audioFormat, data, length, keep, pcm, error)) {
        return std::nullopt;
    }
    return pcm;
}

std::optional<Pcm> DecodeOgg(std::span<const std::uint8_t> bytes, bool keep, std::string& error) {
    MemoryStream stream{bytes, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, kMemoryCallbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> owned(&file, ov_clear);
    const vorbis_info* info = ov_info(&file, -1);
    Pcm pcm{.channels = info->channels, .frequency = static_cast<int>(info->rate), .samples = {}};
    std::vector<char> block(16 * 1024);
    int section = 0;
    for (;;) {
        const long read = ov_read(&file, block.data(), static_cast<int>(block.size()),
                                  kLittleEndianHost ? 0 : 1, 2, 1, &section);
        if (read == 0) {
            break;
        }
        if (read == OV_HOLE) {
            continue;  // a damaged page: vorbisfile skips it, so do we
        }
        if (read < 0) {
            error = "the Ogg Vorbis stream is damaged";
            return std::nullopt;
        }
        if (ov_info(&file, section)->channels != pcm.channels) {
            error = "the stream changes its channel count";
            return std::nullopt;
        }
        const auto* samples = reinterpret_cast<const std::int16_t*>(block.data());
        pcm.Take(samples, static_cast<std::size_t>(read) / sizeof(std::int16_t), keep);
    }
    return pcm;
}

std::optional<Pcm> DecodeMp3(std::span<const std::uint8_t> bytes, bool keep, std::string& error) {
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
        pcm.Take(samples, done / sizeof(std::int16_t), keep);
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
