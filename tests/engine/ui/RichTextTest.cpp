#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Utf8Decoder.h"
#include "engine/ui/detail/RichText.h"

namespace engine {
namespace {

std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<StyledChar> styled;
    ParseRichText(utf8, StyledChar{}, true, styled);
    std::vector<char32_t> codePoints;
    for (const StyledChar& c : styled) {
        codePoints.push_back(c.codepoint);
    }
    return codePoints;
}

// Text on screen reads bad bytes the way the rest of the program does: an overlong NUL does not
// end up a NUL, an encoded surrogate is not drawn as one, and a bad byte never swallows a tag.
TEST(RichTextTest, IllFormedBytesReadAsTheDecoderSays) {
    constexpr char32_t kBad = Utf8Decoder::kReplacementCharacter;
    EXPECT_EQ(CodePoints("a\xC0\x80z"), (std::vector<char32_t>{U'a', kBad, kBad, U'z'}));
    EXPECT_EQ(CodePoints("\xED\xA0\x80"), (std::vector<char32_t>{kBad, kBad, kBad}));
    EXPECT_EQ(CodePoints("\xE4<b>x</b>"), (std::vector<char32_t>{kBad, U'x'}));
}

}  // namespace
}  // namespace engine
