/*
 * Draws small scenes with OpenGL in a real window and judges them by the colours that come back.
 * Most tests place objects, run one engine frame, capture the screen as a texture and look up the
 * pixel where a world point lands, so a check names a place in the scene instead of a pixel. The
 * fixture's base opens the scene and supplies the engine, render system and camera they share.
 * Several tests draw repeated frames or change the scene between them, to catch state that the
 * renderer carries from one draw or frame to the next.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostEffect.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/GlSceneTest.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using testsupport::LogCapture;

// Pure blue, so a missing shape can't pass for the red or green ones, and its inverse, yellow,
// tells an effect that ran from one that did not.
constexpr Color kBackground{0, 0, 1, 1};

// Inverts the picture, scaled by "_Amount", and multiplies by the vector "_Tint".
constexpr const char* kInvertSource = R"(
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;
layout(location = 4) in mat4 _InstanceMatrix;
uniform mat4 _MatrixVP;
out vec2 vUv;
void main() {
    vUv = uv;
    gl_Position = _MatrixVP * _InstanceMatrix * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float _Amount;
uniform vec4 _Tint;
void main() {
    vec3 c = texture(_MainTex, vUv).rgb;
    fragColor = vec4(mix(c, 1.0 - c, _Amount), 1.0) * _Tint;
}
#endif
)";

// Flat "_Tint" taken per instance, handed from the vertex stage to the fragment stage.
constexpr const char* kTintPerInstanceSource = R"(
#pragma per_instance _Tint
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 4) in mat4 _InstanceMatrix;
in vec4 _Tint;
uniform mat4 _MatrixVP;
flat out vec4 vTint;
void main() {
    vTint = _Tint;
    gl_Position = _MatrixVP * _InstanceMatrix * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
flat in vec4 vTint;
out vec4 fragColor;
void main() {
    fragColor = vec4(vTint.rgb, 1.0);
}
#endif
)";

// Flat "_Tint", a uniform, with the float "_Level" added to its red.
constexpr const char* kTintUniformSource = R"(
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 4) in mat4 _InstanceMatrix;
uniform mat4 _MatrixVP;
void main() {
    gl_Position = _MatrixVP * _InstanceMatrix * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform float _Level;
out vec4 fragColor;
void main() {
    fragColor = vec4(_Tint.rgb + vec3(_Level, 0.0, 0.0), 1.0);
}
#endif
)";

// The effect used by the post-processing tests. Its shader multiplies by "_Tint" and a value left
// unset reads zero, so a test has to set both "_Amount" and "_Tint" or the picture comes out
// black.
class Invert : public PostEffect {
    WRT_COMPONENT(Invert)
public:
    std::shared_ptr<Material> material =
        std::make_shared<Material>(std::make_shared<Shader>("Invert", kInvertSource));
    // The blit hands the source to the material as "_MainTex", the sampler that the shader reads.
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        Graphics::Blit(source, destination, material.get());
    }
};

class RenderXvfbTest : public testsupport::GlSceneTest {
protected:
    void SetUp() override { OpenScene({216, 384}, kBackground); }

    // Each call makes its own material, so colouring one shape doesn't recolour another. The
    // shader is unlit, which lets tests expect the exact colour they passed in.
    GameObject* Flat(PrimitiveType type, Color color, Vector3 position, float scale) {
        GameObject* object = CreatePrimitive(type);
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetLocalScale(Vector3(scale));
        auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
        material->SetColor(color);
        object->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        return object;
    }

    // The colour on screen where the world point lands, after one frame.
    Color PixelAt(const Texture2D& picture, Vector3 world) const {
        // The projection uses the camera as it stands now, so the camera must not have moved since
        // the frame was drawn, and the picture must have the size of the screen. The casts drop
        // the fraction, giving the pixel that contains the point.
        const Vector3 screen = camera_->WorldToScreenPoint(world);
        return picture.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    // The capture follows a completed frame, so changes made before the call are in the picture.
    // Tests check the result for null before reading pixels.
    std::shared_ptr<Texture2D> Frame() {
        engine_.RunFrame();
        return renders_->CaptureScreenshotAsTexture();
    }
};

void ExpectColor(const Color& actual, const Color& expected, const char* what = "") {
    SCOPED_TRACE(what);
    // About five steps of an 8-bit channel (0.02 x 255 = 5.1), room for rounding such as 0.5
    // stored as 128/255. Alpha is left out of the comparison.
    constexpr float tolerance = 0.02f;
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(RenderXvfbTest, ReportsTheContextAsGraphicsFacts) {
    const GraphicsFacts& facts = SystemInfo::Graphics();
    EXPECT_EQ(facts.deviceType, "OpenGLCore");
    EXPECT_NE(facts.deviceName, "None");
    // Searching backwards from position 0 can match just at the start, so this tests for the
    // prefix.
    EXPECT_EQ(facts.deviceVersion.rfind("OpenGL ", 0), 0u);
    EXPECT_GE(facts.maxTextureSize, 1024);
    EXPECT_GE(facts.supportedRenderTargetCount, 1);
}

TEST_F(RenderXvfbTest, BackgroundOpaqueShapesAndABlendedSpriteShowTheirColours) {
    Flat(PrimitiveType::Quad, {1, 0, 0, 1}, {0, 0, 0}, 4);
    GameObject* sprite = GameObject::Create("Bubble");
    sprite->GetTransform()->SetPosition({0, 6, 0});
    sprite->GetTransform()->SetLocalScale(Vector3(100));  // a 4-pixel sprite is 0.04 units
    auto* renderer = sprite->AddComponent<SpriteRenderer>();
    renderer->SetSprite(Sprite::FromTexture(std::make_shared<Texture2D>(4, 4)));
    renderer->SetColor({1, 1, 1, 0.5f});

    const auto picture = Frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 216);
    EXPECT_EQ(picture->Height(), 384);
    ExpectColor(PixelAt(*picture, {0, 0, 0}), {1, 0, 0, 1});
    ExpectColor(PixelAt(*picture, {-4, -8, 0}), kBackground);
    // Half of white over half of blue: red and green are 0.5 x 1 + 0.5 x 0 = 0.5, blue is 0.5 +
    // 0.5 = 1. This also relies on a new texture being opaque white.
    ExpectColor(PixelAt(*picture, {0, 6, 0}), {0.5f, 0.5f, 1, 1});
}

TEST_F(RenderXvfbTest, LitSphereIsBrightestTowardsTheUpperLeftAndStaysSaturated) {
    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
    ball->GetTransform()->SetLocalScale(Vector3(8));
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    material->SetColor({0.9f, 0.1f, 0.1f, 1});
    ball->GetComponent<MeshRenderer>()->SetSharedMaterial(material);

    const auto picture = Frame();
    ASSERT_NE(picture, nullptr);
    const Color upperLeft = PixelAt(*picture, {-1.0f, 1.5f, 0});
    // About 3.5 units from the centre, on the side away from the light. It still has to hit the
    // ball, since the background has no red and would fail the last check.
    const Color lowerRight = PixelAt(*picture, {2.5f, -2.5f, 0});
    const Color centre = PixelAt(*picture, {0, 0, 0});
    EXPECT_GT(upperLeft.r + upperLeft.g + upperLeft.b, lowerRight.r + lowerRight.g + lowerRight.b);
    // The material's green is 0.1, so a value above 0.5 has to come from light added on top of the
    // body colour.
    EXPECT_GT(upperLeft.g, 0.5f) << "a white highlight on the light's side";
    EXPECT_GT(centre.r, 2 * centre.g) << "the body keeps its colour";
    EXPECT_GT(lowerRight.r, 0.2f) << "the shadow side is not black";
}

TEST_F(RenderXvfbTest, InstancedSpheresAllAppearAtTheirOwnPlaces) {
    // One material shared by the three balls lets them go out as a single instanced draw, which
    // the count of 3 below confirms.
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    material->SetColor({0, 1, 0, 1});
    const Vector3 places[] = {{-3, 4, 0}, {0, 0, 0}, {3, -4, 0}};
    for (const Vector3& place : places) {
        GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
        ball->GetTransform()->SetPosition(place);
        ball->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    const auto picture = Frame();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(renders_->LastFrameDraws().back().count, 3);
    for (const Vector3& place : places) {
        ExpectColor(PixelAt(*picture, place), {0, 1, 0, 1});
    }
    // Takes its x from the first ball and its y from the third. A mix-up between instance
    // positions could put a ball here, where there should be none.
    ExpectColor(PixelAt(*picture, {-3, -4, 0}), kBackground);
}

// Balls under two holders and one of their own are drawn on their parents: whatever moves, a
// holder or a ball on its holder, each shows where its object is and nowhere it was.
TEST_F(RenderXvfbTest, InstancesOnParentsFollowTheirParentsAndTheirOwnMoves) {
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    material->SetColor({0, 1, 0, 1});
    GameObject* left = GameObject::Create("Left");
    GameObject* right = GameObject::Create("Right");
    left->GetTransform()->SetPosition({-1.5f, 0, 0});
    right->GetTransform()->SetPosition({2, 0, 0});
    // Makes a ball and returns its transform. SetParent with false keeps the local values instead
    // of the world place, and the local position set afterwards is the offset from the holder, or
    // the world position when there is none. The shared material keeps all four in one draw.
    const auto ball = [&](GameObject* holder, Vector3 local) {
        GameObject* made = CreatePrimitive(PrimitiveType::Sphere);
        made->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        if (holder) {
            made->GetTransform()->SetParent(holder->GetTransform(), false);
        }
        made->GetTransform()->SetLocalPosition(local);
        return made->GetTransform();
    };
    // World places at the start: (-1.5, 3) and (-1.5, -3) on the left holder, (2, 4) on the right
    // one and (0, -7) for the ball without a parent.
    const std::vector<Transform*> balls = {ball(left, {0, 3, 0}), ball(left, {0, -3, 0}),
                                           ball(right, {0, 4, 0}), ball(nullptr, {0, -7, 0})};
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other. After the first move the left balls are at (-1.5, 1.5) and
    // (-1.5, -4.5); the quarter turn then swings their offsets to (-3, 0) and (3, 0), so they land
    // at (-4.5, -1.5) and (1.5, -1.5). The last step changes nothing and expects the same picture
    // again.
    const Step steps[] = {
        {"as made", [] {}},
        {"the left holder moved",
         [&] {
             left->GetTransform()->SetPosition({-1.5f, -1.5f, 0});
         }},
        {"a ball moved on the right holder",
         [&] {
             balls[2]->SetLocalPosition({0, -2, 0});
         }},
        {"the left holder turned",
         [&] {
             left->GetTransform()->SetLocalEulerAngles({0, 0, 90});
         }},
        {"nothing", [] {}},
    };
    // Where the balls were in the previous step. It is empty in the first one, so that step has no
    // old places to check.
    std::vector<Vector3> before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const auto picture = Frame();
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(renders_->LastFrameDraws().back().count, 4);
        std::vector<Vector3> now;
        for (const Transform* placed : balls) {
            now.push_back(placed->Position());
            ExpectColor(PixelAt(*picture, placed->Position()), {0, 1, 0, 1});
        }
        for (const Vector3& was : before) {
            // An old place is expected to be empty unless a ball is now within 1.5 units and might
            // cover it. The left holder's move shifts its balls by exactly 1.5, which still counts
            // as left; after the turn, the ball that stayed at (2, -2) is skipped because it is
            // still there.
            if (std::none_of(now.begin(), now.end(),
                             [&](const Vector3& is) { return glm::distance(is, was) < 1.5f; })) {
                ExpectColor(PixelAt(*picture, was), kBackground, "left");
            }
        }
        before = now;
    }
}

// The balls have three separate materials but one shader, whose "_Tint" is declared per instance.
// They must therefore still share one draw of 3, with each tint travelling in the instance data.
TEST_F(RenderXvfbTest, OneDrawShowsEachInstanceInItsOwnMaterialsPerInstanceValue) {
    const auto shader = std::make_shared<Shader>("Tinted", kTintPerInstanceSource);
    struct Ball {
        const char* what;
        Vector3 place;
        // Empty means the material is never given a tint, which is a different case from being
        // given black, although both should look black.
        std::optional<Color> tint;
        Color seen;
    };
    const Ball balls[] = {{"red", {-3, 4, 0}, Color{1, 0, 0, 1}, {1, 0, 0, 1}},
                          {"unset: zero", {0, 0, 0}, std::nullopt, {0, 0, 0, 1}},
                          {"green", {3, -4, 0}, Color{0, 1, 0, 1}, {0, 1, 0, 1}}};
    for (const Ball& ball : balls) {
        GameObject* object = CreatePrimitive(PrimitiveType::Sphere);
        object->GetTransform()->SetPosition(ball.place);
        auto material = std::make_shared<Material>(shader);
        // Left unset for the middle ball, whose value must read as zero and not as the red or
        // green of its neighbours in the same draw.
        if (ball.tint) {
            material->SetColor("_Tint", *ball.tint);
        }
        object->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    // Twice: the second frame must not see what the first left behind.
    for (int frame = 0; frame < 2; ++frame) {
        const auto picture = Frame();
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(renders_->LastFrameDraws().back().count, 3);
        for (const Ball& ball : balls) {
            ExpectColor(PixelAt(*picture, ball.place), ball.seen, ball.what);
        }
    }
}

TEST_F(RenderXvfbTest, AValueAMaterialLeavesUnsetReadsZeroNotTheLastDrawnOnes) {
    const auto shader = std::make_shared<Shader>("Tint uniform", kTintUniformSource);
    const Vector3 tinted{-3, 4, 0}, untinted{3, -4, 0};
    for (const Vector3& place : {tinted, untinted}) {
        GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
        ball->GetTransform()->SetPosition(place);
        auto material = std::make_shared<Material>(shader);
        if (place == tinted) {
            // The untinted material also leaves "_Tint" out, and neither sets "_Level". The tinted
            // ball therefore shows 1 + 0 in red, and the other 0 in all channels.
            material->SetVector("_Tint", {1, 0, 0, 1});
        }
        ball->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    // With two frames, the untinted ball is drawn after the tinted one at some point whichever of
    // them comes first, so a uniform left over from that draw would show.
    for (int frame = 0; frame < 2; ++frame) {
        const auto picture = Frame();
        ASSERT_NE(picture, nullptr);
        ExpectColor(PixelAt(*picture, tinted), {1, 0, 0, 1}, "its own value");
        ExpectColor(PixelAt(*picture, untinted), {0, 0, 0, 1}, "none set: zero");
    }
}

// Shaders of one text share the driver's program; what one shader's defaults set must not reach
// the other's draws.
TEST_F(RenderXvfbTest, ShadersOfOneTextDrawEachWithItsOwnDefaults) {
    const auto defaulted = std::make_shared<Shader>("Tint uniform, level 1", kTintUniformSource);
    // Set on the shader, not on a material. With "_Tint" unset and zero, the default alone makes
    // the ball red: 0 + 1. The plain shader has the same text but no default, so its ball must
    // stay black.
    defaulted->SetDefaultFloat("_Level", 1);
    const auto plain = std::make_shared<Shader>("Tint uniform", kTintUniformSource);
    const Vector3 left{-3, 4, 0}, right{3, -4, 0};
    for (const auto& [place, shader] : {std::pair{left, defaulted}, std::pair{right, plain}}) {
        GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
        ball->GetTransform()->SetPosition(place);
        ball->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(shader));
    }
    // The second frame puts each shader's draw after the other's, whatever the order within a
    // frame.
    for (int frame = 0; frame < 2; ++frame) {
        const auto picture = Frame();
        ASSERT_NE(picture, nullptr);
        ExpectColor(PixelAt(*picture, left), {1, 0, 0, 1}, "its shader's default");
        ExpectColor(PixelAt(*picture, right), {0, 0, 0, 1}, "no default: zero");
    }
}

TEST_F(RenderXvfbTest, PostEffectDrawsTheCameraPictureThroughItsMaterial) {
    Flat(PrimitiveType::Cube, {1, 0, 0, 1}, {0, 0, 0}, 4);
    auto* effect = camera_->GetGameObject()->AddComponent<Invert>();
    // With an amount of 1 the shader's mix gives 1 - c in full, and a tint of ones leaves that as
    // it is: red (1, 0, 0) becomes cyan (0, 1, 1).
    effect->material->SetFloat("_Amount", 1);
    effect->material->SetVector("_Tint", {1, 1, 1, 1});
    // A magenta square from (3, 7) to (4, 8), looked up below at its middle. Drawn before the
    // effect it would be inverted to green, so seeing magenta proves that this canvas order comes
    // after.
    renders_->AddOverlayPass(RenderSystem::kPageCanvasOrder, "Page", [](OverlayContext& context) {
        Vertex2D v{.color = {1, 0, 1, 1}};
        std::array<Vertex2D, 4> corners{v, v, v, v};
        const Vector3 places[] = {{3, 7, 0}, {3, 8, 0}, {4, 8, 0}, {4, 7, 0}};
        // The four corners start as copies of one vertex and so share its colour; what differs is
        // the position, given in order around the square.
        for (int i = 0; i < 4; ++i) {
            corners[i].position = places[i];
        }
        context.batcher.DrawQuad(nullptr, corners);
    });

    auto picture = Frame();
    ASSERT_NE(picture, nullptr);
    ExpectColor(PixelAt(*picture, {0, 0, 0}), {0, 1, 1, 1}, "red inverted");
    ExpectColor(PixelAt(*picture, {-4, -8, 0}), {1, 1, 0, 1}, "blue inverted");
    ExpectColor(PixelAt(*picture, {3.5f, 7.5f, 0}), {1, 0, 1, 1}, "pages draw after effects");

    // Changed between frames on the same material. The inverted background is yellow (1, 1, 0),
    // and multiplying by (0, 1, 0) leaves green, so the new vector has to be picked up by the next
    // frame.
    effect->material->SetVector("_Tint", {0, 1, 0, 1});
    picture = Frame();
    ExpectColor(PixelAt(*picture, {-4, -8, 0}), {0, 1, 0, 1}, "vector parameters reach it");
}

// Drawn in the window and copied out (High), scaled down (Medium) or multisampled (Ultra), the
// picture an effect gets keeps the near shape in front of the far one.
TEST_F(RenderXvfbTest, EffectsSeeTheDepthSortedPlayfieldAtEveryQuality) {
    Flat(PrimitiveType::Cube, {1, 0, 0, 1}, {0, 0, 0}, 4);
    // Farther away but larger, so it shows around the near cube. At the centre both cover the
    // pixel and depth decides; at (3.5, 3.5) the near cube, reaching 2 units from its centre, is
    // out of the way and the inverted green, magenta, appears.
    Flat(PrimitiveType::Cube, {0, 1, 0, 1}, {0, 0, 5}, 10);
    auto* effect = camera_->GetGameObject()->AddComponent<Invert>();
    effect->material->SetFloat("_Amount", 1);
    effect->material->SetVector("_Tint", {1, 1, 1, 1});
    for (const char* level : {"High", "Medium", "Ultra"}) {
        SCOPED_TRACE(level);
        // Held in a local so that the search and the subtraction below use iterators of the same
        // list. The level is set by index, which is the distance from the start.
        const auto levels = QualitySettings::Levels();
        const auto found = std::find_if(levels.begin(), levels.end(),
                                        [&](const QualityLevel& q) { return q.name == level; });
        ASSERT_NE(found, levels.end());
        QualitySettings::SetQualityLevel(static_cast<int>(found - levels.begin()));
        const auto picture = Frame();
        ASSERT_NE(picture, nullptr);
        ExpectColor(PixelAt(*picture, {0, 0, 0}), {0, 1, 1, 1}, "the near red, inverted");
        ExpectColor(PixelAt(*picture, {3.5f, 3.5f, 5}), {1, 0, 1, 1}, "the far green, inverted");
    }
    // The level is a static setting that outlives this scene, so it goes back to the default for
    // the tests that follow.
    QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel());
}

TEST_F(RenderXvfbTest, OverlayClipKeepsDrawingInsideItsRectangle) {
    renders_->AddOverlayPass(0, "Clipped", [](OverlayContext& context) {
        Vertex2D v{.color = {0, 1, 0, 1}};
        std::array<Vertex2D, 4> corners{v, v, v, v};
        const Vector3 places[] = {{-6, -10, 0}, {-6, 10, 0}, {6, 10, 0}, {6, -10, 0}};
        for (int i = 0; i < 4; ++i) {
            corners[i].position = places[i];
        }
        // The clip is in pixels and has to be set before the quad it should cut. In a
        // 216-pixel-wide window it keeps columns 0 to 107. The quad reaches from -6 to 6, so at x
        // = 3 the clip is what leaves the background showing.
        context.batcher.SetClip(IntRect{0, 0, context.screenWidth / 2, context.screenHeight});
        context.batcher.DrawQuad(nullptr, corners);
    });
    const auto picture = Frame();
    ASSERT_NE(picture, nullptr);
    ExpectColor(PixelAt(*picture, {-3, 0, 0}), {0, 1, 0, 1});
    ExpectColor(PixelAt(*picture, {3, 0, 0}), kBackground);
}

TEST_F(RenderXvfbTest, ShaderThatDoesNotCompileIsReportedOnceAndDrawsNothing) {
    // Created before the first frame, so that the error from the shader's first use is captured.
    LogCapture log;
    auto broken = std::make_shared<Shader>(
        "Broken", "#ifdef VERTEX\nvoid main() { nonsense }\n#endif\n#ifdef FRAGMENT\n#endif\n");
    GameObject* quad = Flat(PrimitiveType::Quad, {1, 0, 0, 1}, {0, 0, 0}, 4);
    quad->GetComponent<MeshRenderer>()->GetMaterial()->SetShader(broken);

    std::shared_ptr<Texture2D> picture;
    // Three frames with the same broken shader but one error expected: the failure has to be
    // remembered, not compiled and reported again in each frame.
    for (int frame = 0; frame < 3; ++frame) {
        picture = Frame();
    }
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(log.LinesContaining("\"Broken\"").empty());
    // The quad covers this point, so blue means that it was skipped and that no substitute shader
    // drew it in its red.
    ExpectColor(PixelAt(*picture, {0, 0, 0}), kBackground);
}

TEST_F(RenderXvfbTest, CaptureScreenshotWritesTheFinishedFrameAsPng) {
    Flat(PrimitiveType::Quad, {1, 0, 0, 1}, {0, 0, 0}, 4);
    const auto folder = std::filesystem::path(WRT_BINARY_DIR) / "render-capture-gl";
    // Clears what an earlier run may have left, so an old file can't pass the test. It also means
    // that the capture has to create both missing folders itself.
    std::filesystem::remove_all(folder);
    const auto path = folder / "nested" / "shot.png";
    // Asked for before the frame runs; the file must be complete once RunFrame returns, as it is
    // opened straight afterwards.
    renders_->CaptureScreenshot(path.string());
    engine_.RunFrame();

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    const auto decoded = Texture2D::Decode("shot", bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 216);
    ExpectColor(PixelAt(*decoded, {0, 0, 0}), {1, 0, 0, 1});
    ExpectColor(PixelAt(*decoded, {0, -8, 0}), kBackground, "rows are not upside down");
    // The saved picture is opaque even in its corner, where just the background was drawn.
    EXPECT_EQ(decoded->GetPixel(0, 0).a, 1.0f);
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
}

// The renderer lets go of its copy of a picture it has not drawn for a while, or for one whole
// frame once what showed it says it is hidden, and makes it again from the picture's file at its
// next draw; a picture made in memory has no file to make it from, and keeps its copy.
TEST_F(RenderXvfbTest, PicturesUndrawnForAWhileLetGoOfTheirUploadAndShowAgainFromTheirFile) {
    struct Case {
        const char* label;
        bool fromFile;
        // Whether MarkHidden is called after the first draw. It is a hint and not an order: the
        // case that is still drawn keeps its upload.
        bool hidden;
        bool drawnMeanwhile;
        int frames;
        bool keptUploaded;
    };
    // The undrawn cases bracket the waiting time without fixing it: 30 frames are too few to let
    // go and 62 are enough. Marked as hidden, 2 frames suffice. The in-memory cases repeat the
    // long wait and the hidden one, and keep their upload in both.
    const Case cases[] = {
        {"from a file, undrawn for a moment", true, false, false, 30, true},
        {"from a file, undrawn for a while", true, false, false, 62, false},
        {"made in memory, undrawn for a while", false, false, false, 62, true},
        {"from a file, hidden and undrawn for a frame", true, true, false, 2, false},
        {"from a file, hidden but still drawn", true, true, true, 2, true},
        {"made in memory, hidden and undrawn", false, true, false, 2, true},
    };
    constexpr Color kGreen{0, 1, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto painted = std::make_shared<Texture2D>(4, 4);
        painted->SetPixels(std::vector<Color>(16, kGreen));
        // Decoding gives a texture that can go back to its PNG bytes, while the painted one has
        // nothing but its pixels. Both look the same, so the cases differ in origin alone.
        const std::shared_ptr<Texture2D> texture =
            c.fromFile ? Texture2D::Decode("green", painted->EncodeToPNG()) : painted;
        ASSERT_NE(texture, nullptr);
        GameObject* sprite = GameObject::Create("Sprite");
        sprite->GetTransform()->SetLocalScale(Vector3(200));  // a 4-pixel sprite is 0.04 units
        sprite->AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromTexture(texture));
        // Run for its effect: the first draw creates the upload whose fate the rest of the case
        // follows.
        Frame();
        ASSERT_NE(texture->Gpu().resource, nullptr) << "uploaded at its first draw";

        if (c.hidden) {
            texture->MarkHidden();
        }
        // An inactive sprite is not drawn, which starts the undrawn time; with drawnMeanwhile set
        // it stays active and the texture is used in each of the frames.
        sprite->SetActive(c.drawnMeanwhile);
        for (int frame = 0; frame < c.frames; ++frame) {
            engine_.RunFrame();
        }
        EXPECT_EQ(texture->Gpu().resource != nullptr, c.keptUploaded);

        // Where the upload was let go, green here shows that it was made again from the file;
        // where it was kept, that it is still usable.
        sprite->SetActive(true);
        const auto picture = Frame();
        ASSERT_NE(picture, nullptr);
        ExpectColor(PixelAt(*picture, {0, 0, 0}), kGreen, "shown again");
        Destroy(sprite);
        // All cases draw at the origin, so this frame is run after Destroy to let the next one
        // start without the old sprite in its place.
        engine_.RunFrame();
    }
}

}  // namespace
}  // namespace engine
