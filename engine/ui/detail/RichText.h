#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One character of a text with the style its tags gave it.
struct StyledChar {
    char32_t codepoint = 0;
    Color color;
    bool bold = false;
    float size = 0;
};

// Decodes UTF-8 text (ill-formed bytes read as U+FFFD, by Utf8Decoder's rule) and, when `richText`
// is set, applies the tags <color=#rrggbb> (or #rrggbbaa), <b> and <size=N> with their closing
// tags. Tags nest; a tag that is not one of these, is malformed or closes what is not open stays in
// the text as typed.
void ParseRichText(std::string_view utf8, const StyledChar& base, bool richText,
                   std::vector<StyledChar>& out);

}  // namespace engine
