#include "framework/core/Extensions.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwctype>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <openssl/evp.h>

#include "engine/core/Utf8Decoder.h"

namespace Brix_Framework {
namespace {

constexpr char32_t kReplacementCharacter = engine::Utf8Decoder::kReplacementCharacter;

bool IsSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFF || IsSurrogate(codePoint)) {
        codePoint = kReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string units;
    while (!text.empty()) {
        const engine::Utf8Decoder::Sequence sequence = engine::Utf8Decoder::DecodeFront(text);
        text.remove_prefix(sequence.length);
        if (sequence.codePoint < 0x10000) {
            units += static_cast<char16_t>(sequence.codePoint);
        } else {
            const char32_t offset = sequence.codePoint - 0x10000;
            units += static_cast<char16_t>(0xD800 + (offset >> 10));
            units += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
    }
    return units;
}

// Pairs surrogates back into code points; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string PercentEscapeBytes(std::string_view bytes, const char* byteFormat) {
    std::string out;
    for (const char byte : bytes) {
        std::array<char, 4> digits{};
        std::snprintf(digits.data(), digits.size(), byteFormat,
                      static_cast<unsigned>(static_cast<unsigned char>(byte)));
        out += '%';
        out += digits.data();
    }
    return out;
}

std::string LowerHex(std::span<const unsigned char> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

// ---- Regular-expression unescaping -------------------------------------------------------

[[noreturn]] void ThrowEscapeError(std::string_view what, std::u16string_view text) {
    throw std::invalid_argument(std::string(what) + " in \"" + Utf16ToUtf8(text) + "\"");
}

// Letters and digits of any script, by the C.UTF-8 locale's classification.
bool IsWordCharacter(char16_t unit) {
    if (unit == u'_') {
        return true;
    }
    static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (!utf8Locale) {
        return (unit < 0x80 && std::isalnum(unit)) || unit >= 0x80;
    }
    return iswalnum_l(static_cast<wint_t>(unit), utf8Locale) != 0;
}

int HexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    return -1;
}

// The letters that, after a backslash, stand for one control character.
constexpr std::pair<char16_t, char16_t> kCharacterEscapes[] = {
    {u'a', u'\a'}, {u'b', u'\b'}, {u'e', u'\x1B'}, {u'f', u'\f'},
    {u'n', u'\n'}, {u'r', u'\r'}, {u't', u'\t'},   {u'v', u'\v'}};

class EscapeDecoder {
public:
    explicit EscapeDecoder(std::u16string_view text) : text_(text) {}

    std::u16string Decode() {
        std::u16string out;
        while (position_ < text_.size()) {
            const char16_t unit = text_[position_++];
            out += unit == u'\\' ? ScanEscape() : unit;
        }
        return out;
    }

private:
    char16_t ScanEscape() {
        if (position_ >= text_.size()) {
            ThrowEscapeError("illegal \\ at end of pattern", text_);
        }
        const char16_t unit = text_[position_];
        if (unit >= u'0' && unit <= u'7') {
            return ScanOctal();
        }
        ++position_;
        switch (unit) {
            case u'x':
                return ScanHex(2);
            case u'u':
                return ScanHex(4);
            case u'c':
                return ScanControl();
            default:
                break;
        }
        for (const auto& [letter, character] : kCharacterEscapes) {
            if (letter == unit) {
                return character;
            }
        }
        if (IsWordCharacter(unit)) {
            ThrowEscapeError(
                "unrecognized escape sequence \\" + Utf16ToUtf8(std::u16string(1, unit)), text_);
        }
        return unit;
    }

    // Up to three octal digits; like other regular-expression engines, values above 255 keep
    // only their low eight bits.
    char16_t ScanOctal() {
        int value = 0;
        for (int digits = 0; digits < 3 && position_ < text_.size(); ++digits) {
            const char16_t unit = text_[position_];
            if (unit < u'0' || unit > u'7') {
                break;
            }
            value = value * 8 + (unit - u'0');
            ++position_;
        }
        return static_cast<char16_t>(value & 0xFF);
    }

    char16_t ScanHex(int digitCount) {
        int value = 0;
        for (int i = 0; i < digitCount; ++i) {
            const int digit = position_ < text_.size() ? HexValue(text_[position_]) : -1;
            if (digit < 0) {
                ThrowEscapeError("insufficient hexadecimal digits", text_);
            }
            value = value * 16 + digit;
            ++position_;
        }
        return static_cast<char16_t>(value);
    }

    char16_t ScanControl() {
        if (position_ >= text_.size()) {
            ThrowEscapeError("missing control character", text_);
        }
        char16_t unit = text_[position_++];
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
        if (unit < u'@' || unit > u'_') {
            ThrowEscapeError("unrecognized control character", text_);
        }
        return static_cast<char16_t>(unit - u'@');
    }

    std::u16string_view text_;
    std::size_t position_ = 0;
};

// ---- Files ---------------------------------------------------------------------------------

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path)
        : descriptor_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        if (descriptor_ < 0) {
            throw std::filesystem::filesystem_error(
                "cannot open file", path, std::error_code(errno, std::generic_category()));
        }
        path_ = path;
    }
    ~OpenFile() { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    std::int64_t Length() const {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) {
            ThrowError("cannot read the size of file");
        }
        return status.st_size;
    }

    // Calls `consume(bytes, count)` for successive chunks until the end of the file.
    template <class F>
    void ReadAll(F&& consume) const {
        std::array<unsigned char, 64 * 1024> buffer{};
        for (;;) {
            const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                ThrowError("cannot read file");
            }
            if (count == 0) {
                return;
            }
            consume(buffer.data(), static_cast<std::size_t>(count));
        }
    }

private:
    [[noreturn]] void ThrowError(const char* what) const {
        throw std::filesystem::filesystem_error(what, path_,
                                                std::error_code(errno, std::generic_category()));
    }

    int descriptor_;
    std::filesystem::path path_;
};

// ---- Digests -------------------------------------------------------------------------------

class Md5 {
public:
    Md5() : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr) != 1) {
            throw std::runtime_error("MD5 is not available");
        }
    }

    void Update(const void* data, std::size_t size) {
        if (EVP_DigestUpdate(context_.get(), data, size) != 1) {
            throw std::runtime_error("MD5 update failed");
        }
    }

    std::string HexDigest() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(context_.get(), digest.data(), &size) != 1) {
            throw std::runtime_error("MD5 finalisation failed");
        }
        return LowerHex(std::span(digest.data(), size));
    }

private:
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context_;
};

// ---- Code pages ----------------------------------------------------------------------------

class CodePageConverter {
public:
    CodePageConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
        }
    }
    ~CodePageConverter() { iconv_close(handle_); }
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    // Converts `input`; a character the target cannot hold, or a broken one, becomes "?" and
    // conversion goes on after it. `skipLength` says how many input bytes that character spans.
    template <class SkipLength>
    std::string Convert(std::string_view input, SkipLength&& skipLength) {
        std::string out;
        std::array<char, 256> buffer{};
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* outPointer = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t result = iconv(handle_, &in, &inLeft, &outPointer, &outLeft);
            out.append(buffer.data(), buffer.size() - outLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                out += '?';
                const std::size_t skip = std::min(inLeft, skipLength(std::string_view(in, inLeft)));
                in += skip;
                inLeft -= skip;
            }
        }
        return out;
    }

private:
    iconv_t handle_;
};

}  // namespace

std::int64_t Extensions::GetFileLength(const std::filesystem::path& file) {
    return OpenFile(file).Length();
}

std::int64_t Extensions::GetTimeStamp() {
    return GetTimeStamp(std::chrono::system_clock::now());
}

std::int64_t Extensions::GetTimeStamp(std::chrono::system_clock::time_point at) {
    using std::chrono::nanoseconds;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    constexpr std::int64_t kHalfSecond = kNanosecondsPerSecond / 2;
    const std::int64_t ticks =
        std::chrono::duration_cast<nanoseconds>(at.time_since_epoch()).count();
    std::int64_t seconds = ticks / kNanosecondsPerSecond;
    std::int64_t remainder = ticks % kNanosecondsPerSecond;
    if (remainder < 0) {
        --seconds;
        remainder += kNanosecondsPerSecond;
    }
    const bool roundUp = remainder > kHalfSecond || (remainder == kHalfSecond && seconds % 2 != 0);
    return roundUp ? seconds + 1 : seconds;
}

std::vector<std::uint8_t> Extensions::GetBytes(std::string_view str) {
    return {str.begin(), str.end()};
}

std::string Extensions::GetString(std::span<const std::uint8_t> byts) {
    std::string_view bytes(reinterpret_cast<const char*>(byts.data()), byts.size());
    std::string text;
    while (!bytes.empty()) {
        const engine::Utf8Decoder::Sequence sequence = engine::Utf8Decoder::DecodeFront(bytes);
        AppendUtf8(text, sequence.codePoint);
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

std::string Extensions::UnicodeToString(std::string_view srcText) {
    const std::u16string units = Utf8ToUtf16(srcText);
    return Utf16ToUtf8(EscapeDecoder(units).Decode());
}

std::string Extensions::StringToUnicode(std::string_view s) {
    std::string out;
    for (const char16_t unit : Utf8ToUtf16(s)) {
        // Each unit is encoded alone, so half of a surrogate pair is unencodable.
        const unsigned value = IsSurrogate(unit) ? kReplacementCharacter : unit;
        std::array<char, 8> digits{};
        std::snprintf(digits.data(), digits.size(), "%04X", value);
        out += "//u";
        out += digits.data();
    }
    return out;
}

std::string Extensions::StringToUTF8(std::string_view s) {
    return PercentEscapeBytes(s, "%X");
}

std::string Extensions::UrlEncode(std::string_view str) {
    return PercentEscapeBytes(str, "%x");
}

std::string Extensions::utf8_gb2312(std::string_view text) {
    const std::string gb2312 =
        CodePageConverter("GB2312", "UTF-8").Convert(text, [](std::string_view rest) {
            return engine::Utf8Decoder::DecodeFront(rest).length;
        });
    return CodePageConverter("UTF-8", "GB2312").Convert(gb2312, [](std::string_view) {
        return std::size_t{1};
    });
}

std::string Extensions::GetMD5(std::string_view data) {
    Md5 md5;
    md5.Update(data.data(), data.size());
    return md5.HexDigest();
}

std::string Extensions::GetFileMD5(const std::filesystem::path& file) {
    try {
        const OpenFile opened(file);
        Md5 md5;
        opened.ReadAll(
            [&](const unsigned char* bytes, std::size_t count) { md5.Update(bytes, count); });
        return md5.HexDigest();
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("Extensions.GetFileMD5() fail, error:") +
                                 error.what());
    }
}

JsonValue Extensions::Decode(std::string_view data) {
    return JsonValue::parse(data);
}

std::string Extensions::Encode(const JsonValue& json) {
    return json.dump();
}

JsonValue& Extensions::SetMember(JsonValue& jsonData, std::string_view key, JsonValue value) {
    jsonData[std::string(key)] = std::move(value);
    return jsonData;
}

JsonValue& Extensions::AddField(JsonValue& jsonData, std::string_view key, const JsonValue& value) {
    return SetMember(jsonData, key, value);
}

JsonValue& Extensions::AddField(JsonValue& jsonData, std::string_view key, std::string_view value) {
    return SetMember(jsonData, key, JsonValue(std::string(value)));
}

JsonValue& Extensions::AddField(JsonValue& jsonData, std::string_view key, std::int32_t value) {
    return SetMember(jsonData, key, JsonValue(value));
}

JsonValue& Extensions::AddField(JsonValue& jsonData, std::string_view key, float value) {
    return SetMember(jsonData, key, JsonValue(static_cast<double>(value)));
}

JsonValue& Extensions::AddField(JsonValue& jsonData, std::string_view key, double value) {
    return SetMember(jsonData, key, JsonValue(value));
}

}  // namespace Brix_Framework
