#include "game/RingSparkles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/SequenceFrameAnim.h"

namespace {

using engine::GameObject;

// The game template's arrangement: an idle sparkle template beside the rings, 10 pictures a
// second over three pictures, and the component that copies it for each settled ring.
class RingSparklesTest : public ::testing::Test {
protected:
    RingSparklesTest() {
        GameObject* game = GameObject::Create("Game");
        sparkles = game->AddComponent<RingSparkles>();
        GameObject* sparkle = GameObject::Create("Sparkle");
        sparkle->GetTransform()->SetParent(game->GetTransform(), false);
        sparkle->GetTransform()->SetLocalPosition({0, 0, -1});
        sparkle->AddComponent<engine::SpriteRenderer>();
        auto* anim = sparkle->AddComponent<Brix_Framework::SequenceFrameAnim>();
        anim->animType = Brix_Framework::AnimType::SPRITE;
        anim->isAwakePlay = true;
        for (int i = 0; i < 3; ++i) {
            anim->SpriteArray.push_back(
                engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(1, 1)));
        }
        sparkle->SetActive(false);
        sparkles->sparkle = sparkle;
        engine.RunFrame();  // Start: the component joins the bus
    }

    void RingSettles(GameObject* ring) {
        BrixMsg::RingParam param;
        param.ringObj = ring;
        BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, BrixMsg::MsgName::MSG_RING_ENTER, &param);
    }
    std::vector<GameObject*> Copies() {
        std::vector<GameObject*> copies;
        for (const auto& object : engine.GetScene().Objects()) {
            if (object->Name() == "Sparkle" && object->ActiveSelf() &&
                !object->IsDestroyPending()) {
                copies.push_back(object.get());
            }
        }
        return copies;
    }

    engine::Engine engine{{.simulatedClock = true, .frameStep = 0.05}};
    RingSparkles* sparkles = nullptr;
};

TEST_F(RingSparklesTest, ASettledRingGetsASparkleInFrontThatPlaysOnceAndGoes) {
    GameObject* ring = GameObject::Create("Ring");
    ring->GetTransform()->SetPosition({1.5f, -2, 0});
    RingSettles(ring);
    const std::vector<GameObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    const engine::Vector3 at = copies[0]->GetTransform()->Position();
    EXPECT_EQ(at, (engine::Vector3{1.5f, -2, -1}));
    EXPECT_EQ(copies[0]->GetTransform()->Parent(), sparkles->GetTransform());
    const engine::Ref<GameObject> copy = copies[0];
    const auto* renderer = copies[0]->GetComponent<engine::SpriteRenderer>();
    const auto* anim = copies[0]->GetComponent<Brix_Framework::SequenceFrameAnim>();

    engine.RunFrames(3);  // 0.15 s: the first picture
    ASSERT_TRUE(copy);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(renderer->GetSprite(), anim->SpriteArray[0]);
    engine.RunFrames(10);
    EXPECT_FALSE(copy) << "played once, then gone";
    EXPECT_FALSE(sparkles->sparkle->ActiveSelf()) << "the template stays idle";
}

TEST_F(RingSparklesTest, EachSettleGetsItsOwnSparkleAndAGoneRingNone) {
    GameObject* first = GameObject::Create("Ring");
    GameObject* second = GameObject::Create("Ring");
    second->GetTransform()->SetPosition({-2, 0, 0});
    RingSettles(first);
    RingSettles(second);
    EXPECT_EQ(Copies().size(), 2u);
    RingSettles(nullptr);
    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, BrixMsg::MsgName::MSG_RING_ENTER, nullptr);
    EXPECT_EQ(Copies().size(), 2u);
}

}  // namespace
