#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiEvent.h"

namespace Brix_Framework {

// What a picture sequence is shown on.
enum class AnimType {
    CANVAS_IMAGE = 0,     // a UI image, showing sprites
    CANVAS_RAWIMAGE = 1,  // a UI raw image, showing textures
    SPRITE = 2,           // a sprite renderer, showing sprites
};

// Plays a picture sequence at a fixed rate on a UI image, a UI raw image or a sprite renderer:
// looping, or for a number of passes, after which it calls its listeners and may destroy its own
// object. It starts by itself when `isAwakePlay` is set (and then always destroys its object at
// the end), or through one of the play operations.
//
// One picture a frame at most: time gathers, and each frame in which more than one interval has
// gathered shows the next picture and keeps the remainder. A finished sequence keeps its last
// picture; played again in any way, it counts its passes afresh.
class SequenceFrameAnim : public engine::Component {
    WRT_COMPONENT(SequenceFrameAnim)
public:
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;
    using Textures = std::vector<std::shared_ptr<engine::Texture>>;
    using Action = engine::Delegate<void()>;

    void Visit(engine::FieldVisitor& visitor) override;

    // Each play operation adds `animAction`, when given, to animComplete; none of them rewinds.
    void PlayUIImgAnim(engine::Image* image, Sprites sprites, bool isLoop, float animSpeed,
                       const Action& animAction, int playCount, bool isAutoDestroy);
    void PlayUIRawImgAnim(engine::RawImage* rawImage, Textures textures, bool isLoop,
                          float animSpeed, const Action& animAction, int playCount,
                          bool isAutoDestroy);
    void PlaySpriteAnim(engine::SpriteRenderer* renderer, Sprites sprites, bool isLoop,
                        float animSpeed, const Action& animAction, int playCount,
                        bool isAutoDestroy);
    // Stores the pictures for `type` (the other kind's are kept) and the settings, and plays.
    // Leaves animType as it is.
    void SetAnimValue(Sprites sprites, Textures textures, bool isLoop, float animSpeed,
                      const Action& animAction, AnimType type, int playCount, bool isAutoDestroy);
    // Plays the pictures already set, on the target of animType found on this object.
    void PlayAnim(const Action& animAction, int playCount, bool isAutoDestroy);

    void PauseAnim() { isPlay = false; }
    void ContinueAnim() { isPlay = true; }
    void StopAnim();
    void ReplayAnim();
    // After animSpeed or the pictures were changed directly.
    void SetAnimSpeed();
    bool IsPlaying() const { return isPlay; }

    AnimType animType = AnimType::CANVAS_IMAGE;
    bool isLoop = false;
    // Passes to play when not looping; 0 or below plays without end.
    int playCount = 1;
    bool isAwakePlay = false;
    bool isAutoDestroy = true;
    // Pictures per second.
    float animSpeed = 10;
    Sprites SpriteArray;  // for CANVAS_IMAGE and SPRITE
    Textures TexArray;    // for CANVAS_RAWIMAGE
    // Called when the last pass ends; listeners stay until the component is destroyed.
    engine::UiEvent<> animComplete;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int PictureCount() const;
    void AddCompleteListener(const Action& animAction);
    void StartPlaying(int count, bool autoDestroy);
    // Counts the pass that just ended; true (and the sequence finished) after the last one.
    bool EndPass();
    void ShowPicture(int index);

    bool isPlay = false;
    int curPlayCount = 0;
    float animTimeInterval = 0;
    engine::Ref<engine::SpriteRenderer> animRenderer;
    engine::Ref<engine::Image> animImage;
    engine::Ref<engine::RawImage> animRawImage;
    int frameIndex = 0;
    int animLength = 0;
    float animTimer = 0;
};

}  // namespace Brix_Framework
