#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/detail/Font.h"
#include "engine/ui/detail/GlyphAtlas.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {
namespace {

using testsupport::LogCapture;

// The coverage inside a glyph's uv rectangle, read back from the atlas texture.
int InkAt(const AlphaTexture& texture, const AtlasGlyph& glyph) {
    const int x0 = static_cast<int>(glyph.uv.x * static_cast<float>(texture.Width()));
    const int y0 = static_cast<int>(glyph.uv.y * static_cast<float>(texture.Height()));
    const int width = static_cast<int>(glyph.uv.width * static_cast<float>(texture.Width()));
    const int height = static_cast<int>(glyph.uv.height * static_cast<float>(texture.Height()));
    int ink = 0;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            ink += texture.GetAlpha(x, y);
        }
    }
    return ink;
}

// What the atlas looked like after each glyph it was asked for.
struct Step {
    int height;
    std::uint64_t generation;
    int ink;
};

// Asks for big letters, each new, until the atlas has started over `restarts` times at its
// largest size.
std::vector<Step> FillUntilFull(GlyphAtlas& atlas, const Font& font, int restarts) {
    std::vector<Step> steps;
    int fullRestarts = 0;
    for (int pixelSize = 120; fullRestarts < restarts; pixelSize += 4) {
        for (char32_t letter = U'A'; letter <= U'Z' && fullRestarts < restarts; ++letter) {
            const std::uint64_t before = atlas.Generation();
            const bool wasLargest = atlas.GetTexture()->Height() == GlyphAtlas::kSize;
            const AtlasGlyph& glyph = atlas.Get(font, font.GlyphIndex(letter), pixelSize);
            if (wasLargest && atlas.Generation() != before) {
                ++fullRestarts;
            }
            steps.push_back({atlas.GetTexture()->Height(), atlas.Generation(),
                             InkAt(*atlas.GetTexture(), glyph)});
        }
    }
    return steps;
}

TEST(GlyphAtlasTest, StartsLowAndStartsOverTwiceAsTallUntilFullAtItsLargest) {
    const Font* font = FontLibrary::Get(FontLibrary::kLatinFamily, false);
    ASSERT_NE(font, nullptr);
    LogCapture log;
    GlyphAtlas atlas;
    const AlphaTexture* texture = atlas.GetTexture().get();
    EXPECT_EQ(texture->Width(), GlyphAtlas::kSize);
    EXPECT_EQ(texture->Height(), GlyphAtlas::kFirstHeight);
    EXPECT_EQ(texture->RawData().size(),
              static_cast<std::size_t>(GlyphAtlas::kSize) * GlyphAtlas::kFirstHeight);

    // The last letter is the one that found the atlas full at its largest.
    const std::vector<Step> steps = FillUntilFull(atlas, *font, 1);
    ASSERT_GT(steps.size(), 2u);
    std::vector<int> heights{GlyphAtlas::kFirstHeight};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        EXPECT_GT(steps[i].ink, 0) << "every letter's ink lies under its uv";
        const Step& before = i == 0 ? Step{GlyphAtlas::kFirstHeight, 1, 0} : steps[i - 1];
        const bool startedOver = steps[i].generation != before.generation;
        const bool taller = steps[i].height != before.height;
        EXPECT_EQ(startedOver, taller || i + 1 == steps.size())
            << "the texts lay themselves out again whenever the atlas starts over";
        if (taller) {
            heights.push_back(steps[i].height);
        }
    }
    EXPECT_EQ(heights, (std::vector<int>{128, 256, 512, 1024}));
    EXPECT_EQ(steps.back().height, GlyphAtlas::kSize);
    EXPECT_EQ(atlas.GetTexture().get(), texture) << "draws already handed it keep a live texture";
    EXPECT_EQ(texture->RawData().size(),
              static_cast<std::size_t>(GlyphAtlas::kSize) * GlyphAtlas::kSize);
    EXPECT_EQ(log.Warnings().size(), 1u) << "only starting over at the largest size is a warning";
}

}  // namespace
}  // namespace engine::testing
