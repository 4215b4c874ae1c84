#include "framework/core/SequenceFrameAnim.h"

#include <cstddef>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Brix_Framework {

void SequenceFrameAnim::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("animType", animType);
    visitor.Field("isLoop", isLoop);
    visitor.Field("playCount", playCount);
    visitor.Field("isAwakePlay", isAwakePlay);
    visitor.Field("isAutoDestroy", isAutoDestroy);
    visitor.Field("animSpeed", animSpeed);
    visitor.Field("SpriteArray", SpriteArray);
    visitor.Field("TexArray", TexArray);
}

void SequenceFrameAnim::PlayUIImgAnim(engine::Image* image, Sprites sprites, bool isLoop,
                                      float animSpeed, const Action& animAction, int playCount,
                                      bool isAutoDestroy) {
    animImage = image;
    animType = AnimType::CANVAS_IMAGE;
    SetAnimValue(std::move(sprites), {}, isLoop, animSpeed, animAction, AnimType::CANVAS_IMAGE,
                 playCount, isAutoDestroy);
}

void SequenceFrameAnim::PlayUIRawImgAnim(engine::RawImage* rawImage, Textures textures, bool isLoop,
                                         float animSpeed, const Action& animAction, int playCount,
                                         bool isAutoDestroy) {
    animRawImage = rawImage;
    animType = AnimType::CANVAS_RAWIMAGE;
    SetAnimValue({}, std::move(textures), isLoop, animSpeed, animAction, AnimType::CANVAS_RAWIMAGE,
                 playCount, isAutoDestroy);
}

void SequenceFrameAnim::PlaySpriteAnim(engine::SpriteRenderer* renderer, Sprites sprites,
                                       bool isLoop, float animSpeed, const Action& animAction,
                                       int playCount, bool isAutoDestroy) {
    animRenderer = renderer;
    animType = AnimType::SPRITE;
    SetAnimValue(std::move(sprites), {}, isLoop, animSpeed, animAction, AnimType::SPRITE, playCount,
                 isAutoDestroy);
}

void SequenceFrameAnim::SetAnimValue(Sprites sprites, Textures textures, bool isLoop,
                                     float animSpeed, const Action& animAction, AnimType type,
                                     int playCount, bool isAutoDestroy) {
    if (type == AnimType::CANVAS_RAWIMAGE) {
        TexArray = std::move(textures);
    } else {
        SpriteArray = std::move(sprites);
    }
    this->isLoop = isLoop;
    this->animSpeed = animSpeed;
    AddCompleteListener(animAction);
    StartPlaying(playCount, isAutoDestroy);
}

void SequenceFrameAnim::PlayAnim(const Action& animAction, int playCount, bool isAutoDestroy) {
    engine::GameObject* self = GetGameObject();
    switch (animType) {
        case AnimType::CANVAS_IMAGE:
            animImage = self->GetComponent<engine::Image>();
            break;
        case AnimType::CANVAS_RAWIMAGE:
            animRawImage = self->GetComponent<engine::RawImage>();
            break;
        case AnimType::SPRITE:
            animRenderer = self->GetComponent<engine::SpriteRenderer>();
            break;
    }
    AddCompleteListener(animAction);
    StartPlaying(playCount, isAutoDestroy);
}

void SequenceFrameAnim::StopAnim() {
    frameIndex = 0;
    isPlay = false;
}

void SequenceFrameAnim::ReplayAnim() {
    frameIndex = 0;
    isPlay = true;
}

void SequenceFrameAnim::SetAnimSpeed() {
    animTimeInterval = 1 / animSpeed;
    animLength = PictureCount();
}

int SequenceFrameAnim::PictureCount() const {
    const std::size_t count =
        animType == AnimType::CANVAS_RAWIMAGE ? TexArray.size() : SpriteArray.size();
    return static_cast<int>(count);
}

void SequenceFrameAnim::AddCompleteListener(const Action& animAction) {
    if (animAction) {
        animComplete.AddListener(animAction);
    }
}

void SequenceFrameAnim::StartPlaying(int count, bool autoDestroy) {
    playCount = count;
    isAutoDestroy = autoDestroy;
    // At 0 pictures per second the interval is infinite: no picture is ever shown.
    SetAnimSpeed();
    isPlay = true;
}

void SequenceFrameAnim::Start() {
    if (animSpeed < 0) {
        engine::Debug::LogError("animSpeed 不能小于0");
        return;
    }
    if (isAwakePlay) {
        PlayAnim(nullptr, playCount, true);
    }
}

void SequenceFrameAnim::Update() {
    if (!isPlay) {
        return;
    }
    animTimer += engine::Time::DeltaTime();
    if (!(animTimer > animTimeInterval)) {
        return;
    }
    animTimer -= animTimeInterval;
    if (isLoop) {
        if (animLength <= 0) {
            return;  // nothing to loop over
        }
        frameIndex %= animLength;
    } else if (frameIndex > PictureCount() - 1 && EndPass()) {
        return;  // the last picture stays
    }
    ShowPicture(frameIndex);
    ++frameIndex;
}

bool SequenceFrameAnim::EndPass() {
    frameIndex = 0;
    ++curPlayCount;
    if (curPlayCount != playCount) {
        return false;
    }
    isPlay = false;
    curPlayCount = 0;  // a later play or replay counts its passes afresh
    animComplete.Invoke();
    if (isAutoDestroy) {
        engine::Destroy(GetGameObject());
    }
    return true;
}

void SequenceFrameAnim::ShowPicture(int index) {
    const auto at = static_cast<std::size_t>(index);
    if (animType == AnimType::CANVAS_RAWIMAGE) {
        if (animRawImage && at < TexArray.size()) {
            animRawImage->SetTexture(TexArray[at]);
        }
        return;
    }
    if (at >= SpriteArray.size()) {
        return;  // the pictures were changed behind the sequence's back
    }
    if (animType == AnimType::SPRITE && animRenderer) {
        animRenderer->SetSprite(SpriteArray[at]);
    } else if (animType == AnimType::CANVAS_IMAGE && animImage) {
        animImage->SetSprite(SpriteArray[at]);
    }
}

void SequenceFrameAnim::OnDestroy() {
    animComplete.RemoveAllListeners();
    isPlay = false;
    curPlayCount = 0;
    animTimeInterval = 0;
    animRenderer = nullptr;
    animImage = nullptr;
    animRawImage = nullptr;
    frameIndex = 0;
    animLength = 0;
    animTimer = 0;
    playCount = 1;
    SpriteArray.clear();
    TexArray.clear();
}

}  // namespace Brix_Framework
