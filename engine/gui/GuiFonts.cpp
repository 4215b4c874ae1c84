#include "engine/gui/detail/GuiFonts.h"

#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/ui/FontLibrary.h"

namespace engine::detail {
namespace {

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Adds `family`'s face to the atlas for `ranges`; false when it is not installed.
bool AddFamily(ImFontAtlas& atlas, std::string_view family, float pixels, const ImWchar* ranges,
               bool merge) {
    const auto file = FontLibrary::FileOf(family, false);
    if (!file) {
        return false;
    }
    ImFontConfig config;
    config.FontNo = file->faceIndex;
    config.MergeMode = merge;
    config.OversampleH = 2;
    config.OversampleV = 1;
    return atlas.AddFontFromFileTTF(file->path.c_str(), pixels, &config, ranges) != nullptr;
}

}  // namespace

GuiFonts::GuiFonts() {
    // Basic Latin and Latin-1, always there.
    static constexpr ImWchar kLatin[] = {0x0020, kLastLatinCodepoint, 0};
    wanted_.AddRanges(kLatin);
}

void GuiFonts::Note(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return;
    }
    const char* at = utf8.data();
    const char* end = at + utf8.size();
    while (at < end) {
        unsigned int codepoint = 0;
        at += ImTextCharFromUtf8(&codepoint, at, end);
        // The atlas holds the Basic Multilingual Plane only (16-bit glyph ranges).
        if (codepoint == 0 || codepoint > IM_UNICODE_CODEPOINT_MAX || wanted_.GetBit(codepoint)) {
            continue;
        }
        wanted_.SetBit(codepoint);
        newGlyphs_ = true;
        beyondLatin_ = beyondLatin_ || codepoint > kLastLatinCodepoint;
    }
}

bool GuiFonts::Stale(float pixelsPerUnit) const {
    return newGlyphs_ || std::abs(pixelsPerUnit - builtScale_) > 0.01f;
}

void GuiFonts::Build(ImFontAtlas& atlas, float pixelsPerUnit) {
    ranges_.clear();
    wanted_.BuildRanges(&ranges_);
    atlas.Clear();
    const float pixels = std::round(kUnitSize * pixelsPerUnit);
    const bool latin = AddFamily(atlas, FontLibrary::kLatinFamily, pixels, ranges_.Data, false);
    // The Chinese face is large (megabytes of outlines to read) and adds nothing to Latin text.
    const bool chinese = (beyondLatin_ || !latin) &&
                         AddFamily(atlas, FontLibrary::kChineseFamily, pixels, ranges_.Data, latin);
    if (!latin && !chinese) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Debug::LogWarning("GUI: neither \"" + std::string(FontLibrary::kLatinFamily) +
                              "\" nor \"" + std::string(FontLibrary::kChineseFamily) +
                              "\" is installed; the GUI uses its built-in font");
        }
        ImFontConfig config;
        config.SizePixels = pixels;
        atlas.AddFontDefault(&config);
    }
    unsigned char* pixelsRgba = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixelsRgba, &width, &height);
    // ImGui's rows run from the top and so do its texture coordinates: kept in that order, each
    // coordinate still finds its texel.
    std::vector<std::uint8_t> rgba(pixelsRgba,
                                   pixelsRgba + static_cast<std::size_t>(width) * height * 4);
    texture_ = std::make_shared<Texture2D>(width, height, std::move(rgba));
    texture_->SetName("GuiFontAtlas");
    atlas.SetTexID(texture_.get());
    // The glyphs are baked: neither the pixels nor the font files are needed until the next build,
    // which reads the files again.
    atlas.ClearTexData();
    atlas.ClearInputData();
    newGlyphs_ = false;
    builtScale_ = pixelsPerUnit;
}

}  // namespace engine::detail
