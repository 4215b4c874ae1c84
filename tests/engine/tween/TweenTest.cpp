#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/CatmullRomPath.h"

namespace engine {
namespace {

// A minimal coloured component, standing in for an image or a sprite renderer.
class Tinted : public Component {
    WRT_COMPONENT(Tinted)
public:
    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    Color color{1, 1, 1, 1};
};

class TweenTest : public ::testing::Test {
protected:
    // Frames until `seconds` of game time have passed since the call.
    void RunSeconds(float seconds) { engine.RunForSeconds(seconds); }

    Engine engine{{.simulatedClock = true, .frameStep = 0.05}};
    TweenSystem tweens{engine};
    GameObject* object = GameObject::Create("Target");
    Tinted* tinted = object->AddComponent<Tinted>();
};

TEST_F(TweenTest, AFadeReachesItsValueWhenItsTimeIsUp) {
    bool completed = false;
    DoFade(tinted, 0.0f, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { completed = true; });

    RunSeconds(0.25f);
    EXPECT_NEAR(tinted->color.a, 0.5f, 0.11f);
    EXPECT_FALSE(completed);
    RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(tinted->color.a, 0.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A tween that ends and starts others, as a fish that reaches the end of its path is sent on
// another: the new ones wait for the next frame, however many the list has to make room for,
// and the rest of the frame's tweens still take their turn.
TEST_F(TweenTest, TweensStartedDuringTheFrameMoveFromTheNextFrame) {
    constexpr int kStarted = 40;
    std::vector<int> moves(kStarted, 0);
    int laterMoves = 0;
    DoDelay(object, 0.01f, [&] {
        for (int i = 0; i < kStarted; ++i) {
            DoValue(object, 0, 1, 1, [&moves, i](float) { ++moves[i]; });
        }
    });
    DoValue(object, 0, 1, 1, [&](float) { ++laterMoves; });

    engine.RunFrame();
    EXPECT_EQ(std::count(moves.begin(), moves.end(), 0), kStarted);
    EXPECT_EQ(laterMoves, 1);
    engine.RunFrame();
    EXPECT_EQ(std::count(moves.begin(), moves.end(), 1), kStarted);
    EXPECT_EQ(laterMoves, 2);
    EXPECT_EQ(tweens.ActiveCount(), static_cast<std::size_t>(kStarted + 1));
}

TEST_F(TweenTest, AKilledTweenStopsWhereItStoodWithoutCompleting) {
    bool completed = false;
    auto fade = DoFade(tinted, 0.0f, 1.0f);
    fade->SetEase(Ease::Linear)->OnComplete([&] { completed = true; });
    RunSeconds(0.5f);
    const float stood = tinted->color.a;

    fade->Kill();
    RunSeconds(1.0f);

    EXPECT_FLOAT_EQ(tinted->color.a, stood);
    EXPECT_GT(stood, 0.0f);
    EXPECT_LT(stood, 1.0f);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillingWithCompletionJumpsToTheEnd) {
    int completions = 0;
    DoScale(object->GetTransform(), 2.0f, 1.0f)->OnComplete([&] { ++completions; });
    KillTweens(object->GetTransform(), true);
    EXPECT_EQ(object->GetTransform()->LocalScale(), Vector3(2.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueAtItsStart) {
    DoFade(tinted, 0.0f, 0.5f)->SetDelay(2.0f)->SetEase(Ease::Linear);
    RunSeconds(1.0f);
    tinted->color.a = 0.8f;  // changed while the tween still waits
    RunSeconds(1.0f);
    EXPECT_NEAR(tinted->color.a, 0.8f, 1e-4f);
    RunSeconds(0.25f);
    EXPECT_NEAR(tinted->color.a, 0.4f, 0.09f);
    RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(tinted->color.a, 0.0f);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    int completions = 0;
    DoFade(tinted, 0.0f, 1.0f)->OnComplete([&] { ++completions; });
    Destroy(object);
    RunSeconds(1.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ScaledTimeByDefaultRealTimeWhenAsked) {
    Transform* t = object->GetTransform();
    t->SetLocalScale(Vector3(0));
    Time::SetTimeScale(0);
    DoScale(t, 1.0f, 0.5f);
    auto realtime = DoValue(object, 0, 1, 0.5f, [](float) {});
    realtime->SetIgnoreTimeScale(true);
    RunSeconds(1.0f);
    Time::SetTimeScale(1);
    EXPECT_EQ(t->LocalScale(), Vector3(0)) << "scaled time stood still";
    EXPECT_FALSE(realtime->IsActive()) << "real time went on";
}

TEST_F(TweenTest, ADelayCallsBackAfterItsSeconds) {
    float calledAt = -1;
    DoDelay(object, 2.0f, [&] { calledAt = Time::GameTime(); });
    RunSeconds(3.0f);
    EXPECT_NEAR(calledAt, 2.0f, 0.051f);
}

TEST_F(TweenTest, APathStartsAtTheCurrentPositionAndEndsOnTheLastPoint) {
    Transform* t = object->GetTransform();
    t->SetLocalPosition({-6, 0, 0});
    bool completed = false;
    DoLocalPath(t, {{0, 1, 0}, {6, 0, 0}}, 4.0f,
                {.speedBased = true, .lookAlongPath = true, .forwardAxis = {1, 0, 0}})
        ->OnComplete([&] { completed = true; });

    RunSeconds(0.5f);
    EXPECT_GT(t->LocalPosition().x, -6.0f);
    const Vector3 heading = t->LocalRotation() * Vector3(1, 0, 0);
    EXPECT_GT(heading.x, 0.8f) << "the forward axis points along the path";
    RunSeconds(4.0f);
    EXPECT_TRUE(completed);
    EXPECT_NEAR(t->LocalPosition().x, 6.0f, 1e-4f);
    EXPECT_NEAR(t->LocalPosition().y, 0.0f, 1e-4f);
}

TEST_F(TweenTest, ASpeedBasedPathTakesItsLengthOverItsSpeed) {
    Transform* t = object->GetTransform();
    auto tween = DoLocalPath(t, {{3, 0, 0}}, 2.0f, {.speedBased = true});
    EXPECT_NEAR(tween->Duration(), 1.5f, 1e-3f);
}

TEST_F(TweenTest, APathWithoutPointsCompletesAtOnce) {
    bool completed = false;
    DoLocalPath(object->GetTransform(), {}, 1.0f, {.speedBased = true})->OnComplete([&] {
        completed = true;
    });
    engine.RunFrame();
    EXPECT_TRUE(completed);
}

TEST(CatmullRomPathTest, PassesThroughEveryPointAndMeasuresItsLength) {
    CatmullRomPath line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 10);
    EXPECT_NEAR(line.Length(), 2.0f, 1e-4f);
    EXPECT_NEAR(line.PointAt(0.5f).x, 1.0f, 1e-3f);
    EXPECT_NEAR(line.PointAt(1.0f).x, 2.0f, 1e-4f);

    CatmullRomPath bend({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 10);
    EXPECT_GT(bend.Length(), 2.0f * std::sqrt(2.0f) - 1e-3f);
    EXPECT_NEAR(bend.PointAt(0.5f).y, 1.0f, 0.02f);
}

// The direction of travel is the curve's own: a short chord around the point runs along it.
TEST(CatmullRomPathTest, TheDirectionOfTravelRunsAlongTheCurve) {
    const CatmullRomPath line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 10);
    const CatmullRomPath bend({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 10);
    const CatmullRomPath wave({{0, 0, 0}, {3, 0.8f, 0}, {6, -0.5f, 0}, {9, 0.3f, 0}, {-9, 1, 0}},
                              10);
    struct Case {
        const CatmullRomPath* path;
        float fraction;
    };
    for (const Case& c :
         {Case{&line, 0.0f}, Case{&line, 0.5f}, Case{&line, 1.0f}, Case{&bend, 0.02f},
          Case{&bend, 0.25f}, Case{&bend, 0.5f}, Case{&bend, 0.75f}, Case{&wave, 0.1f},
          Case{&wave, 0.33f}, Case{&wave, 0.6f}, Case{&wave, 0.97f}}) {
        const CatmullRomPath::Placement placement = c.path->PlacementAt(c.fraction);
        const Vector3& tangent = placement.direction;
        EXPECT_EQ(placement.point, c.path->PointAt(c.fraction)) << "at " << c.fraction;
        const float probe = 1e-3f;
        const float before = std::max(0.0f, c.fraction - probe);
        const float after = std::min(1.0f, c.fraction + probe);
        const Vector3 chord = glm::normalize(c.path->PointAt(after) - c.path->PointAt(before));
        EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-4f) << "at " << c.fraction;
        EXPECT_GT(glm::dot(tangent, chord), 0.999f) << "at " << c.fraction;
    }
    EXPECT_NEAR(bend.PlacementAt(0.5f).direction.y, 0.0f, 1e-3f) << "level at the top of the bend";
    const CatmullRomPath single({{1, 1, 1}}, 10);
    EXPECT_EQ(single.PlacementAt(0.5f).point, Vector3(1, 1, 1));
    EXPECT_EQ(single.PlacementAt(0.5f).direction, Vector3(0));
}

// A path remembers where along it it was asked last; wherever it is asked next, forwards a
// little, far ahead, back or exactly again, it answers as a path asked for the first time.
TEST(CatmullRomPathTest, WhereItWasAskedBeforeDoesNotChangeTheAnswer) {
    const std::vector<Vector3> points{{0, 0, 0},     {3, 0.8f, 0}, {6, -0.5f, 0},
                                      {6, -0.5f, 0}, {9, 0.3f, 0}, {-9, 1, 0}};
    const CatmullRomPath walked(points, 10);
    const float fractions[] = {0.0f, 0.001f, 0.01f, 0.2f,  0.2f, 0.21f, 0.9f, 0.3f,  1.0f,
                               1.0f, 0.0f,   0.55f, -0.5f, 1.5f, 0.56f, 0.4f, 0.999f};
    for (const float fraction : fractions) {
        const CatmullRomPath fresh(points, 10);
        const CatmullRomPath::Placement asked = walked.PlacementAt(fraction);
        const CatmullRomPath::Placement first = fresh.PlacementAt(fraction);
        EXPECT_EQ(asked.point, first.point) << "at " << fraction;
        EXPECT_EQ(asked.direction, first.direction) << "at " << fraction;
        EXPECT_EQ(walked.PointAt(fraction), CatmullRomPath(points, 10).PointAt(fraction))
            << "at " << fraction;
    }
}

struct EaseCase {
    Ease ease;
};
class EaseEnds : public ::testing::TestWithParam<EaseCase> {};
TEST_P(EaseEnds, StartsAtZeroAndEndsAtOne) {
    EXPECT_NEAR(EaseValue(GetParam().ease, 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(EaseValue(GetParam().ease, 1.0f), 1.0f, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(Curves, EaseEnds,
                         ::testing::Values(EaseCase{Ease::Linear}, EaseCase{Ease::OutQuad},
                                           EaseCase{Ease::InOutSine}, EaseCase{Ease::OutBack},
                                           EaseCase{Ease::OutElastic}, EaseCase{Ease::OutBounce}));

}  // namespace
}  // namespace engine
