#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf8Decoder.h"

namespace engine {
namespace {

constexpr char32_t kBad = Utf8Decoder::kReplacementCharacter;

std::vector<char32_t> DecodeAll(std::string_view bytes) {
    std::vector<char32_t> codePoints;
    while (!bytes.empty()) {
        const Utf8Decoder::Sequence sequence = Utf8Decoder::DecodeFront(bytes);
        codePoints.push_back(sequence.codePoint);
        bytes.remove_prefix(sequence.length);
    }
    return codePoints;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<char32_t> codePoints;
};

// The first rows are well-formed edges; the rest are the sequences on which the text renderer
// and the framework's conversions used to disagree, or that a lenient reader lets through.
TEST(Utf8DecoderTest, ReadsEachSequenceByTheOneRule) {
    const std::vector<DecodeCase> cases = {
        {"ascii", "Az", {U'A', U'z'}},
        {"two bytes", "\xC2\xA9", {0xA9}},
        {"three bytes", "\xE8\xBF\x87\xE5\x85\xB3", {0x8FC7, 0x5173}},  // 过关
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"just below the surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"overlong two bytes", "\xC0\xAF", {kBad, kBad}},
        {"overlong NUL", "\xC0\x80", {kBad, kBad}},
        {"overlong three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
        {"encoded surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        {"lead past F4", "\xF5\x80", {kBad, kBad}},
        {"stray continuation", "a\x80z", {U'a', kBad, U'z'}},
        {"cut short before ascii",
         "\xE4\xB8"
         "A",
         {kBad, U'A'}},
        {"cut short at the end", "\xF0\x9F\x98", {kBad}},
        {"bad second byte",
         "\xE4"
         "A",
         {kBad, U'A'}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes), c.codePoints) << c.name;
    }
}

TEST(Utf8DecoderTest, EmptyInputReadsNothing) {
    EXPECT_EQ(Utf8Decoder::DecodeFront("").length, 0u);
}

}  // namespace
}  // namespace engine
