/*
 * Checks when textures hold their pixels on the CPU and what they answer when they don't. The
 * switch behind it, Texture2D::KeepPixels, is static and shared by the tests, so each test that
 * turns it off turns it on again. The texture tests run one table of construction routes through
 * the same questions, while the decoded-picture test follows HeldBytes as pixels are decoded,
 * dropped and written to. Sizes follow from 3 x 2 pixels: 24 bytes at four bytes per pixel, 6 for
 * alpha alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/AlphaTexture.h"
#include "engine/render/Texture2D.h"

namespace engine::testing {
namespace {

// Every way a texture is made, each 3 x 2 pixels.
struct MakeCase {
    const char* label;
    // A factory rather than a ready texture, so that each test decides what KeepPixels is set to
    // at the moment of making.
    std::function<std::shared_ptr<Texture2D>()> make;
};

std::vector<MakeCase> MakeCases() {
    std::vector<std::uint8_t> png;
    {
        // The PNG is encoded from a texture that has its pixels, so this function has to run while
        // pixels are kept; without them EncodeToPNG gives no bytes and the "decoded" case would
        // have nothing to decode.
        Texture2D source(3, 2);
        source.SetPixel(1, 0, {1, 0, 0, 1});
        png = source.EncodeToPNG();
    }
    return {
        {"blank", [] { return std::make_shared<Texture2D>(3, 2); }},
        {"from bytes",
         [] { return std::make_shared<Texture2D>(3, 2, std::vector<std::uint8_t>(24, 7)); }},
        {"decoded", [png] { return Texture2D::Decode("picture", png); }},
    };
}

// Textures made while it lives hold no pixels.
struct WithoutPixels {
    WithoutPixels() { Texture2D::KeepPixels(false); }
    // Sets true rather than the value found before, which matches the default that the next test
    // asserts. Being a destructor, it also runs when an ASSERT leaves the test early.
    ~WithoutPixels() { Texture2D::KeepPixels(true); }
};

TEST(TexturePixelsTest, TexturesMadeWithoutPixelsKeepTheirSizeAndIgnoreWrites) {
    // Built before the switch goes off, because the PNG inside the table needs a source with
    // pixels.
    const std::vector<MakeCase> cases = MakeCases();
    const WithoutPixels withoutPixels;
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<Texture2D> texture = c.make();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 3);
        EXPECT_EQ(texture->Height(), 2);
        EXPECT_TRUE(texture->RawData().empty());
        texture->SetPixel(1, 1, Color::White());
        EXPECT_EQ(texture->GetPixel(1, 1), Color::Clear());
        // Six entries for 3 x 2 pixels: the count follows the size even though nothing is stored.
        EXPECT_EQ(texture->GetPixels().size(), 6u);
        EXPECT_TRUE(texture->EncodeToPNG().empty());
    }
}

TEST(TexturePixelsTest, TexturesKeepTheirPixelsByDefault) {
    ASSERT_TRUE(Texture2D::PixelsKept());
    for (const MakeCase& c : MakeCases()) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<Texture2D> texture = c.make();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->RawData().size(), 24u);
        texture->SetPixel(1, 1, {0, 0, 1, 1});
        EXPECT_EQ(texture->GetPixel(1, 1), (Color{0, 0, 1, 1}));
        EXPECT_FALSE(texture->EncodeToPNG().empty());
    }
}

// A decoded picture keeps only its file until its pixels are asked for, and the renderer lets go
// of them again once it holds its own copy; the picture still answers every question about
// them, and only a picture written to keeps them for good.
TEST(TexturePixelsTest, ADecodedPictureThatLetsGoOfItsPixelsDecodesThemAgain) {
    Texture2D source(3, 2);
    source.SetPixel(1, 0, {1, 0, 0, 1});
    source.SetPixel(2, 1, {0, 1, 0, 1});
    const std::vector<std::uint8_t> png = source.EncodeToPNG();
    const std::shared_ptr<Texture2D> picture = Texture2D::Decode("picture", png);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->HeldBytes(), png.size()) << "nothing has asked for the pixels yet";
    // A copy, so that it can be compared with what the picture decodes after dropping its own
    // pixels.
    const std::vector<std::uint8_t> decoded = picture->RawData();
    EXPECT_EQ(picture->HeldBytes(), png.size() + decoded.size());

    picture->DropPixelsKeptInFile();
    EXPECT_EQ(picture->HeldBytes(), png.size()) << "only the file bytes are left";
    EXPECT_EQ(picture->GetPixel(1, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(picture->RawData(), decoded);
    EXPECT_EQ(picture->EncodeToPNG(), png);

    picture->DropPixelsKeptInFile();
    picture->SetPixel(0, 0, {0, 0, 1, 1});
    // The write has made the pixels differ from the file, so this drop must leave them alone: 24
    // bytes stay held, and both the new blue and the decoded green can still be read.
    picture->DropPixelsKeptInFile();
    EXPECT_EQ(picture->HeldBytes(), decoded.size())
        << "a written picture has no file to go back to";
    EXPECT_EQ(picture->GetPixel(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(picture->GetPixel(2, 1), (Color{0, 1, 0, 1}));
}

TEST(TexturePixelsTest, PicturesMadeInMemoryKeepTheirPixels) {
    Texture2D texture(3, 2);
    texture.SetPixel(1, 1, {0, 0, 1, 1});
    texture.DropPixelsKeptInFile();
    EXPECT_EQ(texture.HeldBytes(), 24u);
    EXPECT_EQ(texture.GetPixel(1, 1), (Color{0, 0, 1, 1}));
}

TEST(TexturePixelsTest, AnAlphaTextureStartsClearAndKeepsOneBytePerPixel) {
    struct Case {
        const char* what;
        bool keepPixels;
        std::size_t bytes;
        std::uint8_t readBack;
    };
    for (const Case& c : {Case{"pixels kept", true, 6, 200}, Case{"no pixels", false, 0, 0}}) {
        SCOPED_TRACE(c.what);
        // The switch is off just while the texture is constructed. The writes and reads below run
        // with it on again, which shows that the choice is made at construction and lasts.
        Texture2D::KeepPixels(c.keepPixels);
        AlphaTexture texture(3, 2);
        Texture2D::KeepPixels(true);
        EXPECT_EQ(texture.RawData().size(), c.bytes);
        EXPECT_EQ(texture.GetAlpha(2, 1), 0);
        texture.SetAlpha(2, 1, 200);
        EXPECT_EQ(texture.GetAlpha(2, 1), c.readBack);
        // One step past the left, right and upper limits of a 3 x 2 texture, where x runs 0 to 2
        // and y 0 to 1. A write there is ignored and a read gives 0.
        for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}}) {
            texture.SetAlpha(x, y, 9);
            EXPECT_EQ(texture.GetAlpha(x, y), 0) << x << "," << y << " lies outside";
        }
    }
}

}  // namespace
}  // namespace engine::testing
