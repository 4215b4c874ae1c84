#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// The one reader of UTF-8 in the program: text on screen and the framework's conversions read
// the same bytes the same way.
//
// Strict: overlong forms, encoded surrogates (U+D800..U+DFFF), code points past U+10FFFF, stray
// continuation bytes and sequences cut short are all ill-formed. The rule for what replaces them
// is the Unicode standard's "maximal subpart" practice: each maximal subpart of an ill-formed
// sequence (the longest run that could have begun a well-formed sequence, else one byte) reads
// as one U+FFFD. So "\xE4\xB8" followed by "A" reads U+FFFD 'A', and the overlong "\xC0\xAF"
// reads U+FFFD U+FFFD.
class Utf8Decoder {
public:
    static constexpr char32_t kReplacementCharacter = 0xFFFD;

    struct Sequence {
        char32_t codePoint = kReplacementCharacter;
        // Bytes read from the front: at least 1, unless the input was empty (0).
        std::size_t length = 0;
    };

    // The code point at the front of `bytes`, or U+FFFD for an ill-formed start.
    static Sequence DecodeFront(std::string_view bytes);
};

}  // namespace engine
