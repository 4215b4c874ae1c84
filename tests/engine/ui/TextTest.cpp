#include <string>

#include "UiTestFixture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

class TextTest : public UiTest {
protected:
    Text* AddText(const std::string& content, const Vector2& size = {1000, 400}) {
        Text* text = Add<Text>("label", {0, 0}, size);
        text->SetFontSize(40);
        text->SetText(content);
        return text;
    }
    static float Width(const TextLayout& layout) { return layout.Lines().front().width; }
};

TEST_F(TextTest, ALatinLineHasOneGlyphPerCharacterAndAdvancesThatAddUp) {
    const TextLayout& hello = AddText("Hello")->Layout();
    ASSERT_EQ(hello.Lines().size(), 1u);
    EXPECT_EQ(hello.Glyphs().size(), 5u);
    for (const PlacedGlyph& glyph : hello.Glyphs()) {
        EXPECT_EQ(glyph.font->Family(), "DejaVu Sans");
        EXPECT_GT(glyph.advance, 0);
    }
    const float one = Width(AddText("l")->Layout());
    EXPECT_NEAR(Width(AddText("lll")->Layout()), 3 * one, 1e-3f);
    // Twice the size, twice the width.
    Text* big = AddText("Hello");
    big->SetFontSize(80);
    EXPECT_NEAR(Width(big->Layout()), 2 * Width(hello), 0.05f);
}

TEST_F(TextTest, ChineseComesFromTheChineseFontAtFullWidth) {
    Text* text = AddText("你好世界");
    text->SetFontFamily(std::string(FontLibrary::kChineseFamily));
    const TextLayout& layout = text->Layout();
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    for (const PlacedGlyph& glyph : layout.Glyphs()) {
        EXPECT_EQ(glyph.font->Family(), FontLibrary::kChineseFamily);
        EXPECT_NEAR(glyph.advance, 40, 1.0f);
    }
}

TEST_F(TextTest, MissingGlyphsFallBackToTheOtherFontAndSaySoOnce) {
    // Mono is used by no other test, so its fallback warning is this test's own.
    Text* text = AddText("分数 100");
    text->SetFontFamily("DejaVu Sans Mono");
    const TextLayout& layout = text->Layout();
    ASSERT_EQ(layout.Glyphs().size(), 6u);
    EXPECT_EQ(layout.Glyphs()[0].font->Family(), FontLibrary::kChineseFamily);
    EXPECT_EQ(layout.Glyphs()[5].font->Family(), "DejaVu Sans Mono");
    text->SetText("再来一次");
    text->Layout();
    EXPECT_EQ(Warnings("\"DejaVu Sans Mono\" lacks some characters"), 1);
}

TEST_F(TextTest, AFontThatIsNotInstalledFallsBackAndSaysSoOnce) {
    Text* text = AddText("Level 3");
    text->SetFontFamily("No Such Family Anywhere");
    EXPECT_EQ(text->Layout().Glyphs().size(), 7u);
    AddText("again")->SetFontFamily("No Such Family Anywhere");
    engine_.RunFrame();
    EXPECT_EQ(Warnings("\"No Such Family Anywhere\" is not installed"), 1);
}

TEST_F(TextTest, LongLinesWrapAtSpacesAndBetweenChineseCharacters) {
    const float word = Width(AddText("abcd")->Layout());
    const float space = Width(AddText("a b")->Layout()) - 2 * Width(AddText("a")->Layout());
    // Room for two words and the space between them, not three.
    Text* latin = AddText("abcd abcd abcd", {2 * word + space + 1, 400});
    const TextLayout& lines = latin->Layout();
    ASSERT_EQ(lines.Lines().size(), 2u);
    EXPECT_EQ(lines.Lines()[0].glyphCount, 10);  // "abcd abcd " with its trailing space
    EXPECT_NEAR(lines.Lines()[0].width, Width(AddText("abcd abcd")->Layout()), 1e-3f);
    EXPECT_EQ(lines.Lines()[1].glyphCount, 4);
    EXPECT_LT(lines.Lines()[1].baseline, lines.Lines()[0].baseline);

    Text* chinese = AddText("一二三四五", {125, 400});  // three 40-unit characters a line
    chinese->SetFontFamily(std::string(FontLibrary::kChineseFamily));
    ASSERT_EQ(chinese->Layout().Lines().size(), 2u);
    EXPECT_EQ(chinese->Layout().Lines()[0].glyphCount, 3);

    Text* unwrapped = AddText("abcd abcd abcd", {10, 400});
    unwrapped->SetWrap(false);
    EXPECT_EQ(unwrapped->Layout().Lines().size(), 1u);
    EXPECT_EQ(AddText("one\ntwo")->Layout().Lines().size(), 2u);
}

TEST_F(TextTest, RichTextTagsStyleTheirRunsAndUnknownTagsStayAsTyped) {
    Text* text = AddText("a<color=#ff8000>b<b>c</b></color><size=80>d</size>e");
    const TextLayout& layout = text->Layout();
    ASSERT_EQ(layout.Glyphs().size(), 5u);
    const auto& g = layout.Glyphs();
    EXPECT_EQ(g[0].color, Color::White());
    EXPECT_NEAR(g[1].color.g, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(g[2].color, g[1].color);
    EXPECT_EQ(g[2].font->Family(), "DejaVu Sans");
    EXPECT_NE(g[2].font, g[1].font);  // the bold face
    EXPECT_EQ(g[3].size, 80);
    EXPECT_EQ(g[4].size, 40);
    EXPECT_EQ(g[4].color, Color::White());

    struct Case {
        const char* text;
        std::size_t glyphs;
    };
    const Case literal[] = {
        {"<i>x</i>", 8},               // not a tag we know
        {"<color=red>x</color>", 20},  // colours are hex only
        {"x</b>", 5},                  // closes nothing
        {"<size=0>x", 9},              // no such size
        {"<b>x", 1},                   // left open: fine, to the end
    };
    for (const Case& c : literal) {
        EXPECT_EQ(AddText(c.text)->Layout().Glyphs().size(), c.glyphs) << c.text;
    }
    Text* plain = AddText("<b>x</b>");
    plain->SetRichText(false);
    EXPECT_EQ(plain->Layout().Glyphs().size(), 8u);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float leftEdge;  // of the line, rectangle runs -500 .. 500
    };
    const float width = Width(AddText("Hi")->Layout());
    const Case cases[] = {{TextAnchor::UpperLeft, -500},
                          {TextAnchor::MiddleCenter, -width / 2},
                          {TextAnchor::LowerRight, 500 - width}};
    for (const Case& c : cases) {
        Text* text = AddText("Hi");
        text->SetAlignment(c.anchor);
        EXPECT_NEAR(text->Layout().Glyphs()[0].pen.x, c.leftEdge, 1e-3f);
    }
}

TEST_F(TextTest, TheMeshIsRebuiltOnlyWhenTheTextChanges) {
    Text* text = AddText("Score 10");
    text->Mesh();
    const int built = text->RebuildCount();
    text->SetText("Score 10");
    text->Mesh();
    EXPECT_EQ(text->RebuildCount(), built);
    text->SetText("Score 11");
    EXPECT_EQ(text->Mesh().VertexCount(), 4 * 7);  // the space has no ink
    EXPECT_EQ(text->RebuildCount(), built + 1);
}

}  // namespace
}  // namespace engine::testing
