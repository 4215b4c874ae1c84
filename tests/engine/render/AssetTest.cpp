#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using testsupport::LogCapture;

std::shared_ptr<Texture2D> Checker() {
    auto texture = std::make_shared<Texture2D>(3, 2);
    texture->SetPixel(0, 0, {1, 0, 0, 1});     // lower left
    texture->SetPixel(2, 1, {0, 0, 1, 0.5f});  // upper right, half transparent
    return texture;
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndTheirPlaces) {
    const std::vector<std::uint8_t> png = Checker()->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    const auto decoded = Texture2D::Decode("checker", png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Name(), "checker");
    EXPECT_EQ(decoded->Width(), 3);
    EXPECT_EQ(decoded->Height(), 2);
    EXPECT_EQ(decoded->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    const Color corner = decoded->GetPixel(2, 1);
    EXPECT_FLOAT_EQ(corner.b, 1);
    EXPECT_NEAR(corner.a, 0.5f, 1.0f / 255);
    EXPECT_EQ(decoded->GetPixel(1, 0), Color::White());
}

TEST(TextureTest, PngFilesStoreTheTopRowFirst) {
    // Bytes a PNG reader sees first belong to the picture's top row.
    const auto decoded = Texture2D::Decode("checker", Checker()->EncodeToPNG());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->RawData()[0], 255) << "bottom row first in memory: red at (0, 0)";
    EXPECT_EQ(decoded->RawData()[1], 0);
}

// Also while textures keep no pixels, when only the file's header is read.
TEST(TextureTest, UnreadableBytesGiveNoTextureAndAnError) {
    const std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5};
    for (const bool pixelsKept : {true, false}) {
        SCOPED_TRACE(pixelsKept ? "pixels kept" : "no pixels");
        LogCapture log;
        Texture2D::KeepPixels(pixelsKept);
        EXPECT_EQ(Texture2D::Decode("broken", garbage), nullptr);
        EXPECT_EQ(Texture2D::Decode("empty", {}), nullptr);
        Texture2D::KeepPixels(true);
        EXPECT_EQ(log.Errors().size(), 2u);
        EXPECT_FALSE(log.LinesContaining("\"broken\"").empty());
    }
}

TEST(TextureTest, PixelWritesOutsideOrOfTheWrongSizeChangeNothing) {
    LogCapture log;
    Texture2D texture(2, 2);
    const auto before = texture.RawData();
    texture.SetPixel(-1, 0, Color::Black());
    texture.SetPixel(2, 1, Color::Black());
    texture.SetPixels(std::vector<Color>(3, Color::Black()));
    EXPECT_EQ(texture.RawData(), before);
    EXPECT_EQ(log.Warnings().size(), 1u);

    const auto version = texture.Version();
    texture.SetPixels(std::vector<Color>(4, Color::Black()));
    texture.Apply();
    EXPECT_GT(texture.Version(), version);
    EXPECT_EQ(texture.GetPixels(), std::vector<Color>(4, Color::Black()));
}

TEST(SpriteTest, SizeAndTextureCoordinatesFollowTheRectangle) {
    auto texture = std::make_shared<Texture2D>(200, 100);
    const auto whole = Sprite::FromTexture(texture);
    EXPECT_EQ(whole->Size(), Vector2(2, 1));
    EXPECT_EQ(whole->UvRect(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(whole->Pivot(), Vector2(0.5f, 0.5f));

    const Sprite part(texture, {50, 25, 100, 50}, {0, 0}, 50);
    EXPECT_EQ(part.Size(), Vector2(2, 1));
    EXPECT_EQ(part.UvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
}

TEST(MeshTest, TrianglesMustNameExistingVerticesInThrees) {
    LogCapture log;
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_TRUE(mesh.Triangles().empty());
    EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}));

    mesh.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(mesh.Triangles().empty()) << "indices past a shrunk vertex list are dropped";
    EXPECT_EQ(log.Warnings().size(), 3u);
}

TEST(MeshTest, NormalsAndBoundsComeFromTheVertices) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {4, 0, 0}});
    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), 3u);
    EXPECT_NEAR(std::abs(mesh.Normals()[0].z), 1, 1e-6f);
    EXPECT_EQ(mesh.BoundsCenter(), Vector3(2, 1, 0));
    EXPECT_EQ(mesh.BoundsExtents(), Vector3(2, 1, 0));
    mesh.SetColors({Color::White()});
    EXPECT_FALSE(mesh.IsConsistent());
}

TEST(ShaderTest, EachStageSeesItsDefineAfterTheVersionLine) {
    struct Case {
        const char* what;
        std::string source;
        std::string versionLine;
    };
    const Case cases[] = {
        {"no version line", "#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n",
         "#version 330 core\n"},
        {"own version line", "#version 410 core\n#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n",
         "#version 410 core\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shader shader("Test", c.source);
        EXPECT_TRUE(shader.IsSupported());
        EXPECT_EQ(shader.VertexSource().rfind(c.versionLine + "#define VERTEX 1\n", 0), 0u);
        EXPECT_EQ(shader.FragmentSource().rfind(c.versionLine + "#define FRAGMENT 1\n", 0), 0u);
        EXPECT_EQ(shader.VertexSource().find("#version", 1), std::string::npos);
    }
}

TEST(ShaderTest, AShaderWithoutBothStagesIsUnsupportedAndReportedOnce) {
    LogCapture log;
    Shader shader("Half", "#ifdef FRAGMENT\nvoid main() {}\n#endif\n");
    EXPECT_FALSE(shader.IsSupported());
    shader.MarkFailed("again");
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(log.LinesContaining("\"Half\"").empty());
}

TEST(ShaderTest, FindKnowsTheEngineShadersOnly) {
    LogCapture log;
    for (const char* name : {"Standard", "Unlit/Texture", "Sprites/Default", "UI/Default"}) {
        ASSERT_NE(Shader::Find(name), nullptr) << name;
        EXPECT_TRUE(Shader::Find(name)->IsSupported()) << name;
    }
    EXPECT_EQ(Shader::Find("Custom/Nothing"), nullptr);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
}  // namespace engine
