#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/detail/Font.h"
#include "tests/support/UniqueTempDir.h"

namespace engine::testing {
namespace {

TEST(FontTest, AFaceFileLoadsWholeAndAnUnreadableOneGivesNoFont) {
    const auto installed = FontLibrary::FileOf(FontLibrary::kLatinFamily, false);
    ASSERT_TRUE(installed.has_value());
    const std::unique_ptr<Font> font =
        Font::Load(installed->path, installed->faceIndex, "DejaVu Sans");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Family(), "DejaVu Sans");
    // Glyphs from the start and from far into the file: the whole file is mapped.
    for (const char32_t codepoint : {U'A', U'z', U'€', U'Ω'}) {
        EXPECT_NE(font->GlyphIndex(codepoint), 0) << static_cast<unsigned>(codepoint);
    }
    EXPECT_GT(font->Advance(font->GlyphIndex(U'A'), 40), 0);

    const std::filesystem::path folder = UniqueTempDir("fonts");
    std::filesystem::create_directories(folder);
    const std::filesystem::path empty = folder / "empty.ttf";
    std::ofstream(empty).close();
    for (const std::filesystem::path& unreadable : {folder / "missing.ttf", empty, folder}) {
        EXPECT_EQ(Font::Load(unreadable.string(), 0, "None"), nullptr) << unreadable;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine::testing
