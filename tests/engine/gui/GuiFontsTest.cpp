#include <gtest/gtest.h>

#include "engine/gui/detail/GuiFonts.h"
#include "engine/ui/FontLibrary.h"

namespace engine::testing {
namespace {

constexpr ImWchar kDiao = 0x8C03;  // 调, of the console's "调试"

// The Chinese face joins the atlas once a Chinese glyph is asked for, also after builds that
// left it out and dropped their font files.
TEST(GuiFontsTest, ChineseGlyphsArriveOnceAskedFor) {
    if (!FontLibrary::FileOf(FontLibrary::kChineseFamily, false)) {
        GTEST_SKIP() << "the Chinese face is not installed";
    }
    detail::GuiFonts fonts;
    ImFontAtlas atlas;
    fonts.Build(atlas, 1);
    ASSERT_FALSE(atlas.Fonts.empty());
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback('A'), nullptr);
    EXPECT_EQ(atlas.Fonts[0]->FindGlyphNoFallback(kDiao), nullptr);
    EXPECT_FALSE(fonts.Stale(1));

    fonts.Note("调试");
    ASSERT_TRUE(fonts.Stale(1));
    fonts.Build(atlas, 1);
    ASSERT_FALSE(atlas.Fonts.empty());
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback(kDiao), nullptr);
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback('A'), nullptr);
    EXPECT_TRUE(atlas.IsBuilt());
}

}  // namespace
}  // namespace engine::testing
