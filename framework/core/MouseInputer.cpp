#include "framework/core/MouseInputer.h"

#include <optional>

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"

namespace Brix_Framework {

void MouseInputer::Init(bool isOpen, float clickRange, int layerMask) {
    Init(isOpen, clickRange);
    LayerMask = layerMask;
}

void MouseInputer::Init(bool isOpen, float clickRange) {
    if (isOpen) {
        OpenInput();
    }
    ClickRange = clickRange;
}

void MouseInputer::OpenInput() {
    if (!mCamera) {
        mCamera = engine::Camera::Main();
    }
    IsOpenInput = true;
}

void MouseInputer::SetExit() {
    if (mIsEnter) {
        onExit(mOldTarget.Get());
        mIsEnter = false;
        mOldTarget = nullptr;
    }
}

void MouseInputer::Dispose() {
    mInputData = nullptr;
    mOldTarget = nullptr;
    mCamera = nullptr;
    mHitTarget = nullptr;
    mIsNullStart = false;
    IsOpenInput = false;
    mMouseDis = 5;
    for (DataCallback* callback :
         {&onClickObjDown, &onClickObjUp, &onClickNoneDown, &onClickNoneStay, &onClickNoneUp,
          &onDragStart, &onDrag, &onDragEnd}) {
        *callback = nullptr;
    }
    for (ObjectCallback* callback : {&onClickObjStay, &onClickObj, &onEnter, &onStay, &onExit}) {
        *callback = nullptr;
    }
}

void MouseInputer::CheckInteracting() {
    if (!IsOpenInput) {
        return;
    }
    if (!mCamera) {
        mCamera = engine::Camera::Main();
    }
    if (!mInputData) {
        mInputData = std::make_unique<InputData>();
    }
    if (!mCamera) {
        // Without a camera there is no ray to follow: the step waits for one to come.
        if (!mNoCameraReported) {
            engine::Debug::LogWarning("MouseInputer: no main camera; pointer input waits for one");
            mNoCameraReported = true;
        }
        return;
    }
    mNoCameraReported = false;

    const bool pressed = engine::Input::PointerPressed();
    const bool held = engine::Input::PointerHeld();
    const bool released = engine::Input::PointerReleased();
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    mMousePos = {pointer.x, pointer.y, 0};
    mInputRay = mCamera->ScreenPointToRay(mMousePos);
    if (CastInputRay()) {
        OnObjectUnderPointer(pressed);
    } else {
        OnNothingUnderPointer(pressed, held, released);
    }

    if (!mTargetTF && !mIsNullStart) {
        return;
    }
    if (held) {
        HoldPressedObject();
    }
    if (released) {
        mInputData->target = mTargetTF;
        Release(onClickObjUp);
    }
}

bool MouseInputer::CastInputRay() {
    const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(mInputRay, LayerMask);
    if (hit) {
        mInputHit = *hit;
    }
    return hit.has_value();
}

engine::GameObject* MouseInputer::ObjectHit(const engine::RaycastHit& hit) {
    const engine::Rigidbody* body = hit.collider->AttachedRigidbody();
    return body ? body->GetGameObject() : hit.collider->GetGameObject();
}

void MouseInputer::OnObjectUnderPointer(bool pressed) {
    engine::GameObject* hitObject = ObjectHit(mInputHit);
    mHitTarget = hitObject;
    if (pressed) {
        mIsDragStart = false;
        mMouseDownPos = mMousePos;
        mTargetTF = hitObject->GetTransform();
        mScreenSpace = mCamera->WorldToScreenPoint(mTargetTF->Position());
        mOffset = mTargetTF->Position() - WorldAtPressDepth();
        mInputData->screenPosition = ScreenPosition();
        mInputData->target = mTargetTF;
        onClickObjDown(*mInputData);
    }
    if (!mIsEnter) {
        onEnter(hitObject);
        mIsEnter = true;
    }
    onStay(hitObject);
    // Leaving one object straight for another: its exit comes after the new one's first stay,
    // and the new one's enter in the next frame.
    if (mOldTarget && mOldTarget != mHitTarget) {
        SetExit();
    }
    mOldTarget = mHitTarget;
}

void MouseInputer::OnNothingUnderPointer(bool pressed, bool held, bool released) {
    SetExit();
    mHitTarget = nullptr;
    mInputData->screenPosition = ScreenPosition();
    mInputData->target = nullptr;
    if (pressed) {
        mIsDragStart = false;
        mMouseDownPos = mMousePos;
        onClickNoneDown(*mInputData);
    }
    if (held) {
        mMouseDis = MouseDistance();
        if (IsClick()) {
            onClickNoneStay(*mInputData);
        } else {
            StartDragOnce();
            onDrag(*mInputData);
        }
    }
    if (released) {
        Release(onClickNoneUp);
    }
}

void MouseInputer::HoldPressedObject() {
    if (CastInputRay()) {
        onClickObj(ObjectHit(mInputHit));
    }
    mMouseDis = MouseDistance();
    if (IsClick()) {
        if (mTargetTF) {
            onClickObjStay(mTargetTF->GetGameObject());
        }
        return;
    }
    StartDragOnce();
    mInputData->target = mTargetTF;
    mInputData->position = WorldAtPressDepth() + mOffset;
    mInputData->screenPosition = ScreenPosition();
    onDrag(*mInputData);
}

void MouseInputer::StartDragOnce() {
    if (!mIsDragStart) {
        onDragStart(*mInputData);
        mIsDragStart = true;
    }
    mIsDrag = true;
}

void MouseInputer::Release(const DataCallback& onClickUp) {
    mMouseDis = MouseDistance();
    if (IsClick()) {
        onClickUp(*mInputData);
    } else {
        onDragEnd(*mInputData);
    }
    mTargetTF = nullptr;
    mIsDrag = false;
}

engine::Vector3 MouseInputer::WorldAtPressDepth() const {
    return mCamera->ScreenToWorldPoint({mMousePos.x, mMousePos.y, mScreenSpace.z});
}

}  // namespace Brix_Framework
