#pragma once

#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "framework/core/InputData.h"
#include "framework/core/Singletons.h"

namespace Brix_Framework {

// Turns the primary pointer (the mouse's first button or the first touch) into callbacks about
// the scene objects under it: press, hold and release on an object or on empty space, drags with
// the dragged object's new position, and the pointer entering, staying on and leaving objects.
// It polls: its owner calls CheckInteracting() once per frame. Main thread only.
//
// The object under the pointer is the one that owns the body of the collider the pointer's ray
// meets first (the collider's own object when it has no body), so a press on any part of a
// compound body is a press on the body. Only layers in LayerMask are seen: with none (the
// start), only the empty-space callbacks fire. With ClickRange 0 every held press is a drag.
class MouseInputer : public Singletons<MouseInputer> {
public:
    using DataCallback = engine::Delegate<void(InputData& data)>;
    using ObjectCallback = engine::Delegate<void(engine::GameObject* object)>;

    // Each may be empty; an empty one is skipped.
    DataCallback onClickObjDown;    // pressed over an object
    ObjectCallback onClickObjStay;  // held on the pressed object without dragging
    DataCallback onClickObjUp;      // released after a press on an object, no drag
    ObjectCallback onClickObj;      // held while over any object, every such frame
    DataCallback onClickNoneDown;   // pressed over empty space
    DataCallback onClickNoneStay;   // held after a press on empty space, no drag
    DataCallback onClickNoneUp;     // released over empty space, no drag
    DataCallback onDragStart;       // the first frame of a drag
    DataCallback onDrag;            // each frame of a drag
    DataCallback onDragEnd;         // released after a drag
    ObjectCallback onEnter;         // the pointer came onto an object
    ObjectCallback onStay;          // each frame the pointer is over an object
    ObjectCallback onExit;          // the pointer left the object it was on

    void Init(bool isOpen, float clickRange, int layerMask);
    void Init(bool isOpen, float clickRange);
    void OpenInput();
    void CloseInput() { IsOpenInput = false; }
    // One polling step.
    void CheckInteracting();
    void SetExit();
    void Dispose() override;

    bool IsOpenInput = false;
    // Pointer travel in pixels below which a press is a click, not a drag.
    float ClickRange = 0;
    int LayerMask = 0;
    // Run the pressed object's hold and release steps even when no object was pressed.
    bool IsNullStart() const { return mIsNullStart; }
    void SetIsNullStart(bool isNullStart) { mIsNullStart = isNullStart; }

    // The camera rays and conversions use; the main camera when none is set.
    void SetCamera(engine::Camera* camera) { mCamera = camera; }

private:
    friend class Singletons<MouseInputer>;
    MouseInputer() = default;

    bool CastInputRay();
    static engine::GameObject* ObjectHit(const engine::RaycastHit& hit);
    void OnObjectUnderPointer(bool pressed);
    void OnNothingUnderPointer(bool pressed, bool held, bool released);
    void HoldPressedObject();
    // Counts as a drag from here on; onDragStart once per press.
    void StartDragOnce();
    // The release of a press: a click (reported through `onClickUp`) or the end of a drag.
    void Release(const DataCallback& onClickUp);
    // Still a click: no drag yet and the pointer within ClickRange of the press.
    bool IsClick() const { return !mIsDrag && mMouseDis < ClickRange; }
    float MouseDistance() const { return glm::distance(mMouseDownPos, mMousePos); }
    engine::Vector2 ScreenPosition() const { return {mMousePos.x, mMousePos.y}; }
    engine::Vector3 WorldAtPressDepth() const;

    bool mIsNullStart = false;
    bool mNoCameraReported = false;
    bool mIsEnter = false;
    bool mIsDrag = false;
    bool mIsDragStart = false;
    float mMouseDis = 0;
    engine::Ray mInputRay;
    engine::RaycastHit mInputHit;
    engine::Ref<engine::GameObject> mHitTarget;
    engine::Ref<engine::GameObject> mOldTarget;
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::Transform> mTargetTF;
    std::unique_ptr<InputData> mInputData = std::make_unique<InputData>();
    engine::Vector3 mMousePos{0, 0, 0};
    engine::Vector3 mMouseDownPos{0, 0, 0};
    engine::Vector3 mScreenSpace{0, 0, 0};
    engine::Vector3 mOffset{0, 0, 0};
};

}  // namespace Brix_Framework
