#include "engine/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <cstdio>

#include "engine/core/Debug.h"

namespace engine {

namespace {

bool SameFamily(FcPattern* match, std::string_view family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const std::string candidate(reinterpret_cast<const char*>(name));
        if (strcasecmp(candidate.c_str(), std::string(family).c_str()) == 0) {
            return true;
        }
    }
    return false;
}

// Fontconfig's state for the whole run, released at exit so leak checkers stay quiet.
struct FontConfig {
    FontConfig() : config(FcInitLoadConfigAndFonts()) {}
    ~FontConfig() {
        if (config) {
            FcConfigDestroy(config);
        }
        FcFini();
    }
    FcConfig* config;
};

// The file and face index of an installed family; empty when fontconfig only has substitutes.
std::pair<std::string, int> LocateFamily(std::string_view family, bool bold) {
    static FontConfig fonts;
    FcConfig* config = fonts.config;
    std::pair<std::string, int> located{"", 0};
    if (!config) {
        return located;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (SameFamily(match, family) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            located = {reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return located;
}

std::string Hex(char32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

}  // namespace

std::map<std::pair<std::string, bool>, std::unique_ptr<Font>, std::less<>>& FontLibrary::Loaded() {
    static std::map<std::pair<std::string, bool>, std::unique_ptr<Font>, std::less<>> fonts;
    return fonts;
}

void FontLibrary::WarnOnce(const std::string& topic, const std::string& message) {
    static std::set<std::string, std::less<>> said;
    if (said.insert(topic).second) {
        Debug::LogWarning(message);
    }
}

std::string_view FontLibrary::StandInFor(std::string_view family) {
    return strcasecmp(std::string(family).c_str(), std::string(kChineseFamily).c_str()) == 0
               ? kLatinFamily
               : kChineseFamily;
}

const Font* FontLibrary::Find(std::string_view family, bool bold) {
    auto key = std::make_pair(std::string(family), bold);
    auto& loaded = Loaded();
    if (auto it = loaded.find(key); it != loaded.end()) {
        return it->second.get();
    }
    std::unique_ptr<Font> font;
    if (auto [path, index] = LocateFamily(family, bold); !path.empty()) {
        font = Font::Load(path, index, std::string(family));
    }
    return loaded.emplace(std::move(key), std::move(font)).first->second.get();
}

std::optional<FontLibrary::FontFile> FontLibrary::FileOf(std::string_view family, bool bold) {
    auto [path, index] = LocateFamily(family, bold);
    if (path.empty()) {
        return std::nullopt;
    }
    return FontFile{std::move(path), index};
}

const Font* FontLibrary::Get(std::string_view family, bool bold) {
    if (const Font* font = Find(family, bold)) {
        return font;
    }
    const std::string_view standIn = StandInFor(family);
    const Font* font = Find(standIn, bold);
    if (font) {
        WarnOnce("missing " + std::string(family), "Font \"" + std::string(family) +
                                                       "\" is not installed; using \"" +
                                                       std::string(standIn) + "\"");
    } else {
        WarnOnce("missing " + std::string(family),
                 "Font \"" + std::string(family) + "\" is not installed, nor \"" +
                     std::string(standIn) + "\": its text is not drawn");
    }
    return font;
}

ResolvedGlyph FontLibrary::Resolve(const Font& primary, bool bold, char32_t codepoint) {
    if (const int glyph = primary.GlyphIndex(codepoint); glyph != 0) {
        return {&primary, glyph};
    }
    const std::string_view standIn = StandInFor(primary.Family());
    if (const Font* other = Find(standIn, bold)) {
        if (const int glyph = other->GlyphIndex(codepoint); glyph != 0) {
            WarnOnce("fallback " + primary.Family(),
                     "Font \"" + primary.Family() + "\" lacks some characters (first " +
                         Hex(codepoint) + "); they come from \"" + std::string(standIn) + "\"");
            return {other, glyph};
        }
    }
    WarnOnce("no glyph " + primary.Family(),
             "Font \"" + primary.Family() + "\" and \"" + std::string(standIn) +
                 "\" lack some characters (first " + Hex(codepoint) + "); they show as boxes");
    return {&primary, 0};
}

}  // namespace engine
