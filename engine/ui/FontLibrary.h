#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/detail/Font.h"

namespace engine {

// A glyph and the face it comes from.
struct ResolvedGlyph {
    const Font* font = nullptr;
    int glyph = 0;
};

// The system fonts, found by family through fontconfig and loaded once. The UI has two families
// that stand in for each other: DejaVu Sans for Latin text and WenQuanYi Micro Hei for Chinese.
// A family that is not installed, or a character one lacks, falls back to the other; the log says
// so once for each family.
class FontLibrary {
public:
    static constexpr std::string_view kLatinFamily = "DejaVu Sans";
    static constexpr std::string_view kChineseFamily = "WenQuanYi Micro Hei";

    // The face of `family` (bold when asked and the family has one); null when neither it nor
    // its stand-in is installed.
    static const Font* Get(std::string_view family, bool bold);
    // The glyph for `codepoint` from `primary`, or from its stand-in when `primary` lacks it;
    // the missing-glyph box of `primary` when neither has it.
    static ResolvedGlyph Resolve(const Font& primary, bool bold, char32_t codepoint);

    static std::string_view StandInFor(std::string_view family);

    // Where an installed family's face lives, for code that rasterizes fonts itself (the GUI);
    // none when fontconfig only has substitutes for it.
    struct FontFile {
        std::string path;
        int faceIndex = 0;
    };
    static std::optional<FontFile> FileOf(std::string_view family, bool bold);

private:
    static const Font* Find(std::string_view family, bool bold);
    // Warns the first time `topic` comes up.
    static void WarnOnce(const std::string& topic, const std::string& message);

    static std::map<std::pair<std::string, bool>, std::unique_ptr<Font>, std::less<>>& Loaded();
};

}  // namespace engine
