#include "framework/core/SequenceFrameAnim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "tests/support/LogCapture.h"

namespace Brix_Framework::testing {
namespace {

using engine::GameObject;

// An engine whose frames last exactly what each step asks for, and numbered pictures.
class SequenceFrameAnimTest : public ::testing::Test {
protected:
    SequenceFrameAnimTest() {
        for (int i = 0; i < 8; ++i) {
            auto texture = std::make_shared<engine::Texture2D>(1, 1);
            textures.push_back(texture);
            sprites.push_back(engine::Sprite::FromTexture(texture));
        }
    }

    // One frame of `seconds`; the picture the target shows afterwards (-1: none).
    int Step(float seconds) {
        static_cast<engine::SimulatedClock&>(engine.GetClock()).Advance(seconds);
        engine.RunFrame();
        return Shown();
    }
    std::vector<int> Steps(int count, float seconds) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            shown.push_back(Step(seconds));
        }
        return shown;
    }
    int Shown() const {
        if (!renderer) {
            return -2;  // destroyed
        }
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            if (renderer->GetSprite() == sprites[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    SequenceFrameAnim::Sprites First(int count) const {
        return {sprites.begin(), sprites.begin() + count};
    }
    // A sprite sequence of `count` pictures at `speed`, started by code.
    SequenceFrameAnim* PlaySprites(int count, float speed, bool loop, int passes,
                                   bool autoDestroy = false) {
        anim->PlaySpriteAnim(
            renderer.Get(), First(count), loop, speed, [this] { ++completions; }, passes,
            autoDestroy);
        return anim;
    }

    testsupport::LogCapture log;
    engine::Engine engine{{.simulatedClock = true, .frameStep = 0}};
    GameObject* object = GameObject::Create("Sparkle");
    engine::Ref<engine::SpriteRenderer> renderer = object->AddComponent<engine::SpriteRenderer>();
    SequenceFrameAnim* anim = object->AddComponent<SequenceFrameAnim>();
    engine::Ref<GameObject> alive = object;
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
    SequenceFrameAnim::Sprites sprites;
    int completions = 0;
};

using Pictures = std::vector<int>;

TEST_F(SequenceFrameAnimTest, APictureComesOnlyOnceMoreThanAnIntervalHasGathered) {
    PlaySprites(4, 8, true, 1);  // 0.125 s a picture
    EXPECT_EQ(Steps(3, 0.0625f), (Pictures{-1, -1, 0})) << "exactly one interval is not enough";
    EXPECT_EQ(Step(0.0625f), 0);
    EXPECT_EQ(Step(0.0625f), 1) << "the remainder carried over";
}

TEST_F(SequenceFrameAnimTest, ALongFrameAdvancesOnePictureAndCarriesTheRest) {
    PlaySprites(4, 10, true, 1);
    EXPECT_EQ(Step(0.25f), 0);
    EXPECT_EQ(Step(0), 1) << "0.15 s were kept";
    EXPECT_EQ(Step(0), 1) << "0.05 s left";
    EXPECT_EQ(Step(0.06f), 2);
}

TEST_F(SequenceFrameAnimTest, PassesEndOnTheStepAfterTheLastPictureAndKeepIt) {
    PlaySprites(4, 8, false, 2);
    EXPECT_EQ(Steps(8, 0.1875f), (Pictures{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Step(0.1875f), 3);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Steps(4, 0.1875f), (Pictures{3, 3, 3, 3}));
    EXPECT_TRUE(alive) << "kept without isAutoDestroy";
}

TEST_F(SequenceFrameAnimTest, ASequencePlayedAgainCountsItsPassesAfresh) {
    PlaySprites(2, 8, false, 1);
    EXPECT_EQ(Steps(3, 0.1875f), (Pictures{0, 1, 1}));
    anim->ReplayAnim();
    EXPECT_EQ(Steps(3, 0.1875f), (Pictures{0, 1, 1}));
    EXPECT_FALSE(anim->IsPlaying());
    anim->PlayAnim(nullptr, 1, false);
    EXPECT_EQ(Steps(3, 0.1875f), (Pictures{0, 1, 1}));
    EXPECT_EQ(completions, 3) << "one listener, added once";
}

TEST_F(SequenceFrameAnimTest, SequencesThatNeverEndOrNeverShow) {
    struct Case {
        const char* what;
        int pictures;
        float speed;
        bool loop;
        int passes;
        Pictures expected;
    };
    const Case cases[] = {
        {"looping", 3, 8, true, 1, {0, 1, 2, 0, 1, 2, 0}},
        {"no passes", 3, 8, false, 0, {0, 1, 2, 0, 1, 2, 0}},
        {"negative passes", 3, 8, false, -1, {0, 1, 2, 0, 1, 2, 0}},
        {"speed 0", 3, 0, false, 1, {-1, -1, -1, -1, -1, -1, -1}},
        {"speed 0, looping", 3, 0, true, 1, {-1, -1, -1, -1, -1, -1, -1}},
        {"looping over no pictures", 0, 8, true, 1, {-1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->SetSprite(nullptr);
        anim->StopAnim();
        PlaySprites(c.pictures, c.speed, c.loop, c.passes);
        EXPECT_EQ(Steps(7, 0.1875f), c.expected);
        EXPECT_TRUE(anim->IsPlaying());
    }
    EXPECT_EQ(completions, 0);
}

TEST_F(SequenceFrameAnimTest, PauseContinueStopAndReplay) {
    PlaySprites(4, 8, true, 1);
    EXPECT_EQ(Steps(2, 0.1875f), (Pictures{0, 1}));
    anim->PauseAnim();
    EXPECT_EQ(Steps(2, 0.1875f), (Pictures{1, 1}));
    anim->ContinueAnim();
    EXPECT_EQ(Step(0.1875f), 2);
    anim->StopAnim();
    EXPECT_EQ(Step(0.1875f), 2);
    anim->ContinueAnim();
    EXPECT_EQ(Step(0.1875f), 0) << "stopped means rewound";
    EXPECT_EQ(Step(0.1875f), 1);
    anim->ReplayAnim();
    EXPECT_EQ(Step(0.1875f), 0);
}

TEST_F(SequenceFrameAnimTest, StartingByItselfPlaysOnItsOwnTargetAndDestroysItsObject) {
    GameObject* other = GameObject::Create("Auto");
    auto* target = other->AddComponent<engine::SpriteRenderer>();
    engine::Ref<GameObject> otherAlive = other;
    auto* own = other->AddComponent<SequenceFrameAnim>();
    own->animType = AnimType::SPRITE;
    own->SpriteArray = First(2);
    own->animSpeed = 8;
    own->isAwakePlay = true;
    own->isAutoDestroy = false;  // the automatic start destroys all the same
    Step(0.1875f);
    EXPECT_EQ(target->GetSprite(), sprites[0]);
    Steps(2, 0.1875f);
    EXPECT_FALSE(otherAlive);
}

TEST_F(SequenceFrameAnimTest, ANegativeSpeedKeepsTheAutomaticStartFromPlaying) {
    GameObject* other = GameObject::Create("Auto");
    other->AddComponent<engine::SpriteRenderer>();
    auto* own = other->AddComponent<SequenceFrameAnim>();
    own->animType = AnimType::SPRITE;
    own->SpriteArray = First(2);
    own->animSpeed = -1;
    own->isAwakePlay = true;
    Step(0.1f);
    EXPECT_FALSE(own->IsPlaying());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"animSpeed 不能小于0"}));
}

TEST_F(SequenceFrameAnimTest, UiImagesShowSpritesAndRawImagesShowTextures) {
    auto* image = GameObject::Create("Image")->AddComponent<engine::Image>();
    anim->PlayUIImgAnim(image, First(3), false, 8, nullptr, 1, false);
    Steps(2, 0.1875f);
    EXPECT_EQ(image->GetSprite(), sprites[1]);

    auto* rawImage = GameObject::Create("RawImage")->AddComponent<engine::RawImage>();
    anim->StopAnim();  // the play operations do not rewind
    anim->PlayUIRawImgAnim(rawImage, {textures.begin(), textures.begin() + 2}, false, 8, nullptr, 1,
                           true);
    EXPECT_EQ(anim->SpriteArray.size(), 3u) << "the sprites are kept";
    Step(0.1875f);
    EXPECT_EQ(rawImage->GetTexture(), textures[0]);
    Steps(2, 0.1875f);
    EXPECT_EQ(rawImage->GetTexture(), textures[1]);
    EXPECT_FALSE(alive) << "ended and destroyed";
}

}  // namespace
}  // namespace Brix_Framework::testing
